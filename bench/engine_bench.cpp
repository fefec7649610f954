// Engine hot paths: stepping many eased sequences, one-shot timers, and one touch through
// many listeners. The counters report time per node (per timer, per listener) per frame.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/action/Action.h"
#include "engine/action/Scheduler.h"
#include "engine/input/Events.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"

using namespace eng;

namespace {

constexpr float kFrame = 1.f / 60;

// A running scene with `count` plain nodes in it.
struct World {
  RefPtr<Scene> scene;
  std::vector<Node*> nodes;
  explicit World(int count) {
    Director::instance().reset();
    scene = Scene::create();
    Director::instance().runScene(scene.get());
    Director::instance().stepLogic(0);
    nodes.reserve(size_t(count));
    for (int i = 0; i < count; ++i) {
      RefPtr<Node> n = Node::create();
      n->setPosition(float(i % 1136), float(i % 640));
      n->setContentSize({40, 40});
      scene->addChild(n.get());
      nodes.push_back(n.get());
    }
  }
  ~World() { Director::instance().reset(); }
};

// Per-unit time: the benchmark's time divided by iterations * units.
benchmark::Counter perUnit(int units) {
  return benchmark::Counter(double(units), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_StepEasedSequences(benchmark::State& state) {
  const int count = int(state.range(0));
  World w(count);
  for (Node* n : w.nodes) {
    // Three eased steps, repeated so every frame of the run has all of them busy.
    n->runAction(act::repeatForever(act::sequence({act::easeBackOut(act::moveBy(0.4f, {30, 0})),
                                                   act::easeBackIn(act::scaleTo(0.3f, 1.2f)),
                                                   act::easeBackOut(act::moveBy(0.5f, {-30, 0}))}))
                     .get());
  }
  for (auto _ : state) Director::instance().stepLogic(kFrame);
  state.counters["per_node"] = perUnit(count);
}
// 10,000 is the stress figure; 300 is about the busiest scene of the game.
BENCHMARK(BM_StepEasedSequences)->Arg(300)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_OneShotTimersScheduleAndFire(benchmark::State& state) {
  const int count = int(state.range(0));
  World w(count);
  int fired = 0;
  for (auto _ : state) {
    for (Node* n : w.nodes) n->scheduleOnce([&fired] { ++fired; }, 0, "once");
    Director::instance().stepLogic(kFrame);  // all due: each fires once and is swept
  }
  benchmark::DoNotOptimize(fired);
  if (fired != count * int(state.iterations())) state.SkipWithError("timers did not all fire");
  state.counters["per_timer"] = perUnit(count);
}
BENCHMARK(BM_OneShotTimersScheduleAndFire)->Arg(100)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_PendingTimersTick(benchmark::State& state) {
  // The steady cost of timers that are not yet due (a scene full of delayed calls).
  const int count = int(state.range(0));
  World w(count);
  for (Node* n : w.nodes) n->scheduleOnce([] {}, 1e9f, "later");
  for (auto _ : state) Director::instance().stepLogic(kFrame);
  state.counters["per_timer"] = perUnit(count);
}
BENCHMARK(BM_PendingTimersTick)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_TouchThroughListeners(benchmark::State& state) {
  const int count = int(state.range(0));
  World w(count);
  std::vector<RefPtr<TouchListener>> listeners;
  int began = 0, ended = 0;
  for (Node* n : w.nodes) {
    RefPtr<TouchListener> l = TouchListener::create();
    // Every listener claims and none swallows: the touch visits all of them, down and up.
    l->onBegan = [&began](Touch&) { ++began; return true; };
    l->onEnded = [&ended](Touch&) { ++ended; };
    Director::instance().events().add(l.get(), n);
    listeners.push_back(l);
  }
  EventDispatcher& ev = Director::instance().events();
  for (auto _ : state) {
    ev.touchDown(0, {500, 300});
    ev.touchUp(0, {500, 300});
  }
  if (began != count * int(state.iterations()) || ended != began) state.SkipWithError("touch did not reach every listener");
  state.counters["per_listener"] = perUnit(count);
}
BENCHMARK(BM_TouchThroughListeners)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
