// printf-style debug lines. They go to the platform's log (unless quiet) and to the trace.
#pragma once
#include <functional>
#include <string>
#include <vector>

namespace eng {

void logf(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
// The driver installs a sink to see every line; nullptr removes it.
void setLogSink(std::function<void(const std::string&)> sink);
void setLogQuiet(bool quiet);
// While a sink is given, the lines this thread logs wait in it, in order, each to be logged
// when called (what a scene built ahead of its time prints, printed when it is taken); lines
// of other threads go at once. nullptr logs at once again.
void holdLogLines(std::vector<std::function<void()>>* into);
// One finished line to the platform's log: SDL's log, which is logcat on Android and standard
// error, the line as it is, on the desktop. Implemented by the platform back end.
void writePlatformLog(const std::string& line);

}  // namespace eng
