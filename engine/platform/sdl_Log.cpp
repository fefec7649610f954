// The platform's log is SDL's: on Android that is logcat (standard error goes nowhere there).
// On the desktop the game's lines keep the shape they always had on standard error, one line
// as it is, without SDL's priority prefix; SDL's own messages keep SDL's way.
#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <string>

#include "engine/base/Log.h"

namespace eng {

namespace {

// SDL formats a message into a buffer of this size (SDL_MAX_LOG_MESSAGE); a longer line goes
// in pieces rather than cut short.
constexpr size_t kPiece = 4000;

#ifndef __ANDROID__
SDL_LogOutputFunction g_sdlOutput = nullptr;
void* g_sdlOutputData = nullptr;

void desktopOutput(void* data, int category, SDL_LogPriority priority, const char* message) {
  if (category == SDL_LOG_CATEGORY_APPLICATION && priority == SDL_LOG_PRIORITY_INFO) {
    std::fprintf(stderr, "%s\n", message);
    return;
  }
  if (g_sdlOutput) g_sdlOutput(g_sdlOutputData, category, priority, message);
  (void)data;
}
#endif

void installOutput() {
#ifndef __ANDROID__
  static std::once_flag once;
  std::call_once(once, [] {
    SDL_LogGetOutputFunction(&g_sdlOutput, &g_sdlOutputData);
    SDL_LogSetOutputFunction(desktopOutput, nullptr);
  });
#endif
}

void send(const char* text) { SDL_LogMessage(SDL_LOG_CATEGORY_APPLICATION, SDL_LOG_PRIORITY_INFO, "%s", text); }

}  // namespace

void writePlatformLog(const std::string& line) {
  installOutput();
  if (line.size() < kPiece) {
    send(line.c_str());
    return;
  }
  for (size_t at = 0; at < line.size();) {
    size_t n = std::min(kPiece, line.size() - at);
    // Never between the bytes of one UTF-8 character.
    while (n > 1 && at + n < line.size() && (static_cast<unsigned char>(line[at + n]) & 0xC0) == 0x80) --n;
    send(line.substr(at, n).c_str());
    at += n;
  }
}

}  // namespace eng
