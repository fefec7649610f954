// The host on a desktop and in tests: answers what the driver sets, records every call
// in the trace as {"type":"host","method":NAME,"args":"A B C"}.
#pragma once
#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "game/app/Host.h"

namespace host {

class DesktopHost : public game::Host {
 public:
  static DesktopHost& instance();
  // Answers (defaults: offline, no icon ad, banner height "0").
  void setOnline(bool on) { online_ = on; }
  void setIconLoaded(bool loaded) { iconLoaded_ = loaded; }
  void setBannerHeight(const std::string& text);  // any text, garbage included
  // Delivers the rewarded-ad notification from a new thread, as a real ad SDK does.
  // Joined by the next call or by reset().
  void deliverRewardFromThread();
  void joinRewardThread();
  void reset();
  // Opening web pages for real (the window build); recorded only when false.
  void setOpenUrlForReal(bool on) { openForReal_ = on; }

  void callAdVoid(const char* method) override;
  void callAdInt(const char* method, int value) override;
  void callAdRect(const char* method, int x, int y, int w, int h) override;
  std::string callAdString(const char* method) override;
  void callActivityString(const char* method, const std::string& value) override;
  void callActivityInt(const char* method, int value) override;
  bool callConnectivityBool(const char* method) override;
  void openUrl(const std::string& url) override;

 private:
  void record(const char* method, const std::string& args);
  std::atomic<bool> online_{false}, iconLoaded_{false};
  std::mutex mu_;
  std::string bannerHeight_ = "0";
  std::thread rewardThread_;
  bool openForReal_ = false;
};

}  // namespace host
