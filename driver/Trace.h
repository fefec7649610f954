// The driver's trace: every engine trace event and debug log line, stamped with game time,
// written as one JSON object a line and kept in memory for the scenario's expectations.
#pragma once
#include <atomic>
#include <cstdio>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace eng { class TraceEvent; }

namespace driver {

struct TraceRecord {
  std::string type;
  std::string fields;  // JSON fragment without braces, as the engine built it
  double t = 0;
  // The whole line: {"type":...,"t":...,<fields>}.
  std::string json() const;
  // A field's value: strings unescaped, numbers and booleans as their JSON text, arrays of
  // strings joined by single spaces. False when the field is absent or malformed.
  bool field(const std::string& key, std::string& out) const;
};

// Parses a fields fragment ("\"a\":1,\"b\":\"x\"") into key -> value text (see field()).
bool parseFields(const std::string& fields, std::map<std::string, std::string>& out);

class Trace {
 public:
  static Trace& instance();
  // Installs the engine trace sink and the log sink. The log sink turns each line into a
  // "log" event; quiet keeps the lines off stderr.
  void install(bool quietLog);
  void uninstall();
  // Writes every event to this file from now on ("" closes it). False when it cannot be opened.
  bool openFile(const std::string& path);
  // False when the file could not be opened, a write to it failed or closing it did; the
  // first failure is said once on standard error and later events go to memory only.
  bool closeFile();
  bool fileFailed() const;
  // The game time stamped on events, set by the frame loop after every frame. An atomic,
  // because a reward arriving on the host's thread is traced from there.
  void setTime(double t) { time_.store(t); }
  double time() const { return time_.load(); }
  // The game clock, read for events traced on the calling thread (the one that runs the
  // frames), so a timer or action that fires inside a frame carries that frame's time rather
  // than the previous one's. Other threads keep the time set by setTime. nullptr removes it.
  void setClock(std::function<double()> clock);

  void record(const std::string& type, const std::string& fields);
  // Forgets everything in memory (a new run); the file keeps what was written.
  void clear();
  // Expectations look only at what came after the last mark.
  void mark();
  std::vector<TraceRecord> sinceMark() const;
  std::vector<TraceRecord> all() const;
  // The last n records as JSON lines (the monkey's report).
  std::vector<std::string> tail(size_t n) const;
  // A record for every event sent while this is installed; tests read it too.
  size_t size() const;
  // Keeps at most about this many records in memory (0: all). Long monkey runs need only
  // the last few; the file, if any, still gets every one.
  void setLimit(size_t n);

 private:
  mutable std::mutex mu_;
  std::vector<TraceRecord> records_;
  size_t mark_ = 0;
  size_t limit_ = 0;
  std::FILE* file_ = nullptr;
  std::string filePath_;
  bool fileFailed_ = false;
  std::atomic<double> time_{0};
  std::function<double()> clock_;
  std::thread::id clockThread_;
};

}  // namespace driver
