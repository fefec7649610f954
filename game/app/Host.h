// What the game asks of the host application. Implemented in host/ (desktop, JNI).
// Method names and signatures are the host's own; the desktop host records every call.
#pragma once
#include <string>

namespace game {

class Host {
 public:
  virtual ~Host() = default;
  // A static "()V" method of the ad wrapper class ("interstitialAd", "bannerAdTop", ...).
  virtual void callAdVoid(const char* method) = 0;
  // "showRectangleBanner" "(I)V".
  virtual void callAdInt(const char* method, int value) = 0;
  // "showIconAd" "(IIII)V" with screen pixels.
  virtual void callAdRect(const char* method, int x, int y, int w, int h) = 0;
  // "isIconLoaded", "bannerHeight": "()Ljava/lang/String;". Empty when the method is missing.
  virtual std::string callAdString(const char* method) = 0;
  // Activity class: "Screen_View_Name" "(Ljava/lang/String;)V".
  virtual void callActivityString(const char* method, const std::string& value) = 0;
  // Activity class: "vibrate" "(I)V".
  virtual void callActivityInt(const char* method, int value) = 0;
  // Connectivity class: "isConnectedToInternet" "()Z"; false when missing.
  virtual bool callConnectivityBool(const char* method) = 0;
  // The system browser, the address passed as an argument.
  virtual void openUrl(const std::string& url) = 0;
};

// The host in use (the desktop host unless one is installed). Never null.
Host& host();
void setHost(Host* h);  // not owned; nullptr restores the default
Host* installedHost();  // the one setHost installed, or nullptr
// The host used when none is installed (the desktop host registers itself here when it is
// first used). Without one, every call does nothing and every answer is "no".
void setDefaultHost(Host* h);

}  // namespace game
