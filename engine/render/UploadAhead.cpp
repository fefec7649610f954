#include "engine/render/UploadAhead.h"

#include <algorithm>
#include <chrono>

#include "engine/render/Decode.h"
#include "engine/render/Renderer.h"

namespace eng {

void UploadAhead::ask(const std::vector<std::string>& files) {
  auto& list = waiting_;
  for (const std::string& f : files)
    if (!f.empty() && std::find(list.begin(), list.end(), f) == list.end()) list.push_back(f);
}

int UploadAhead::run(const std::function<Texture*(const std::string&)>& find, Renderer& r, double budgetMs) {
  auto& list = waiting_;
  if (list.empty() || budgetMs <= 0) return 0;
  using Clock = std::chrono::steady_clock;
  const auto start = Clock::now();
  int uploaded = 0;
  size_t keep = 0;  // entries before this one stay for a later call
  auto stay = [&](size_t i) {
    if (keep != i) list[keep] = std::move(list[i]);
    ++keep;
  };
  size_t i = 0;
  for (; i < list.size(); ++i) {
    if (uploaded > 0 && std::chrono::duration<double, std::milli>(Clock::now() - start).count() >= budgetMs) break;
    Texture* t = find(list[i]);
    // Gone from the cache, drawn (its first draw took the pixels), or given up: done with it.
    if (!t || !t->decode) continue;
    if (!t->decode->done()) {
      stay(i);
      continue;
    }
    if (r.uploadDecoded(t)) ++uploaded;
  }
  // What the budget left unvisited stays too, in order.
  for (; i < list.size(); ++i) stay(i);
  list.resize(keep);
  return uploaded;
}

}  // namespace eng
