// Structured events for the trace (sounds, settings, scene changes, host calls).
// The engine emits; whoever installed a sink (the driver) stamps and writes them.
#pragma once
#include <functional>
#include <string>
#include <string_view>

namespace eng {

class TraceEvent {
 public:
  explicit TraceEvent(std::string_view type);
  TraceEvent& str(std::string_view key, std::string_view value);
  TraceEvent& num(std::string_view key, double value);
  TraceEvent& integer(std::string_view key, long long value);
  TraceEvent& boolean(std::string_view key, bool value);
  // Sends the event to the sink, if any. Called by the destructor when not sent explicitly.
  void emit();
  ~TraceEvent();
  const std::string& type() const { return type_; }
  // Fields as a JSON fragment without braces: "\"file\":\"a.mp3\",\"loop\":false".
  const std::string& fields() const { return fields_; }

 private:
  void key(std::string_view k);
  std::string type_, fields_;
  bool sent_ = false;
};

using TraceSink = std::function<void(const TraceEvent&)>;
void setTraceSink(TraceSink sink);
bool traceEnabled();
std::string jsonEscape(std::string_view s);

}  // namespace eng
