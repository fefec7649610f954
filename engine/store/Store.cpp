// Asset lookup and the settings file.
#include "engine/store/Store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "engine/base/Trace.h"

namespace eng {

namespace {

bool isRegularFile(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string joinPath(const std::string& dir, const std::string& file) {
  if (dir.empty()) return file;
  if (dir.back() == '/') return dir + file;
  return dir + "/" + file;
}

}  // namespace

// Reads a whole regular file; false for anything that is not one or fails midway.
bool readRegularFile(const std::string& path, std::string& out, size_t limit) {
  out.clear();
  // Non-blocking, so a pipe or device in the file's place is refused instead of hanging us.
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return false;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || size_t(st.st_size) > limit) {
    ::close(fd);
    return false;
  }
  char buf[8192];
  bool ok = true;
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      ok = false;
      break;
    }
    if (n == 0) break;
    out.append(buf, size_t(n));
    if (out.size() > limit) {
      ok = false;
      break;
    }
  }
  ::close(fd);
  if (!ok) out.clear();
  return ok;
}

namespace {

std::string parentDir(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

}  // namespace

bool writeFileWhole(const std::string& path, std::string_view data, int* err) {
  auto fail = [&](int e) {
    if (err) *err = e ? e : EIO;
    return false;
  };
  if (path.empty() || path.back() == '/') return fail(EINVAL);
  // A device, pipe or folder at that name is not ours to replace (a rename would swap /dev/full for a file).
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) return fail(S_ISDIR(st.st_mode) ? EISDIR : EEXIST);
  // A fresh file of our own under a name no other writer uses: mkstemp creates it exclusively
  // (never through a link or over a file left behind), so two writers at once each rename a
  // whole file and the last rename wins.
  std::string tmp = path + ".XXXXXX";
  int fd = ::mkstemp(tmp.data());
  if (fd < 0) return fail(errno);
  ::fchmod(fd, 0644);
  int e = 0;
  size_t done = 0;
  while (done < data.size()) {
    ssize_t n = ::write(fd, data.data() + done, data.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      e = n < 0 ? errno : ENOSPC;
      break;
    }
    done += size_t(n);
  }
  // The data must be on the disk before the name points at it, or a power cut leaves an empty file.
  if (!e && ::fsync(fd) != 0) e = errno;
  if (::close(fd) != 0 && !e) e = errno;
  if (!e && ::rename(tmp.c_str(), path.c_str()) != 0) e = errno;
  if (e) {
    ::unlink(tmp.c_str());
    return fail(e);
  }
  // Make the rename itself durable; a file system that cannot sync a directory still renamed.
  int dfd = ::open(parentDir(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
  if (err) *err = 0;
  return true;
}

void removeStaleTemporaries(const std::string& path) {
  std::error_code ec;
  const std::filesystem::path p(path);
  const std::string prefix = p.filename().string() + ".";
  const std::filesystem::path dir = p.has_parent_path() ? p.parent_path() : std::filesystem::path(".");
  const auto now = std::filesystem::file_time_type::clock::now();
  for (auto it = std::filesystem::directory_iterator(dir, ec); !ec && it != std::filesystem::directory_iterator();
       it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.size() != prefix.size() + 6 || name.compare(0, prefix.size(), prefix) != 0) continue;
    if (!it->is_regular_file(ec) || it->is_symlink(ec)) continue;
    auto t = it->last_write_time(ec);
    if (!ec && now - t > std::chrono::minutes(1)) std::filesystem::remove(it->path(), ec);
  }
}

namespace {

// ---- the settings file format ----
// "pawfolio-settings 1\n", then one "key=true|false\n" a key in key order, then
// "#end <count> <fnv1a of the lines between, 8 hex digits>\n". Keys are percent-encoded
// outside [A-Za-z0-9_.-]. Anything else, including a file cut short, is rejected whole.

constexpr const char* kHeader = "pawfolio-settings 1\n";

bool plainKeyChar(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '.' ||
         c == '-';
}

uint32_t fnv1a(const char* p, size_t n) {
  uint32_t h = 2166136261u;
  for (size_t i = 0; i < n; ++i) {
    h ^= static_cast<unsigned char>(p[i]);
    h *= 16777619u;
  }
  return h;
}

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;  // lower case is never written, so it is not canonical
}

std::string encodeKey(const std::string& key) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  for (char ch : key) {
    unsigned char c = static_cast<unsigned char>(ch);
    if (plainKeyChar(c)) {
      out += ch;
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

bool decodeKey(std::string_view enc, std::string& out) {
  out.clear();
  for (size_t i = 0; i < enc.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(enc[i]);
    if (plainKeyChar(c)) {
      out += char(c);
      continue;
    }
    if (c != '%' || i + 2 >= enc.size()) return false;
    int hi = hexValue(enc[i + 1]), lo = hexValue(enc[i + 2]);
    if (hi < 0 || lo < 0) return false;
    unsigned char v = static_cast<unsigned char>(hi * 16 + lo);
    if (plainKeyChar(v)) return false;  // would have been written plain
    out += char(v);
    i += 2;
  }
  return true;
}

}  // namespace

// ---------------------------------------------------------------- Files

Files& Files::instance() {
  static Files f;
  return f;
}

std::string Files::fullPath(const std::string& file) const {
  if (file.empty()) return {};
  if (file.front() == '/') return isRegularFile(file) ? file : std::string();
  for (const std::string& dir : paths_) {
    std::string p = joinPath(dir, file);
    if (isRegularFile(p)) return p;
  }
  return {};
}

bool Files::readAll(const std::string& file, std::string& out) const {
  out.clear();
  std::string p = fullPath(file);
  if (p.empty()) return false;
  // Assets are small; anything past this is not one of ours.
  return readRegularFile(p, out, size_t(256) << 20);
}

// ---------------------------------------------------------------- Settings

Settings& Settings::instance() {
  static Settings s;
  return s;
}

void Settings::open(const std::string& dir) {
  dir_ = dir;
  path_ = dir.empty() ? std::string() : joinPath(dir, "settings.txt");
  values_.clear();
  warnedUnsaved_ = false;
  if (path_.empty()) return;
  removeStaleTemporaries(path_);
  std::string text;
  // A settings file is a few hundred bytes; a big one is garbage.
  if (!readRegularFile(path_, text, 1 << 20)) return;
  std::map<std::string, bool> parsed;
  if (parse(text, parsed)) values_ = std::move(parsed);
}

bool Settings::getBool(const std::string& key, bool def) const {
  auto it = values_.find(key);
  return it == values_.end() ? def : it->second;
}

void Settings::setBool(const std::string& key, bool v) {
  values_[key] = v;
  TraceEvent("setting").str("key", key).boolean("value", v);
}

void Settings::clear() { values_.clear(); }

bool Settings::flush() {
  bool ok = false;
  int err = 0;
  if (!dir_.empty()) {
    std::error_code ec;
    std::filesystem::create_directories(dir_, ec);  // a fresh data directory may not exist yet
    ok = writeFileWhole(path_, serialize(values_), &err);
  }
  if (!ok && !dir_.empty() && !warnedUnsaved_) {
    // Once a run: the player should know, but not on every toggle.
    warnedUnsaved_ = true;
    std::fprintf(stderr, "pawfolio: settings cannot be saved in %s (%s); they last until the game is closed\n",
                 dir_.c_str(), err ? std::strerror(err) : "no such directory");
  }
  TraceEvent("flush").boolean("ok", ok);
  return ok;
}

bool Settings::parse(const std::string& text, std::map<std::string, bool>& out) {
  out.clear();
  const size_t headerLen = std::char_traits<char>::length(kHeader);
  if (text.compare(0, headerLen, kHeader) != 0 || text.size() < headerLen) return false;
  std::map<std::string, bool> values;
  size_t pos = headerLen;
  const size_t bodyStart = pos;
  std::string key;
  for (;;) {
    size_t nl = text.find('\n', pos);
    if (nl == std::string::npos) return false;  // cut short
    std::string_view line(text.data() + pos, nl - pos);
    if (line.substr(0, 5) == "#end ") {
      // "#end <count> <hash>" must be the last line.
      if (nl + 1 != text.size()) return false;
      std::string_view rest = line.substr(5);
      size_t sp = rest.find(' ');
      if (sp == std::string_view::npos || sp == 0 || sp > 9) return false;
      size_t count = 0;
      for (size_t i = 0; i < sp; ++i) {
        if (rest[i] < '0' || rest[i] > '9') return false;
        if (i == 0 && rest[i] == '0' && sp > 1) return false;
        count = count * 10 + size_t(rest[i] - '0');
      }
      std::string_view hash = rest.substr(sp + 1);
      if (hash.size() != 8) return false;
      uint32_t h = 0;
      for (char c : hash) {
        int v = (c >= '0' && c <= '9') ? c - '0' : (c >= 'a' && c <= 'f') ? c - 'a' + 10 : -1;
        if (v < 0) return false;
        h = h * 16 + uint32_t(v);
      }
      if (count != values.size()) return false;
      if (h != fnv1a(text.data() + bodyStart, pos - bodyStart)) return false;
      out = std::move(values);
      return true;
    }
    size_t eq = line.rfind('=');
    if (eq == std::string_view::npos) return false;
    std::string_view v = line.substr(eq + 1);
    bool value;
    if (v == "true") value = true;
    else if (v == "false") value = false;
    else return false;
    if (!decodeKey(line.substr(0, eq), key)) return false;
    // Keys are written in order, once each.
    if (!values.empty() && !(values.rbegin()->first < key)) return false;
    values.emplace_hint(values.end(), key, value);
    pos = nl + 1;
  }
}

std::string Settings::serialize(const std::map<std::string, bool>& values) {
  std::string body;
  for (const auto& [k, v] : values) {
    body += encodeKey(k);
    body += v ? "=true\n" : "=false\n";
  }
  char end[40];
  std::snprintf(end, sizeof end, "#end %zu %08x\n", values.size(), unsigned(fnv1a(body.data(), body.size())));
  return std::string(kHeader) + body + end;
}

}  // namespace eng
