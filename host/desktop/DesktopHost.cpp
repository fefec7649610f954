#include "host/desktop/DesktopHost.h"

#include "engine/base/Trace.h"
#include "engine/platform/Platform.h"
#include "game/app/Bridge.h"

namespace host {

DesktopHost& DesktopHost::instance() {
  static DesktopHost* h = [] {
    auto* d = new DesktopHost;  // lives for the process: a reward thread may still be using it at exit
    game::setDefaultHost(d);
    return d;
  }();
  return *h;
}

void DesktopHost::setBannerHeight(const std::string& text) {
  std::lock_guard<std::mutex> lock(mu_);
  bannerHeight_ = text;
}

void DesktopHost::joinRewardThread() {
  if (rewardThread_.joinable()) rewardThread_.join();
}

void DesktopHost::deliverRewardFromThread() {
  joinRewardThread();
#ifdef __EMSCRIPTEN__
  // A page has no threads to start (and no ads): the notification comes at once, between frames.
  Lumivo::notifyUserEarnedReward();
#else
  // The SDK reports a finished reward from a thread of its own, never the game's main thread.
  rewardThread_ = std::thread([] { Lumivo::notifyUserEarnedReward(); });
#endif
}

void DesktopHost::reset() {
  joinRewardThread();
  online_ = false;
  iconLoaded_ = false;
  {
    std::lock_guard<std::mutex> lock(mu_);
    bannerHeight_.assign(1, '0');
  }
  game::setDefaultHost(this);
}

void DesktopHost::record(const char* method, const std::string& args) {
  eng::TraceEvent("host").str("method", method).str("args", args);
}

void DesktopHost::callAdVoid(const char* method) { record(method, ""); }

void DesktopHost::callAdInt(const char* method, int value) { record(method, std::to_string(value)); }

void DesktopHost::callAdRect(const char* method, int x, int y, int w, int h) {
  record(method, std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(w) + " " + std::to_string(h));
}

std::string DesktopHost::callAdString(const char* method) {
  record(method, "");
  std::string m = method ? method : "";
  if (m == "isIconLoaded") return iconLoaded_ ? "YES" : "NO";
  if (m == "bannerHeight") {
    std::lock_guard<std::mutex> lock(mu_);
    return bannerHeight_;
  }
  return {};
}

void DesktopHost::callActivityString(const char* method, const std::string& value) { record(method, value); }

void DesktopHost::callActivityInt(const char* method, int value) { record(method, std::to_string(value)); }

bool DesktopHost::callConnectivityBool(const char* method) {
  bool on = online_;
  record(method, "");
  return on;
}

void DesktopHost::openUrl(const std::string& url) {
  record("openUrl", url);
  // The address goes to the system's opener as one argument, never through a shell.
  if (openForReal_) eng::openUrl(url);
}

}  // namespace host
