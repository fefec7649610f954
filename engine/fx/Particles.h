// Particle systems from the common XML property-list format (gravity and radius modes).
// Simulated in the engine (emission, lifetimes, duration) whether or not anything draws.
#pragma once
#include <string>
#include <vector>

#include "engine/scene/Sprite.h"

namespace eng {

// Every value a definition carries; names follow the file's keys.
struct ParticleDef {
  int maxParticles = 0;
  float angle = 0, angleVariance = 0;
  float duration = -1;  // -1 = forever
  unsigned blendSource = 0x302, blendDestination = 0x303;
  Color4F startColor, startColorVariance{0, 0, 0, 0}, finishColor, finishColorVariance{0, 0, 0, 0};
  float startParticleSize = 0, startParticleSizeVariance = 0;
  float finishParticleSize = 0, finishParticleSizeVariance = 0;
  Vec2 sourcePosition, sourcePositionVariance;
  float rotationStart = 0, rotationStartVariance = 0, rotationEnd = 0, rotationEndVariance = 0;
  float rotatePerSecond = 0, rotatePerSecondVariance = 0;
  int emitterType = 0;  // 0 gravity, 1 radius
  // gravity mode
  Vec2 gravity;
  float speed = 0, speedVariance = 0;
  float radialAcceleration = 0, radialAccelVariance = 0;
  float tangentialAcceleration = 0, tangentialAccelVariance = 0;
  bool rotationIsDir = false;
  // radius mode
  float maxRadius = 0, maxRadiusVariance = 0, minRadius = 0, minRadiusVariance = 0;
  float particleLifespan = 0, particleLifespanVariance = 0;
  int positionType = 0;  // 0 free, 1 relative, 2 grouped
  std::string textureFileName;
  bool hasTextureImageData = false;  // embedded data is ignored; the file name is used
  float emissionRate() const { return particleLifespan > 0 ? maxParticles / particleLifespan : 0; }
};

// Parses a definition from memory. Returns false (and leaves `out` at defaults) on bad input.
bool parseParticleDef(const char* data, size_t len, ParticleDef& out);
// A particle definition is a few kilobytes of XML; a file over this is not one.
constexpr size_t kMaxParticleDefBytes = size_t(4) << 20;
bool loadParticleDef(const std::string& file, ParticleDef& out);

struct Particle {
  Vec2 pos, startPos, dir;
  Color4F color, deltaColor;
  float size = 0, deltaSize = 0, rotation = 0, deltaRotation = 0, timeToLive = 0;
  float radialAccel = 0, tangentialAccel = 0;
  float angle = 0, degreesPerSecond = 0, radius = 0, deltaRadius = 0;
};

class ParticleSystem : public Node {
 public:
  // A missing or bad definition gives an inactive system with nothing to emit.
  static RefPtr<ParticleSystem> create(const std::string& plist);
  ParticleSystem();
  ~ParticleSystem() override;
  // Restart: clears particles and emits again for `duration`.
  void resetSystem();
  // Stops emitting; live particles fade out by their lifetimes.
  void stopSystem();
  bool isActive() const { return active_; }
  float duration() const { return def_.duration; }
  int particleCount() const { return int(particles_.size()); }
  const ParticleDef& definition() const { return def_; }
  const std::string& file() const { return file_; }
  std::string imageFile() const override { return file_; }
  const std::vector<Particle>& particles() const { return particles_; }
  Texture* texture() const { return texture_; }
  void setPositionType(int t) { def_.positionType = t; }
  // The colour new particles start from (the variance still applies); live ones keep theirs.
  void setStartColor(Color4F c) { def_.startColor = c; }
  Color4F startColor() const { return def_.startColor; }
  void setAutoRemoveOnFinish(bool r) { autoRemove_ = r; }
  bool loaded() const { return loaded_; }
  void update(float dt) override;
  void onEnter() override;
  void draw(Renderer& r, const Affine& world, int opacity) override;
  const char* className() const override { return "ParticleSystem"; }

 private:
  void emit();
  ParticleDef def_;
  std::string file_;
  Texture* texture_ = nullptr;
  std::vector<Particle> particles_;
  bool active_ = false, loaded_ = false, autoRemove_ = false;
  float elapsed_ = 0, emitCounter_ = 0;
};

}  // namespace eng
