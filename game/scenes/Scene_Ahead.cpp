// Building ahead the scene a tap leads to (game/app/Routing.h's buildAhead): the registry's
// row gives how the scene is built; what its build does beyond itself (the host, sounds, log
// lines, shared globals, random numbers) happens when it is taken, as when built on time.
#include <atomic>
#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

#include "engine/Engine.h"
#include "game/app/Globals.h"
#include "game/app/Host.h"
#include "game/app/Routing.h"
#include "game/scenes/Scene_Registry.h"

namespace game {

namespace {

// Answers the questions a build asks (an ad loaded, the banner's height) and holds back what
// it tells the host (a banner, the screen's name), to be told when the scene is taken: the
// child still sees the scene they are in until then.
class HeldBackHost : public Host {
 public:
  HeldBackHost(Host& real, std::vector<std::function<void()>>& calls) : real_(real), calls_(calls) {}
  void callAdVoid(const char* method) override {
    later([method](Host& h) { h.callAdVoid(method); });
  }
  void callAdInt(const char* method, int value) override {
    later([method, value](Host& h) { h.callAdInt(method, value); });
  }
  void callAdRect(const char* method, int x, int y, int w, int h) override {
    later([method, x, y, w, h](Host& to) { to.callAdRect(method, x, y, w, h); });
  }
  std::string callAdString(const char* method) override { return real_.callAdString(method); }
  void callActivityString(const char* method, const std::string& value) override {
    later([method, value](Host& h) { h.callActivityString(method, value); });
  }
  void callActivityInt(const char* method, int value) override {
    later([method, value](Host& h) { h.callActivityInt(method, value); });
  }
  bool callConnectivityBool(const char* method) override { return real_.callConnectivityBool(method); }
  void openUrl(const std::string& url) override {
    later([url](Host& h) { h.openUrl(url); });
  }

 private:
  // Told to the host in use when the scene is taken.
  void later(std::function<void(Host&)> f) {
    calls_.push_back([f = std::move(f)] { f(host()); });
  }
  Host& real_;
  std::vector<std::function<void()>>& calls_;
};

// The shared globals' values, byte for byte in the list's order (the one the host's thread
// sets is left out: it is never put back).
template <class T>
void keep(std::vector<unsigned char>& out, const T& value) {
  static_assert(std::is_trivially_copyable_v<T>);
  const size_t at = out.size();
  out.resize(at + sizeof(T));
  std::memcpy(out.data() + at, static_cast<const void*>(&value), sizeof(T));
}
template <class T>
void keep(std::vector<unsigned char>&, const std::atomic<T>&) {}

// Puts back the value kept at `at` where `then` differs from `now` (or always, when `now` is
// null), and moves `at` on.
template <class T>
void put(T& global, const std::vector<unsigned char>& then, const std::vector<unsigned char>* now, size_t& at) {
  if (!now || std::memcmp(then.data() + at, now->data() + at, sizeof(T)) != 0)
    std::memcpy(static_cast<void*>(&global), then.data() + at, sizeof(T));
  at += sizeof(T);
}
template <class T>
void put(std::atomic<T>&, const std::vector<unsigned char>&, const std::vector<unsigned char>*, size_t&) {}

std::vector<unsigned char> sharedGlobals() {
  std::vector<unsigned char> out;
#define PAWFOLIO_KEEP_GLOBAL(type, name, first, lowest, highest) keep(out, ::name);
  PAWFOLIO_GLOBALS(PAWFOLIO_KEEP_GLOBAL)
#undef PAWFOLIO_KEEP_GLOBAL
  return out;
}

// Sets every global to its value in `then`; with `unlike`, only those whose value there
// differs from it (what a build changed, on top of what changed since).
void setSharedGlobals(const std::vector<unsigned char>& then, const std::vector<unsigned char>* unlike = nullptr) {
  size_t at = 0;
#define PAWFOLIO_PUT_GLOBAL(type, name, first, lowest, highest) put(::name, then, unlike, at);
  PAWFOLIO_GLOBALS(PAWFOLIO_PUT_GLOBAL)
#undef PAWFOLIO_PUT_GLOBAL
}

}  // namespace

void buildAhead(const std::string& name, eng::Node* from) {
  eng::SceneAhead& ahead = eng::SceneAhead::instance();
  // Built ahead headless too, so that the game runs the same with and without a window
  // (there are just no pictures to put on the GPU).
  if (!ahead.enabled() || !from || ahead.holds(name)) return;
  const SceneRow* row = sceneRow(name);
  if (!row || !row->built()) return;
  // A tap never leads to the scene it is in (the room's wishes that stay in the room).
  const eng::Node* root = from;
  while (root->parent()) root = root->parent();
  if (auto* in = dynamic_cast<const eng::Scene*>(root); in && in->sceneName() == name) return;
  // The globals the build sets (its overlay's handle, the banner's state, ...) are put back
  // until it is taken, and set then.
  const std::vector<unsigned char> before = sharedGlobals();
  eng::EventDispatcher& touches = eng::Director::instance().events();
  const bool touchesBefore = touches.enabled();
  if (row->selectedLevel >= 0) Selected_Level = row->selectedLevel;
  // What the build tells the host and the sounds it starts or stops, in their order.
  auto calls = std::make_shared<std::vector<std::function<void()>>>();
  Host* installed = installedHost();
  HeldBackHost held(host(), *calls);
  setHost(&held);
  eng::Audio::instance().holdInto(calls.get());
  eng::holdLogLines(calls.get());
  eng::RefPtr<eng::Scene> s;
  const uint64_t drew = eng::drawAside([&] { s = row->entry.factory(); });
  eng::holdLogLines(nullptr);
  eng::Audio::instance().holdInto(nullptr);
  setHost(installed);
  auto built = std::make_shared<const std::vector<unsigned char>>(sharedGlobals());
  auto was = std::make_shared<const std::vector<unsigned char>>(before);
  setSharedGlobals(before);
  // A build that takes touches off or on (a scene that waits before it takes them) does so
  // when it is taken.
  const bool touchesBuilt = touches.enabled();
  touches.setEnabled(touchesBefore);
  // When it is taken, the game is where the build would have been: the globals hold what the
  // build set, the host hears what it told it, its sounds go and its lines are printed, the
  // numbers it drew are drawn.
  ahead.hold(name, s, from, [calls, drew, built, was, touchesBefore, touchesBuilt] {
    setSharedGlobals(*built, was.get());
    if (touchesBuilt != touchesBefore) eng::Director::instance().events().setEnabled(touchesBuilt);
    eng::skipRandom(drew);
    for (auto& call : *calls) call();
  });
}

void buildAheadFor(int code, eng::Node* from) {
  const Route* r = routeFor(code);
  if (r && r->factory) buildAhead(r->layerName, from);
}

}  // namespace game
