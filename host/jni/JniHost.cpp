/*
 * Turns the game's host calls into calls of static Java methods. A forwarded call builds an Env
 * guard for the calling thread, lets lookup find the class and method by name and signature, makes
 * the call, clears an exception Java may have thrown and drops its local references. Nothing found
 * is cached, so the object holds just the VM pointer and the class paths. In the other direction,
 * registerRewardNatives binds native functions to the ads class, and these pass Java's reward
 * events on to Lumivo.
 */
#include "host/jni/JniHost.h"

#include "engine/base/Log.h"
#include "game/app/Bridge.h"
#include "game/app/Globals.h"

#ifndef PAWFOLIO_CONNECTIVITY_CLASS
#define PAWFOLIO_CONNECTIVITY_CLASS "com/pawfolio/game/Connectivity"
#endif
#ifndef PAWFOLIO_ADS_CLASS
#define PAWFOLIO_ADS_CLASS "com/pawfolio/ads/Lumivo"
#endif

namespace host {

// env stays null when there is no VM, when GetEnv fails for another reason or when attaching
// fails, so it has to be tested before use, as lookup and registerRewardNatives do.
JniHost::Env::Env(JavaVM* v) : vm(v) {
  if (!vm) return;
  void* e = nullptr;
  jint rc = vm->GetEnv(&e, JNI_VERSION_1_6);
  if (rc == JNI_OK) {
    env = static_cast<JNIEnv*>(e);
  } else if (rc == JNI_EDETACHED) {
    if (vm->AttachCurrentThread(reinterpret_cast<void**>(&env), nullptr) == JNI_OK) attached = true;
    else env = nullptr;
  }
}

JniHost::Env::~Env() {
  // Only a thread this guard attached itself is detached. A Java thread, or one attached further
  // up the stack, still needs its env after the call.
  if (attached) vm->DetachCurrentThread();
}

JniHost::JniHost(JavaVM* vm, std::string activityClass, std::string connectivityClass, std::string adsClass)
    : vm_(vm), activity_(std::move(activityClass)), connectivity_(std::move(connectivityClass)),
      ads_(std::move(adsClass)) {}

JniHost JniHost::withBuildSettings(JavaVM* vm) {
  // A null activity name becomes an empty path, which lookup turns down at once, so activity calls
  // then do nothing.
  return JniHost(vm, AppActivityClassName ? AppActivityClassName : "", PAWFOLIO_CONNECTIVITY_CLASS,
                 PAWFOLIO_ADS_CLASS);
}

void JniHost::clearException(JNIEnv* env) {
  if (env->ExceptionCheck()) env->ExceptionClear();
}

// On success the caller owns the local reference in c and must delete it; on failure both outputs
// are null and there is nothing to free.
bool JniHost::lookup(JNIEnv* env, const std::string& cls, const char* name, const char* sig, jclass& c,
                     jmethodID& m) {
  c = nullptr;
  m = nullptr;
  if (!env || cls.empty() || !name || !sig) return false;
  // Nothing may be called with an exception pending (JNI forbids it).
  clearException(env);
  c = env->FindClass(cls.c_str());
  if (!c) {
    clearException(env);
    return false;
  }
  m = env->GetStaticMethodID(c, name, sig);
  if (!m) {
    clearException(env);
    env->DeleteLocalRef(c);
    c = nullptr;
    return false;
  }
  return true;
}

void JniHost::callAdVoid(const char* method) {
  Env e(vm_);
  jclass c;
  jmethodID m;
  if (!lookup(e.env, ads_, method, "()V", c, m)) return;
  e.env->CallStaticVoidMethod(c, m);
  clearException(e.env);
  // A thread that was already attached may not return to Java for a long time, so the reference is
  // freed here and not left to pile up.
  e.env->DeleteLocalRef(c);
}

void JniHost::callAdInt(const char* method, int value) {
  Env e(vm_);
  jclass c;
  jmethodID m;
  if (!lookup(e.env, ads_, method, "(I)V", c, m)) return;
  e.env->CallStaticVoidMethod(c, m, jint(value));
  clearException(e.env);
  e.env->DeleteLocalRef(c);
}

void JniHost::callAdRect(const char* method, int x, int y, int w, int h) {
  Env e(vm_);
  jclass c;
  jmethodID m;
  if (!lookup(e.env, ads_, method, "(IIII)V", c, m)) return;
  e.env->CallStaticVoidMethod(c, m, jint(x), jint(y), jint(w), jint(h));
  clearException(e.env);
  e.env->DeleteLocalRef(c);
}

std::string JniHost::callAdString(const char* method) {
  Env e(vm_);
  jclass c;
  jmethodID m;
  if (!lookup(e.env, ads_, method, "()Ljava/lang/String;", c, m)) return {};
  auto s = static_cast<jstring>(e.env->CallStaticObjectMethod(c, m));
  std::string out;
  // After an exception the returned reference means nothing, so it is dropped before the string is
  // read.
  if (e.env->ExceptionCheck()) {
    e.env->ExceptionClear();
    s = nullptr;
  }
  if (s) {
    const char* chars = e.env->GetStringUTFChars(s, nullptr);
    if (chars) {
      out = chars;
      e.env->ReleaseStringUTFChars(s, chars);
    }
    clearException(e.env);
    e.env->DeleteLocalRef(s);
  }
  e.env->DeleteLocalRef(c);
  return out;
}

void JniHost::callActivityString(const char* method, const std::string& value) {
  Env e(vm_);
  jclass c;
  jmethodID m;
  if (!lookup(e.env, activity_, method, "(Ljava/lang/String;)V", c, m)) return;
  jstring s = e.env->NewStringUTF(value.c_str());
  // A null string comes with a pending OutOfMemoryError, which has to be cleared before the next
  // JNI call.
  if (!s) {
    clearException(e.env);
    e.env->DeleteLocalRef(c);
    return;
  }
  e.env->CallStaticVoidMethod(c, m, s);
  clearException(e.env);
  e.env->DeleteLocalRef(s);
  e.env->DeleteLocalRef(c);
}

void JniHost::callActivityInt(const char* method, int value) {
  Env e(vm_);
  jclass c;
  jmethodID m;
  if (!lookup(e.env, activity_, method, "(I)V", c, m)) return;
  e.env->CallStaticVoidMethod(c, m, jint(value));
  clearException(e.env);
  e.env->DeleteLocalRef(c);
}

bool JniHost::callConnectivityBool(const char* method) {
  Env e(vm_);
  jclass c;
  jmethodID m;
  if (!lookup(e.env, connectivity_, method, "()Z", c, m)) return false;
  jboolean on = e.env->CallStaticBooleanMethod(c, m);
  if (e.env->ExceptionCheck()) {
    e.env->ExceptionClear();
    on = JNI_FALSE;
  }
  e.env->DeleteLocalRef(c);
  return on == JNI_TRUE;
}

void JniHost::openUrl(const std::string&) {}

namespace {

void JNICALL nativeUserEarnedReward(JNIEnv*, jclass) { Lumivo::notifyUserEarnedReward(); }
void JNICALL nativeRewardAdLoaded(JNIEnv*, jclass) { Lumivo::notifyRewardAdLoaded(); }
void JNICALL nativeRewardAdFailedToLoad(JNIEnv*, jclass) { Lumivo::notifyRewardAdFailedToLoad(); }

}  // namespace

bool JniHost::registerRewardNatives() {
  Env e(vm_);
  if (!e.env || ads_.empty()) return false;
  jclass c = e.env->FindClass(ads_.c_str());
  if (!c) {
    clearException(e.env);
    return false;
  }
  JNINativeMethod methods[] = {
      {const_cast<char*>("onUserEarnedReward"), const_cast<char*>("()V"),
       reinterpret_cast<void*>(&nativeUserEarnedReward)},
      {const_cast<char*>("onRewardAdLoaded"), const_cast<char*>("()V"), reinterpret_cast<void*>(&nativeRewardAdLoaded)},
      {const_cast<char*>("onRewardAdFailedToLoad"), const_cast<char*>("()V"),
       reinterpret_cast<void*>(&nativeRewardAdFailedToLoad)},
  };
  // The 3 must match the length of methods. A missing Java method makes this fail with
  // NoSuchMethodError pending, hence the clearing below.
  bool ok = e.env->RegisterNatives(c, methods, 3) == JNI_OK;
  clearException(e.env);
  e.env->DeleteLocalRef(c);
  return ok;
}

}  // namespace host
