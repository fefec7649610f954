/*
 * Builds a trace event as a growing JSON fragment and hands it to the installed sink at most once.
 * Each typed adder has key write the separator and the quoted name, then appends its value. emit
 * sends the event, and the destructor calls it for events not sent by hand, so fields must be
 * added before either happens. The sink slot sits behind one mutex.
 */
#include "engine/base/Trace.h"

#include <cmath>
#include <cstdio>
#include <mutex>

#include "engine/base/Decimal.h"

namespace eng {

namespace {

std::mutex& traceMutex() {
  static std::mutex m;
  return m;
}
TraceSink& sinkSlot() {
  static TraceSink s;
  return s;
}

}  // namespace

std::string jsonEscape(std::string_view s) {
  std::string out;
  out.reserve(s.size() + 2);
  for (char ch : s) {
    unsigned char c = static_cast<unsigned char>(ch);
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 0x20) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\u%04x", c);
          out += buf;
        } else {
          out += ch;  // bytes of UTF-8 (and anything else >= 0x20) go through as they are
        }
    }
  }
  return out;
}

TraceEvent::TraceEvent(std::string_view type) : type_(type) {}

void TraceEvent::key(std::string_view k) {
  // Empty fields_ marks the first pair, which gets no comma: a=1 then b=2 gives "a":1,"b":2.
  if (!fields_.empty()) fields_ += ',';
  fields_ += '"';
  fields_ += jsonEscape(k);
  fields_ += "\":";
}

TraceEvent& TraceEvent::str(std::string_view k, std::string_view value) {
  key(k);
  fields_ += '"';
  fields_ += jsonEscape(value);
  fields_ += '"';
  return *this;
}

TraceEvent& TraceEvent::num(std::string_view k, double value) {
  key(k);
  if (!std::isfinite(value)) {
    fields_ += "null";  // JSON has no NaN or infinity
    return *this;
  }
  fields_ += shortestDecimal(value);
  return *this;
}

TraceEvent& TraceEvent::integer(std::string_view k, long long value) {
  key(k);
  fields_ += std::to_string(value);
  return *this;
}

TraceEvent& TraceEvent::boolean(std::string_view k, bool value) {
  key(k);
  fields_ += value ? "true" : "false";
  return *this;
}

void TraceEvent::emit() {
  if (sent_) return;
  sent_ = true;
  TraceSink sink;
  {
    std::lock_guard<std::mutex> lock(traceMutex());
    // The sink is copied so that it runs with the mutex free and may itself emit events or call
    // setTraceSink.
    sink = sinkSlot();
  }
  if (sink) sink(*this);
}

TraceEvent::~TraceEvent() { emit(); }

void setTraceSink(TraceSink sink) {
  std::lock_guard<std::mutex> lock(traceMutex());
  sinkSlot() = std::move(sink);
}

bool traceEnabled() {
  std::lock_guard<std::mutex> lock(traceMutex());
  return static_cast<bool>(sinkSlot());
}

}  // namespace eng
