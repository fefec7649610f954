// Asset lookup and the settings file.
#include "engine/store/Store.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cctype>
#include <cstring>
#include <filesystem>

#include "engine/base/Log.h"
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
  out.reserve(size_t(st.st_size));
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

bool readFileHead(const std::string& path, std::string& out, size_t n) {
  out.clear();
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return false;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return false;
  }
  out.resize(n);
  size_t got = 0;
  while (got < n) {
    ssize_t r = ::read(fd, out.data() + got, n - got);
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) break;
    got += size_t(r);
  }
  ::close(fd);
  out.resize(got);
  return true;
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

bool Files::readAll(const std::string& file, std::string& out, size_t limit) const {
  out.clear();
  std::string p = fullPath(file);
  if (p.empty()) return false;
  return readRegularFile(p, out, limit);
}

// ---------------------------------------------------------------- Settings

Settings& Settings::instance() {
  static Settings s;
  return s;
}

Settings::Read Settings::readFile(std::map<std::string, bool>& out, std::string& why) const {
  out.clear();
  std::string text;
  // A settings file is a few hundred bytes; a big one is garbage.
  if (readRegularFile(path_, text, 1 << 20)) {
    if (parse(text, out)) return Read::Parsed;
    why = "it does not read as settings";
    return Read::NotSettings;
  }
  // Absent only when nothing is there (a dangling link is replaced by the next flush); anything
  // else at that name holds what a person or another copy put there.
  struct stat st {};
  if (::stat(path_.c_str(), &st) != 0) {
    const int e = errno;
    if (e == ENOENT || e == ENOTDIR) return Read::Absent;
    why = std::strerror(e);
    return Read::Unreadable;
  }
  if (!S_ISREG(st.st_mode)) {
    why = S_ISDIR(st.st_mode) ? "a folder is in its place" : "it is not a plain file";
    return Read::Unreadable;
  }
  int fd = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    why = std::strerror(errno);
    return Read::Unreadable;
  }
  ::close(fd);
  if (st.st_size > (1 << 20)) {
    why = "it is far too big to be settings";
    return Read::NotSettings;
  }
  why = "reading it failed";
  return Read::Unreadable;
}

bool Settings::keepAside() {
  const std::string bad = path_ + ".bad";
  if (::rename(path_.c_str(), bad.c_str()) == 0) return true;
  logf("pawfolio: the settings file %s does not read as settings and cannot be kept aside as %s (%s); "
       "the game runs on defaults and leaves it as it is",
       path_.c_str(), bad.c_str(), std::strerror(errno));
  leftAlone_ = true;
  return false;
}

void Settings::open(const std::string& dir) {
  dir_ = dir;
  path_ = dir.empty() ? std::string() : joinPath(dir, "settings.txt");
  values_.clear();
  changed_.clear();
  warnedUnsaved_ = false;
  leftAlone_ = false;
  if (path_.empty()) return;
  removeStaleTemporaries(path_);
  std::string why;
  switch (readFile(values_, why)) {
    case Read::Absent:
    case Read::Parsed:
      return;
    case Read::Unreadable:
      // Not the same as absent: the first-run setup would flush the defaults over it.
      leftAlone_ = true;
      logf("pawfolio: the settings file %s cannot be read (%s); the game runs on defaults and leaves it as it is",
           path_.c_str(), why.c_str());
      return;
    case Read::NotSettings:
      if (keepAside())
        logf("pawfolio: the settings file %s does not read as settings; kept as %s.bad, the game starts with defaults",
             path_.c_str(), path_.c_str());
      return;
  }
}

bool Settings::getBool(const std::string& key, bool def) const {
  auto it = values_.find(key);
  return it == values_.end() ? def : it->second;
}

void Settings::setBool(const std::string& key, bool v) {
  values_[key] = v;
  changed_.insert(key);
  TraceEvent("setting").str("key", key).boolean("value", v);
}

void Settings::clear() {
  values_.clear();
  changed_.clear();
}

