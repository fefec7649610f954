// The settings file from untrusted bytes: parsing never crashes, whatever parses is exactly what
// the writer would have written, and any map of keys survives writing and reading back.
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>

#include "engine/store/Store.h"

using namespace eng;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::map<std::string, bool> parsed;
  if (Settings::parse(text, parsed)) {
    if (Settings::serialize(parsed) != text) std::abort();  // one spelling per content
  } else if (!parsed.empty()) {
    std::abort();  // a refused file reads as absent
  }
  // The same bytes as keys: split at NUL, the low bit of each key's first byte as its value.
  std::map<std::string, bool> keys;
  size_t start = 0;
  for (size_t i = 0; i <= size; ++i) {
    if (i == size || data[i] == 0) {
      std::string k = text.substr(start, i - start);
      keys[k] = !k.empty() && (static_cast<unsigned char>(k[0]) & 1);
      start = i + 1;
    }
  }
  std::map<std::string, bool> back;
  if (!Settings::parse(Settings::serialize(keys), back) || back != keys) std::abort();
  return 0;
}
