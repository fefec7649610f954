// printf-style debug lines. They go to stderr (unless quiet) and to the trace.
#pragma once
#include <functional>
#include <string>

namespace eng {

void logf(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
// The driver installs a sink to see every line; nullptr removes it.
void setLogSink(std::function<void(const std::string&)> sink);
void setLogQuiet(bool quiet);

}  // namespace eng
