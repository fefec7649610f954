// Asset lookup, the writable directory, and the persistent boolean settings.
#pragma once
#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

// Reads a whole regular file of at most `limit` bytes. False (and `out` empty) for a missing
// file, a directory, a pipe or device (never waited on), a bigger file, or a failed read.
bool readRegularFile(const std::string& path, std::string& out, size_t limit);
// The first `n` bytes of a regular file (fewer when it is shorter), the same way.
bool readFileHead(const std::string& path, std::string& out, size_t n);

// Writes `data` as the whole of `path` or not at all: into a fresh temporary beside it (every
// write, the sync and the close checked), renamed over the old file, then the directory synced.
// On failure the earlier file is untouched, no temporary is left, and `err` (when given) holds
// the errno of the step that failed.
bool writeFileWhole(const std::string& path, std::string_view data, int* err = nullptr);

// Removes temporaries of writeFileWhole for `path` left by a writer that died midway; one younger
// than a minute may be another running copy's write in progress, so only old ones go.
void removeStaleTemporaries(const std::string& path);

class Files {
 public:
  static Files& instance();
  void setSearchPaths(std::vector<std::string> dirs) { paths_ = std::move(dirs); }
  const std::vector<std::string>& searchPaths() const { return paths_; }
  // Full path of an asset, or "" when no search path has it. Absolute paths are taken as they are.
  std::string fullPath(const std::string& file) const;
  bool exists(const std::string& file) const { return !fullPath(file).empty(); }
  // The whole asset, when it is a regular file of at most `limit` bytes (a bigger one is
  // refused by its size, before any of it is read).
  bool readAll(const std::string& file, std::string& out, size_t limit = kMaxAssetBytes) const;
  static constexpr size_t kMaxAssetBytes = size_t(256) << 20;
  void setWritableDir(const std::string& dir) { writable_ = dir; }
  // SDL's per-user preference path unless set; "" when there is none.
  const std::string& writableDir() const { return writable_; }

 private:
  std::vector<std::string> paths_;
  std::string writable_;
};

// Booleans by key, kept in one small text file in the writable directory. A flush writes
// a temporary file, syncs it, renames it over the old one and syncs the directory, so a
// crash leaves the old or the new settings.
//
// What is there is never lost: a file that exists but cannot be read (no permission, a folder
// or a device in its place) is left alone for the run (defaults in memory, no flush writes);
// one a person edited by hand keeps its values; one that does not read as settings is kept
// beside as settings.txt.bad. Several copies of the game on one folder merge by key: a flush
// re-reads the file under a lock on the folder and writes back only the keys this copy set.
class Settings {
 public:
  static Settings& instance();
  // Loads from <dir>/settings.txt; see above for a file that is unreadable or not settings.
  void open(const std::string& dir);
  bool getBool(const std::string& key, bool def = false) const;
  bool has(const std::string& key) const { return values_.count(key) != 0; }
  void setBool(const std::string& key, bool v);
  // False when the file could not (or may not) be written; the values stay in memory.
  bool flush();
  // Called after each flush that landed (a browser copies the folder to its lasting storage).
  void setAfterFlush(std::function<void()> fn) { afterFlush_ = std::move(fn); }
  const std::string& path() const { return path_; }
  void clear();
  const std::map<std::string, bool>& values() const { return values_; }
  // The file is there but could not be read at open: this run writes nothing over it.
  bool leftAlone() const { return leftAlone_; }

  // The file format, exposed for tests and the fuzzer. parse() takes what the game writes
  // and what a person may write by hand ("MusicOn=false" lines, no checksum); serialize()
  // writes the game's own form.
  static bool parse(const std::string& text, std::map<std::string, bool>& out);
  static std::string serialize(const std::map<std::string, bool>& values);

 private:
  enum class Read { Absent, Parsed, NotSettings, Unreadable };
  Read readFile(std::map<std::string, bool>& out, std::string& why) const;
  bool keepAside();

  std::map<std::string, bool> values_;
  std::set<std::string> changed_;  // keys set since the last flush that landed
  std::string path_, dir_;
  bool warnedUnsaved_ = false;
  bool leftAlone_ = false;
  std::function<void()> afterFlush_;
};

}  // namespace eng
