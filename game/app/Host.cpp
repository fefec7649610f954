#include "game/app/Host.h"

#include <atomic>

namespace game {

namespace {

// A build without a host: nothing is shown, nothing is loaded, the device is offline.
class NoHost : public Host {
 public:
  void callAdVoid(const char*) override {}
  void callAdInt(const char*, int) override {}
  void callAdRect(const char*, int, int, int, int) override {}
  std::string callAdString(const char*) override { return {}; }
  void callActivityString(const char*, const std::string&) override {}
  void callActivityInt(const char*, int) override {}
  bool callConnectivityBool(const char*) override { return false; }
  void openUrl(const std::string&) override {}
};

NoHost& noHost() {
  static NoHost h;
  return h;
}

// Atomic: the reward notification may reach the bridge from a host thread.
std::atomic<Host*> g_installed{nullptr};
std::atomic<Host*> g_default{nullptr};

}  // namespace

Host& host() {
  if (Host* h = g_installed.load()) return *h;
  if (Host* h = g_default.load()) return *h;
  return noHost();
}

void setHost(Host* h) { g_installed = h; }
Host* installedHost() { return g_installed.load(); }
void setDefaultHost(Host* h) { g_default = h; }

}  // namespace game
