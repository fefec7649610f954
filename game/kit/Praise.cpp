// Praise voices and the particle bursts that mark a finished step.
#include <cstdio>

#include "game/app/Globals.h"
#include "game/kit/Effects.h"

using namespace eng;

namespace {

const char* const kPraise[5] = {
    "Appriciation_Well_Done.mp3", "Appriciation_Superb.mp3", "Appriciation_perfect.mp3",
    "Appriciation_good_job.mp3", "Appriciation_fantastic.mp3",
};

void burst(Node* parent, Vec2 point, float delay, bool finale, int z, bool withSound) {
  if (!parent) return;
  RefPtr<ParticleSystem> fx;
  if (finale) {
    fx = ParticleSystem::create("fallingstar.plist");
    fx->setScale(1.0f);
  } else {
    char file[40];
    std::snprintf(file, sizeof file, "Tool_Complete_%d.plist", randomInt(1, 3));
    fx = ParticleSystem::create(file);
    fx->setScale(Item_Scale);
  }
  // Nothing is emitted until the burst's moment comes.
  fx->stopSystem();
  parent->addChild(fx.get(), z);
  ParticleSystem* p = fx.get();
  // A looping definition (duration -1) still goes away after the extra wait.
  float life = p->duration() > 0 ? p->duration() : 0;
  const char* sound = finale ? "View_Done_Particle.mp3" : "tool_particle.mp3";
  p->runAction(act::sequence({act::delay(delay), act::place(point), act::call([p, sound, withSound] {
                                p->resetSystem();
                                if (withSound) Audio::instance().playEffect(sound);
                              }),
                              act::delay(life + (finale ? 1.0f : 2.0f)), act::removeSelf()})
                   .get());
}

}  // namespace

void Appriciation() {
  SND_CNT++;
  if (SND_CNT == 6) SND_CNT = 1;
  // Out-of-range values (never set by the game) restart the cycle rather than read past it.
  if (SND_CNT < 1 || SND_CNT > 5) SND_CNT = 1;
  Audio::instance().playEffect(kPraise[SND_CNT - 1], false, 1, 0, 1);
}

void Particle(Node* parent, Vec2 point, float delay, bool finale, int z) {
  burst(parent, point, delay, finale, z, true);
}

void Particle_WO_SFX(Node* parent, Vec2 point, float delay, bool finale, int z) {
  burst(parent, point, delay, finale, z, false);
}
