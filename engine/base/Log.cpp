/*
 * Formats debug lines and sends each to the platform log and an optional sink, or parks it as a
 * closure for the one thread that asked to hold its lines. logf builds the text without the lock,
 * then takes the mutex that guards the sink, the quiet flag and the holder only to decide where
 * the line goes. emit takes the same mutex to copy the sink and the flag, so it must be called
 * with the mutex free.
 */
#include "engine/base/Log.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <thread>

namespace eng {

namespace {

std::mutex& logMutex() {
  static std::mutex m;
  return m;
}
std::function<void(const std::string&)>& sinkSlot() {
  static std::function<void(const std::string&)> s;
  return s;
}
bool g_quiet = false;
std::vector<std::function<void()>>* g_held = nullptr;
std::thread::id g_holder;

void emit(const std::string& text);

}  // namespace

void setLogSink(std::function<void(const std::string&)> sink) {
  std::lock_guard<std::mutex> lock(logMutex());
  sinkSlot() = std::move(sink);
}

void holdLogLines(std::vector<std::function<void()>>* into) {
  std::lock_guard<std::mutex> lock(logMutex());
  g_held = into;
  g_holder = std::this_thread::get_id();
}

void setLogQuiet(bool quiet) {
  std::lock_guard<std::mutex> lock(logMutex());
  g_quiet = quiet;
}

void logf(const char* fmt, ...) {
  if (!fmt) return;
  char small[512];
  va_list args;
  va_start(args, fmt);
  va_list copy;
  va_copy(copy, args);
  int n = std::vsnprintf(small, sizeof small, fmt, args);
  va_end(args);
  std::string text;
  if (n < 0) {
    va_end(copy);
    return;
  }
  // vsnprintf returns the full length without the terminator: 511 still fits in small, while 512
  // was cut short and needs the second pass.
  if (size_t(n) < sizeof small) {
    text.assign(small, size_t(n));
  } else {
    text.resize(size_t(n) + 1);
    std::vsnprintf(text.data(), text.size(), fmt, copy);
    text.resize(size_t(n));
  }
  va_end(copy);
  // A line is a line: the trailing newline some callers add is not part of the text.
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  {
    std::lock_guard<std::mutex> lock(logMutex());
    if (g_held && std::this_thread::get_id() == g_holder) {
      // The closure keeps its own copy of the text, and the sink and quiet flag it obeys are those
      // in force when it is run.
      g_held->push_back([text] { emit(text); });
      return;
    }
  }
  emit(text);
}

namespace {

void emit(const std::string& text) {
  std::function<void(const std::string&)> sink;
  bool quiet;
  {
    std::lock_guard<std::mutex> lock(logMutex());
    sink = sinkSlot();
    quiet = g_quiet;
  }
  if (!quiet) writePlatformLog(text);
  // Called outside the lock so a sink may log or replace itself.
  if (sink) sink(text);
}

}  // namespace

}  // namespace eng
