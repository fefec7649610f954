/*
 * Collects the engine's trace events and log lines as records in memory and, when a file is open,
 * as JSON lines in it. Once install has set the sinks, an event reaches record, which stamps the
 * time, writes and flushes the line, then stores the record. One mutex guards everything except
 * the atomic time, so events may come from several threads. The small JSON reader at the top
 * serves the other direction: field and parseFields turn a stored fragment back into text values.
 */
#include "driver/Trace.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/base/Decimal.h"
#include "engine/base/Log.h"
#include "engine/base/Trace.h"

namespace driver {

namespace {

void skipSpace(const std::string& s, size_t& i) {
  while (i < s.size() && (s[i] == ' ' || s[i] == '\t' || s[i] == '\n' || s[i] == '\r')) ++i;
}

// Three bytes suffice, because the four hex digits of an escape reach at most 0xFFFF. For example,
// 0xE9 becomes 0xC3 0xA9.
void appendUtf8(std::string& out, unsigned cp) {
  if (cp < 0x80) {
    out += char(cp);
  } else if (cp < 0x800) {
    out += char(0xC0 | (cp >> 6));
    out += char(0x80 | (cp & 0x3F));
  } else {
    out += char(0xE0 | (cp >> 12));
    out += char(0x80 | ((cp >> 6) & 0x3F));
    out += char(0x80 | (cp & 0x3F));
  }
}

// On success i stands just past the closing quote; a text that ends before that quote is refused.
bool readString(const std::string& s, size_t& i, std::string& out) {
  out.clear();
  if (i >= s.size() || s[i] != '"') return false;
  ++i;
  while (i < s.size()) {
    char c = s[i++];
    if (c == '"') return true;
    if (c != '\\') {
      out += c;
      continue;
    }
    if (i >= s.size()) return false;
    char e = s[i++];
    switch (e) {
      case '"': out += '"'; break;
      case '\\': out += '\\'; break;
      case '/': out += '/'; break;
      case 'b': out += '\b'; break;
      case 'f': out += '\f'; break;
      case 'n': out += '\n'; break;
      case 'r': out += '\r'; break;
      case 't': out += '\t'; break;
      case 'u': {
        if (i + 4 > s.size()) return false;
        unsigned cp = 0;
        auto r = std::from_chars(s.data() + i, s.data() + i + 4, cp, 16);
        // from_chars stops at the first character that is not a hex digit, so anything short of
        // four digits is caught by where it stopped.
        if (r.ptr != s.data() + i + 4) return false;
        i += 4;
        appendUtf8(out, cp);
        break;
      }
      default: return false;
    }
  }
  return false;
}

// A scalar (number, true, false, null) as its text.
bool readScalar(const std::string& s, size_t& i, std::string& out) {
  size_t start = i;
  while (i < s.size() && s[i] != ',' && s[i] != ']' && s[i] != '}' && s[i] != ' ') ++i;
  out = s.substr(start, i - start);
  // Empty text means that the value is missing, as in "a":, and counts as malformed.
  return !out.empty();
}

// Arrays are read by recursion, so nested ones flatten: ["a",["b","c"]] gives "a b c". An empty
// array succeeds with empty text.
bool readValue(const std::string& s, size_t& i, std::string& out) {
  skipSpace(s, i);
  if (i >= s.size()) return false;
  if (s[i] == '"') return readString(s, i, out);
  if (s[i] == '[') {
    ++i;
    out.clear();
    skipSpace(s, i);
    if (i < s.size() && s[i] == ']') {
      ++i;
      return true;
    }
    for (;;) {
      // Each item needs its own string, since the readers overwrite the one they are given.
      std::string item;
      if (!readValue(s, i, item)) return false;
      if (!out.empty()) out += ' ';
      out += item;
      skipSpace(s, i);
      if (i >= s.size()) return false;
      if (s[i] == ']') {
        ++i;
        return true;
      }
      if (s[i] != ',') return false;
      ++i;
    }
  }
  return readScalar(s, i, out);
}

}  // namespace

// An empty or blank fragment is valid and gives an empty map. A repeated key keeps its last value.
// After a false return the map may still hold the pairs read before the error.
bool parseFields(const std::string& fields, std::map<std::string, std::string>& out) {
  out.clear();
  size_t i = 0;
  skipSpace(fields, i);
  while (i < fields.size()) {
    std::string key, value;
    if (!readString(fields, i, key)) return false;
    skipSpace(fields, i);
    if (i >= fields.size() || fields[i] != ':') return false;
    ++i;
    if (!readValue(fields, i, value)) return false;
    out[key] = value;
    skipSpace(fields, i);
    if (i >= fields.size()) return true;
    if (fields[i] != ',') return false;
    ++i;
    skipSpace(fields, i);
    if (i >= fields.size()) return false;  // a comma with nothing after it
  }
  return true;
}

std::string TraceRecord::json() const {
  std::string line = "{\"type\":\"" + eng::jsonEscape(type) + "\",\"t\":" + eng::shortestDecimal(t);
  // The fragment goes in unescaped because it is JSON already; the comma is added only when there
  // is something to follow it.
  if (!fields.empty()) line += "," + fields;
  line += "}";
  return line;
}

// The whole fragment is parsed on each call, so an error anywhere in it fails the lookup even for
// a key that reads well. The output is left alone on failure.
bool TraceRecord::field(const std::string& key, std::string& out) const {
  std::map<std::string, std::string> m;
  if (!parseFields(fields, m)) return false;
  auto it = m.find(key);
  if (it == m.end()) return false;
  out = it->second;
  return true;
}

Trace& Trace::instance() {
  // Never destroyed: a reward thread may still trace while the process exits.
  static Trace* t = new Trace;
  return *t;
}

void Trace::install(bool quietLog) {
  eng::setTraceSink([this](const eng::TraceEvent& e) { record(e.type(), e.fields()); });
  eng::setLogQuiet(quietLog);
  eng::setLogSink([](const std::string& line) { eng::TraceEvent("log").str("text", line); });
}

void Trace::uninstall() {
  eng::setTraceSink(nullptr);
  eng::setLogSink(nullptr);
}

namespace {

void sayTraceFailed(const std::string& path, int err) {
  std::fprintf(stderr, "pawfolio: the trace cannot be written to %s (%s)\n", path.c_str(), std::strerror(err));
}

}  // namespace

bool Trace::openFile(const std::string& path) {
  std::lock_guard<std::mutex> lock(mu_);
  // The old file is closed in every case, since fclose comes before the check that only silences a
  // repeated message.
  if (file_ && std::fclose(file_) != 0 && !fileFailed_) {
    fileFailed_ = true;
    sayTraceFailed(filePath_, errno);
  }
  file_ = nullptr;
  filePath_ = path;
  // Closing keeps the failure flag, so the result covers the whole life of the file; only opening
  // another path clears it.
  if (path.empty()) return !fileFailed_;
  fileFailed_ = false;
  file_ = std::fopen(path.c_str(), "w");
  if (!file_) fileFailed_ = true;
  return file_ != nullptr;
}

bool Trace::closeFile() { return openFile(""); }

bool Trace::fileFailed() const {
  std::lock_guard<std::mutex> lock(mu_);
  return fileFailed_;
}

void Trace::setClock(std::function<double()> clock) {
  std::lock_guard<std::mutex> lock(mu_);
  clock_ = std::move(clock);
  // The calling thread becomes the one whose events read the clock, so this must be called from
  // the thread that runs the frames.
  clockThread_ = std::this_thread::get_id();
}

void Trace::record(const std::string& type, const std::string& fields) {
  std::lock_guard<std::mutex> lock(mu_);
  // The clock runs with the mutex held, so it must not trace or call back into this object, or the
  // thread would block on itself.
  double t = clock_ && std::this_thread::get_id() == clockThread_ ? clock_() : time_.load();
  // Microseconds are plenty; the float steps would otherwise print as 6.203284382354468.
  TraceRecord rec{type, fields, std::round(t * 1e6) / 1e6};
  if (file_ && !fileFailed_) {
    std::string line = rec.json();
    line += '\n';
    // A crash must not lose the events that led to it. A full disk must not pass unseen.
    errno = 0;
    if (std::fwrite(line.data(), 1, line.size(), file_) != line.size() || std::fflush(file_) != 0) {
      fileFailed_ = true;
      // EIO stands in when the failed write left errno at zero.
      sayTraceFailed(filePath_, errno ? errno : EIO);
    }
  }
  records_.push_back(std::move(rec));
  // Trimming waits for twice the limit, so the costly erase at the front is rare. With a limit of
  // 100, record 201 drops the oldest 101, and a mark at 150 moves to 49; a mark among the dropped
  // ones becomes 0.
  if (limit_ && records_.size() > 2 * limit_) {
    size_t drop = records_.size() - limit_;
    records_.erase(records_.begin(), records_.begin() + long(drop));
    mark_ = mark_ > drop ? mark_ - drop : 0;
  }
}

void Trace::clear() {
  std::lock_guard<std::mutex> lock(mu_);
  records_.clear();
  // The mark must never exceed the record count, because sinceMark uses it as its starting
  // position.
  mark_ = 0;
}

void Trace::mark() {
  std::lock_guard<std::mutex> lock(mu_);
  mark_ = records_.size();
}

std::vector<TraceRecord> Trace::sinceMark() const {
  std::lock_guard<std::mutex> lock(mu_);
  return std::vector<TraceRecord>(records_.begin() + long(mark_), records_.end());
}

std::vector<TraceRecord> Trace::all() const {
  std::lock_guard<std::mutex> lock(mu_);
  return records_;
}

std::vector<std::string> Trace::tail(size_t n) const {
  std::lock_guard<std::mutex> lock(mu_);
  std::vector<std::string> out;
  // Comparing first keeps the unsigned subtraction from wrapping when fewer than n records exist.
  size_t from = records_.size() > n ? records_.size() - n : 0;
  for (size_t i = from; i < records_.size(); ++i) out.push_back(records_[i].json());
  return out;
}

size_t Trace::size() const {
  std::lock_guard<std::mutex> lock(mu_);
  return records_.size();
}

// Records already held are not trimmed here but when the next one arrives.
void Trace::setLimit(size_t n) {
  std::lock_guard<std::mutex> lock(mu_);
  limit_ = n;
}

}  // namespace driver
