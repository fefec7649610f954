// The Android host: the game's host calls become calls of static Java methods, looked up by
// class path, name and signature on every call. A class or method that is missing makes the
// call do nothing (answers: empty text, false). A Java exception never escapes into the game.
#pragma once
#include <jni.h>

#include <string>

#include "game/app/Host.h"

namespace host {

class JniHost : public game::Host {
 public:
  // Class paths in JNI form ("com/pawfolio/game/AppActivity").
  JniHost(JavaVM* vm, std::string activityClass, std::string connectivityClass, std::string adsClass);
  // The class paths this build was configured with (the activity class is AppActivityClassName).
  static JniHost withBuildSettings(JavaVM* vm);

  void callAdVoid(const char* method) override;
  void callAdInt(const char* method, int value) override;
  void callAdRect(const char* method, int x, int y, int w, int h) override;
  std::string callAdString(const char* method) override;
  void callActivityString(const char* method, const std::string& value) override;
  void callActivityInt(const char* method, int value) override;
  bool callConnectivityBool(const char* method) override;
  // Android opens pages through the activity; this build has no such method, so nothing happens.
  void openUrl(const std::string& url) override;

  // Registers the reward notifications as native methods of the ad wrapper class:
  // static native void onUserEarnedReward(), onRewardAdLoaded(), onRewardAdFailedToLoad().
  // Java may call them from any thread. False when the class or a method is missing.
  bool registerRewardNatives();

  const std::string& activityClass() const { return activity_; }
  const std::string& connectivityClass() const { return connectivity_; }
  const std::string& adsClass() const { return ads_; }

 private:
  // The current thread's env, attaching it when needed (detached again by the guard).
  struct Env {
    explicit Env(JavaVM* vm);
    ~Env();
    Env(const Env&) = delete;
    Env& operator=(const Env&) = delete;
    JavaVM* vm;
    JNIEnv* env = nullptr;
    bool attached = false;
  };
  // A static method, or false (with any pending exception cleared) when it cannot be found.
  static bool lookup(JNIEnv* env, const std::string& cls, const char* name, const char* sig, jclass& c,
                     jmethodID& m);
  static void clearException(JNIEnv* env);

  JavaVM* vm_;
  std::string activity_, connectivity_, ads_;
};

}  // namespace host