namespace {

// Holds an advisory lock on a folder while a flush reads, merges and renames, so two copies of
// the game never both read the old file and each drop the other's change.
class FolderLock {
 public:
  explicit FolderLock(const std::string& dir) : fd_(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
    if (fd_ < 0) return;
    while (::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
    }
  }
  ~FolderLock() {
    if (fd_ >= 0) ::close(fd_);  // closing lets go of the lock
  }
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

 private:
  int fd_;
};

}  // namespace

bool Settings::flush() {
  bool ok = false;
  int err = 0;
  if (!dir_.empty() && !leftAlone_) {
    std::error_code ec;
    std::filesystem::create_directories(dir_, ec);  // a fresh data directory may not exist yet
    FolderLock lock(dir_);
    // What is on disk now, another copy's flushes included, with this copy's own changes on top.
    std::map<std::string, bool> merged;
    std::string why;
    bool mayWrite = true;
    switch (readFile(merged, why)) {
      case Read::Parsed:
        for (const std::string& k : changed_) merged[k] = values_[k];
        break;
      case Read::Absent:
        merged = values_;
        break;
      case Read::NotSettings:
        // Broken since we opened it: kept aside like a broken file at start.
        mayWrite = keepAside();
        if (mayWrite)
          logf("pawfolio: the settings file %s does not read as settings; kept as %s.bad", path_.c_str(),
               path_.c_str());
        merged = values_;
        break;
      case Read::Unreadable:
        mayWrite = false;
        err = EACCES;
        break;
    }
    if (mayWrite) ok = writeFileWhole(path_, serialize(merged), &err);
    if (ok) {
      values_ = std::move(merged);
      changed_.clear();
    }
  }
  if (!ok && !dir_.empty() && !leftAlone_ && !warnedUnsaved_) {
    // Once a run: the player should know, but not on every toggle.
    warnedUnsaved_ = true;
    // To the platform's log (standard error on the desktop, logcat on Android), not the trace.
    std::string line("pawfolio: settings cannot be saved in ");
    line += dir_;
    line += " (";
    line += err ? std::strerror(err) : "no such directory";
    line += "); they last until the game is closed";
    writePlatformLog(line);
  }
  TraceEvent("flush").boolean("ok", ok);
  if (ok && afterFlush_) afterFlush_();
  return ok;
}

namespace {

// The game's own form, exactly as serialize() writes it.
bool parseWrittenForm(const std::string& text, std::map<std::string, bool>& out) {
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

std::string_view trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

bool sameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

// What a person may write: "key=true|false" lines in any order (spaces around either side, the
// last of a key counting), blank lines and "#" lines (the checksum line among them) ignored,
// the game's header line allowed first. Any other line means the text is not settings.
bool parseByHand(const std::string& text, std::map<std::string, bool>& out) {
  out.clear();
  if (text.find('\0') != std::string::npos) return false;
  const std::string_view header = std::string_view(kHeader).substr(0, std::char_traits<char>::length(kHeader) - 1);
  const std::string_view formName = header.substr(0, header.find(' '));
  std::map<std::string, bool> values;
  std::string key;
  bool first = true;
  for (size_t pos = 0; pos < text.size();) {
    size_t nl = text.find('\n', pos);
    if (nl == std::string::npos) nl = text.size();
    std::string_view line = trimmed(std::string_view(text).substr(pos, nl - pos));
    pos = nl + 1;
    if (line.empty()) continue;
    const bool isFirst = first;
    first = false;
    if (line.front() == '#') continue;
    size_t eq = line.find('=');
    if (eq == std::string_view::npos && line.substr(0, formName.size()) == formName) {
      // Another version of the game's form is not ours to guess at.
      if (!isFirst || line != header) return false;
      continue;
    }
    if (eq == std::string_view::npos) return false;
    std::string_view k = trimmed(line.substr(0, eq)), v = trimmed(line.substr(eq + 1));
    if (k.empty() || !decodeKey(k, key)) return false;
    bool value;
    if (sameIgnoringCase(v, "true")) value = true;
    else if (sameIgnoringCase(v, "false")) value = false;
    else return false;
    values[key] = value;
  }
  out = std::move(values);
  return true;
}

}  // namespace

bool Settings::parse(const std::string& text, std::map<std::string, bool>& out) {
  return parseWrittenForm(text, out) || parseByHand(text, out);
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
