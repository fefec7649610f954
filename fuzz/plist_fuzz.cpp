// Particle definitions from untrusted bytes: the reader never crashes, a definition it accepts
// has sane values, and a system built from it simulates without trouble.
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/fx/Particles.h"
#include "engine/store/Store.h"

using namespace eng;

namespace {

bool finite(const ParticleDef& d) {
  const float v[] = {d.angle, d.angleVariance, d.duration, d.startColor.r, d.startColor.a, d.finishColor.g,
                     d.finishColorVariance.b, d.startParticleSize, d.finishParticleSizeVariance, d.sourcePosition.x,
                     d.sourcePositionVariance.y, d.rotationStart, d.rotationEndVariance, d.rotatePerSecond,
                     d.gravity.x, d.gravity.y, d.speed, d.speedVariance, d.radialAcceleration,
                     d.tangentialAccelVariance, d.maxRadius, d.minRadiusVariance, d.particleLifespan,
                     d.particleLifespanVariance, d.emissionRate()};
  for (float x : v)
    if (!std::isfinite(x)) return false;
  return true;
}

const std::string& scratchDir() {
  static std::string dir = [] {
    char tmpl[] = "/tmp/plist_fuzz.XXXXXX";
    const char* d = mkdtemp(tmpl);
    std::string s = d ? d : "/tmp";
    Files::instance().setSearchPaths({s});
    return s;
  }();
  return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ParticleDef d;
  bool ok = parseParticleDef(reinterpret_cast<const char*>(data), size, d);
  if (!ok) {
    // Refused input leaves the defaults.
    if (d.maxParticles != 0 || d.duration != -1 || !d.textureFileName.empty()) std::abort();
    return 0;
  }
  if (d.maxParticles < 0 || d.maxParticles > 20000 || d.positionType < 0 || d.positionType > 2 ||
      (d.emitterType != 0 && d.emitterType != 1) || d.particleLifespan < 0 || !finite(d))
    std::abort();
  // Accepted: build the system from a file, as the game does, and run it.
  const std::string path = scratchDir() + "/fx.plist";
  if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
    std::fwrite(data, 1, size, f);
    std::fclose(f);
  }
  RefPtr<ParticleSystem> ps = ParticleSystem::create("fx.plist");
  if (!ps->loaded()) std::abort();
  for (int i = 0; i < 20; ++i) ps->update(1.f / 60);
  ps->update(5.f);  // a stall
  if (ps->particleCount() > d.maxParticles) std::abort();
  ps->stopSystem();
  ps->update(1.f / 60);
  ps->resetSystem();
  ps->update(1.f / 60);
  return 0;
}
