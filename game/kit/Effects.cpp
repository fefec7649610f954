// Frame animations from numbered files, the breathing pulse and the squash-and-stretch.
#include "game/kit/Effects.h"

#include <cstdio>

using namespace eng;

namespace {

// Frame files "<prefix><i>.png" for i from `from` to `to` (either direction), skipping missing ones.
RefPtr<Animation> numberedFrames(int from, int to, const std::string& prefix, float frameDelay) {
  RefPtr<Animation> anim = Animation::create();
  int step = from <= to ? 1 : -1;
  for (long long i = from;; i += step) {
    char name[512];
    std::snprintf(name, sizeof name, "%s%lld.png", prefix.c_str(), i);
    if (Files::instance().exists(name)) anim->addFrame(name);
    if (i == to) break;
  }
  anim->setDelayPerUnit(frameDelay);
  return anim;
}

void runFrames(Sprite* sprite, float delay, RefPtr<Animation> anim, int repeat) {
  if (!sprite) return;
  sprite->runAction(
      act::sequence({act::delay(delay), act::repeat(act::animate(anim.get()), static_cast<unsigned>(repeat))}).get());
}

}  // namespace

void Frame_Animation_WO_SOUND(Sprite* sprite, float delay, int first, int last, const std::string& prefix,
                              int repeat, float frameDelay) {
  // An empty range (first above last) gives no frames, as counting up from first never reaches last.
  RefPtr<Animation> anim = first <= last ? numberedFrames(first, last, prefix, frameDelay) : Animation::create();
  anim->setDelayPerUnit(frameDelay);
  runFrames(sprite, delay, anim, repeat);
}

void Reverse_Frame_Animation(Sprite* sprite, float delay, int first, int last, const std::string& prefix,
                             int repeat, float frameDelay) {
  RefPtr<Animation> anim = first <= last ? numberedFrames(last, first, prefix, frameDelay) : Animation::create();
  anim->setDelayPerUnit(frameDelay);
  runFrames(sprite, delay, anim, repeat);
}

void Scale_In_out(Node* node, float delay, int repeat) {
  if (!node) return;
  // The rest scale is the one at the call; the offset is taken in double and narrowed.
  float sx = node->scaleX(), sy = node->scaleY();
  float ix = float(double(sx) - 0.1), iy = float(double(sy) - 0.1);
  node->runAction(act::sequence({act::delay(delay),
                                 act::repeat(act::sequence({act::scaleTo(0.3f, ix, iy), act::scaleTo(0.3f, sx, sy)}),
                                             static_cast<unsigned>(repeat))})
                      .get());
}

void Jelly_effect(Node* node, float delay, int repeat) {
  if (!node) return;
  float sx = node->scaleX(), sy = node->scaleY();
  float jx = float(double(sx) - 0.1), jy = float(double(sy) + 0.1);
  node->runAction(act::sequence({act::delay(delay),
                                 act::repeat(act::sequence({act::scaleTo(0.5f, jx, jy), act::scaleTo(0.5f, sx, sy)}),
                                             static_cast<unsigned>(repeat)),
                                 act::delay(delay)})
                      .get());
}
