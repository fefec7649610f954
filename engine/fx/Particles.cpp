// Particle definitions (XML property lists) and the particle simulation.
#include "engine/fx/Particles.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <variant>

#include "engine/base/Random.h"
#include "engine/fx/Plist.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"
#include "engine/store/Store.h"

namespace eng {

namespace {

constexpr float kPi = 3.14159265358979323846f;
float radians(float deg) { return deg * kPi / 180.f; }

// Editors write a few thousand at most; a bigger count is a broken file, not a bigger effect.
constexpr int kMaxParticlesCap = 20000;
// The editors' marker for "finish size equals start size".
constexpr float kStartSizeEqualsFinish = -1.f;

// Typed lookups over a parsed property list, with a default for a key that is absent. It refers to
// the map without copying it, so the map must outlive it.
class Values {
 public:
  explicit Values(const std::map<std::string, PlistValue>& m) : m_(m) {}
  bool has(const char* k) const { return m_.count(k) != 0; }
  // Numbers, also when written as strings or booleans (editors differ).
  float num(const char* k, float def) const {
    auto it = m_.find(k);
    if (it == m_.end()) return def;
    const PlistValue& v = it->second;
    switch (v.kind) {
      case PlistValue::Number: return clampFloat(v.number);
      case PlistValue::Boolean: return v.boolean ? 1.f : 0.f;
      case PlistValue::String: {
        double d;
        return parsePlistNumber(v.text.c_str(), d) ? clampFloat(d) : def;
      }
    }
    return def;
  }
  // The first of two spellings that is present.
  float num2(const char* k, const char* alt, float def) const { return has(k) ? num(k, def) : num(alt, def); }
  int integer(const char* k, int def) const {
    float f = num(k, float(def));
    // The clamp to a billion either way keeps the rounded result within the range of int.
    return int(std::lround(std::clamp(f, -1e9f, 1e9f)));
  }
  // A number or numeric string is true when it is not zero. A key that is present but holds no
  // number reads as false, not as def.
  bool flag(const char* k, bool def) const {
    auto it = m_.find(k);
    if (it == m_.end()) return def;
    if (it->second.kind == PlistValue::Boolean) return it->second.boolean;
    return num(k, 0) != 0;
  }
  std::string str(const char* k) const {
    auto it = m_.find(k);
    return it != m_.end() && it->second.kind == PlistValue::String ? it->second.text : std::string();
  }
  // Each channel is its own key, startColorRed for the prefix startColor, and falls back to def
  // alone when missing.
  Color4F color(const char* prefix, Color4F def) const {
    std::string p(prefix);
    return {num((p + "Red").c_str(), def.r), num((p + "Green").c_str(), def.g), num((p + "Blue").c_str(), def.b),
            num((p + "Alpha").c_str(), def.a)};
  }

 private:
  // Finite values beyond float range would turn into infinities in the simulation.
  static float clampFloat(double d) { return float(std::clamp(d, -1e30, 1e30)); }
  const std::map<std::string, PlistValue>& m_;
};

unsigned blendFactor(int v, unsigned def) {
  // GL_ZERO, GL_ONE, GL_SRC_COLOR .. GL_SRC_ALPHA_SATURATE
  if (v == 0 || v == 1 || (v >= 0x300 && v <= 0x308)) return unsigned(v);
  return def;
}

// Uniform from -1 up to but not including 1, at the cost of one draw. Times a variance it spreads
// a value both ways: 10 with a variance of 4 lands between 6 and 14.
float rand11() { return random01() * 2.f - 1.f; }

Color4F clamp01(Color4F c) {
  return {std::clamp(c.r, 0.f, 1.f), std::clamp(c.g, 0.f, 1.f), std::clamp(c.b, 0.f, 1.f), std::clamp(c.a, 0.f, 1.f)};
}

Affine translate(Vec2 p) { return {1, 0, 0, 1, p.x, p.y}; }

// Clockwise degrees, as nodes rotate.
Affine rotateCW(float deg) {
  // The sign flips because cos and sin take counter-clockwise angles: 90 degrees gives s = -1.
  float r = radians(-deg), c = std::cos(r), s = std::sin(r);
  return {c, s, -s, c, 0, 0};
}

}  // namespace

// ---------------------------------------------------------------- definitions

bool parseParticleDef(const char* data, size_t len, ParticleDef& out) {
  out = ParticleDef{};
  if (!data || len == 0) return false;
  PlistDict m;
  if (!readPlistDict(data, len, m)) return false;
  Values v(m);
  // Without a particle count or a life there is nothing to emit: not a particle definition.
  if (!v.has("maxParticles") || !v.has("particleLifespan")) return false;

  // Filled aside and moved to out at the end, so out holds either plain defaults or a complete
  // definition.
  ParticleDef d;
  d.maxParticles = std::clamp(v.integer("maxParticles", 0), 0, kMaxParticlesCap);
  d.angle = v.num("angle", 0);
  d.angleVariance = v.num("angleVariance", 0);
  d.duration = v.num("duration", -1);
  // The default serves twice: as the value of a missing key, and in place of a number that
  // blendFactor does not accept.
  d.blendSource = blendFactor(v.integer("blendFuncSource", int(d.blendSource)), d.blendSource);
  d.blendDestination = blendFactor(v.integer("blendFuncDestination", int(d.blendDestination)), d.blendDestination);
  d.startColor = v.color("startColor", d.startColor);
  d.startColorVariance = v.color("startColorVariance", d.startColorVariance);
  d.finishColor = v.color("finishColor", d.finishColor);
  d.finishColorVariance = v.color("finishColorVariance", d.finishColorVariance);
  d.startParticleSize = v.num("startParticleSize", 0);
  d.startParticleSizeVariance = v.num("startParticleSizeVariance", 0);
  d.finishParticleSize = v.num("finishParticleSize", 0);
  d.finishParticleSizeVariance = v.num("finishParticleSizeVariance", 0);
  d.sourcePosition = {v.num("sourcePositionx", 0), v.num("sourcePositiony", 0)};
  d.sourcePositionVariance = {v.num("sourcePositionVariancex", 0), v.num("sourcePositionVariancey", 0)};
  d.rotationStart = v.num("rotationStart", 0);
  d.rotationStartVariance = v.num("rotationStartVariance", 0);
  d.rotationEnd = v.num("rotationEnd", 0);
  d.rotationEndVariance = v.num("rotationEndVariance", 0);
  d.rotatePerSecond = v.num("rotatePerSecond", 0);
  d.rotatePerSecondVariance = v.num("rotatePerSecondVariance", 0);
  // Any value but 1 becomes gravity mode, so emit and update need only test for 0.
  d.emitterType = v.integer("emitterType", 0) == 1 ? 1 : 0;
  d.gravity = {v.num("gravityx", 0), v.num("gravityy", 0)};
  d.speed = v.num("speed", 0);
  d.speedVariance = v.num("speedVariance", 0);
  d.radialAcceleration = v.num2("radialAcceleration", "radialAccel", 0);
  d.radialAccelVariance = v.num2("radialAccelVariance", "radialAccelerationVariance", 0);
  d.tangentialAcceleration = v.num2("tangentialAcceleration", "tangentialAccel", 0);
  d.tangentialAccelVariance = v.num2("tangentialAccelVariance", "tangentialAccelerationVariance", 0);
  d.rotationIsDir = v.flag("rotationIsDir", false);
  d.maxRadius = v.num("maxRadius", 0);
  d.maxRadiusVariance = v.num("maxRadiusVariance", 0);
  d.minRadius = v.num("minRadius", 0);
  d.minRadiusVariance = v.num("minRadiusVariance", 0);
  // A negative life becomes 0, for which emissionRate() returns 0 and update emits nothing.
  d.particleLifespan = std::max(0.f, v.num("particleLifespan", 0));
  d.particleLifespanVariance = v.num("particleLifespanVariance", 0);
  d.positionType = std::clamp(v.integer("positionType", 0), 0, 2);
  d.textureFileName = v.str("textureFileName");
  d.hasTextureImageData = !v.str("textureImageData").empty();
  out = std::move(d);
  return true;
}

bool loadParticleDef(const std::string& file, ParticleDef& out) {
  out = ParticleDef{};
  std::string text;
  // A definition is a few kilobytes of XML: a bigger file is refused by its size, unread.
  if (!Files::instance().readAll(file, text, kMaxParticleDefBytes)) return false;
  return parseParticleDef(text.data(), text.size(), out);
}

// ---------------------------------------------------------------- the system

RefPtr<ParticleSystem> ParticleSystem::create(const std::string& plist) {
  RefPtr<ParticleSystem> ps = make<ParticleSystem>();
  ps->file_ = plist;
  ps->loaded_ = loadParticleDef(plist, ps->def_);
  if (!ps->loaded_) return ps;  // inactive, nothing to emit
  // Where the author placed the emitter; the game normally moves it.
  ps->setPosition(ps->def_.sourcePosition);
  const std::string& tex = ps->def_.textureFileName;
  Texture* t = TextureCache::instance().load(tex);
  if (!t && !tex.empty()) {
    // Editors name the texture next to the definition.
    size_t slash = plist.rfind('/');
    // The name is tried as given first; then fx/fire.plist naming spark.png leads to fx/spark.png.
    if (slash != std::string::npos) t = TextureCache::instance().load(plist.substr(0, slash + 1) + tex);
  }
  if (t) {
    // texture_ is a plain pointer, so the system takes a count of its own here, which the
    // destructor gives back.
    t->retain();
    ps->texture_ = t;
  }
  // Reserves room for 2000 at most, although the count may go up to the cap; the vector grows when
  // more are alive.
  ps->particles_.reserve(size_t(std::min(ps->def_.maxParticles, 2000)));
  // Reached without a texture too: such a system is simulated in full, and draw returns early.
  ps->active_ = true;
  return ps;
}

ParticleSystem::ParticleSystem() { anchor_ = {0, 0}; }

ParticleSystem::~ParticleSystem() {
  if (texture_) texture_->release();
}

void ParticleSystem::resetSystem() {
  particles_.clear();
  elapsed_ = 0;
  emitCounter_ = 0;
  // A system whose definition failed to load stays inactive through a restart.
  active_ = loaded_;
}

void ParticleSystem::stopSystem() {
  active_ = false;
  elapsed_ = def_.duration;
  emitCounter_ = 0;
}

void ParticleSystem::onEnter() {
  Node::onEnter();
  scheduleUpdate();
}

// Adds one particle, its values spread by their variances. The number and order of the rand11
// calls matter: they draw from the generator the whole game shares, so a change shifts what a
// seeded run gets afterwards. A particle takes 19 draws in either mode, or 18 when the finish size
// is the marker.
void ParticleSystem::emit() {
  const ParticleDef& d = def_;
  Particle p;
  p.timeToLive = std::max(0.f, d.particleLifespan + d.particleLifespanVariance * rand11());
  p.pos = {d.sourcePositionVariance.x * rand11(), d.sourcePositionVariance.y * rand11()};
  // Type 0 remembers where the emitter is in the world at birth, type 1 where it is in its parent.
  // For type 2 draw does not read startPos, and the particle moves along with the node.
  if (d.positionType == 0) p.startPos = toWorldSpace({0, 0});
  else if (d.positionType == 1) p.startPos = position_;

  // Both end colours are clamped before the rate between them is taken, so the fade covers exactly
  // the visible range over the particle's life.
  Color4F start = clamp01({d.startColor.r + d.startColorVariance.r * rand11(),
                           d.startColor.g + d.startColorVariance.g * rand11(),
                           d.startColor.b + d.startColorVariance.b * rand11(),
                           d.startColor.a + d.startColorVariance.a * rand11()});
  Color4F end = clamp01({d.finishColor.r + d.finishColorVariance.r * rand11(),
                         d.finishColor.g + d.finishColorVariance.g * rand11(),
                         d.finishColor.b + d.finishColorVariance.b * rand11(),
                         d.finishColor.a + d.finishColorVariance.a * rand11()});
  const float life = p.timeToLive;
  // Turns a change over the whole life into a rate: alpha going from 1 to 0 in 2 seconds is -0.5 a
  // second. A life of 0 gives 0 instead of a division by zero.
  auto perSecond = [life](float delta) { return life > 0 ? delta / life : 0.f; };
  p.color = start;
  p.deltaColor = {perSecond(end.r - start.r), perSecond(end.g - start.g), perSecond(end.b - start.b),
                  perSecond(end.a - start.a)};

  float startSize = std::max(0.f, d.startParticleSize + d.startParticleSizeVariance * rand11());
  p.size = startSize;
  // Compared as read from the file, before any variance, so the exact test holds; the size then
  // stays at its start value.
  if (d.finishParticleSize == kStartSizeEqualsFinish) {
    p.deltaSize = 0;
  } else {
    float endSize = std::max(0.f, d.finishParticleSize + d.finishParticleSizeVariance * rand11());
    p.deltaSize = perSecond(endSize - startSize);
  }

  float startRot = d.rotationStart + d.rotationStartVariance * rand11();
  float endRot = d.rotationEnd + d.rotationEndVariance * rand11();
  p.rotation = startRot;
  p.deltaRotation = perSecond(endRot - startRot);

  const float a = radians(d.angle + d.angleVariance * rand11());
  if (d.emitterType == 0) {
    float s = d.speed + d.speedVariance * rand11();
    p.dir = Vec2(std::cos(a), std::sin(a)) * s;
    p.radialAccel = d.radialAcceleration + d.radialAccelVariance * rand11();
    p.tangentialAccel = d.tangentialAcceleration + d.tangentialAccelVariance * rand11();
    // Replaces the start rotation by the heading, negated because atan2 counts counter-clockwise
    // and rotateCW clockwise: a heading of (0, 1) gives -90. It is set once at birth; afterwards
    // the rotation changes by deltaRotation, not with the path.
    if (d.rotationIsDir) p.rotation = -std::atan2(p.dir.y, p.dir.x) * 180.f / kPi;
  } else {
    float startRadius = d.maxRadius + d.maxRadiusVariance * rand11();
    float endRadius = d.minRadius + d.minRadiusVariance * rand11();
    p.radius = startRadius;
    p.deltaRadius = perSecond(endRadius - startRadius);
    p.angle = a;
    // Despite the field's name this is in radians per second, the unit of p.angle, to which update
    // adds it.
    p.degreesPerSecond = radians(d.rotatePerSecond + d.rotatePerSecondVariance * rand11());
  }
  particles_.push_back(p);
}

// One time step: emits what is due, then ages and moves the live particles, the new ones included,
// and last may take the node out of its parent.
void ParticleSystem::update(float dt) {
  // Written as a negation so that a NaN step is turned away together with zero and negative ones.
  if (!(dt > 0)) return;
  const ParticleDef& d = def_;
  if (active_) {
    const float rate = d.emissionRate();
    if (rate > 0) {
      // 100 particles living 2 seconds give a rate of 50, one every 0.02 seconds. A step of 0.05
      // emits two and leaves about 0.01 in emitCounter_ for the next step, which keeps the rate
      // independent of the frame length.
      const float every = 1.f / rate;
      if (particleCount() < d.maxParticles) emitCounter_ += dt;
      while (particleCount() < d.maxParticles && emitCounter_ > every) {
        emit();
        emitCounter_ -= every;
      }
      // Full: what was not emitted is not owed later.
      if (particleCount() >= d.maxParticles) emitCounter_ = 0;
    }
    elapsed_ += dt;
    // A negative duration does not end by itself. A duration of 0 ends in the first step, after
    // that step's emission.
    if (d.duration >= 0 && d.duration < elapsed_) stopSystem();
  }

  for (size_t i = 0; i < particles_.size();) {
    Particle& p = particles_[i];
    p.timeToLive -= dt;
    if (p.timeToLive <= 0) {
      // The last particle fills the gap, so the order is not kept. i stays where it is, because
      // the particle moved in still needs its own step, and p must not be used after the pop.
      particles_[i] = particles_.back();
      particles_.pop_back();
      continue;
    }
    if (d.emitterType == 0) {
      Vec2 radial;
      float len = p.pos.length();
      // A particle exactly on the emitter has no outward direction, and the test avoids dividing
      // by its zero length.
      if (len > 0) radial = p.pos * (1.f / len);
      Vec2 tangential(-radial.y, radial.x);
      Vec2 accel = radial * p.radialAccel + tangential * p.tangentialAccel + d.gravity;
      // The velocity is updated first and the position then uses the new one; swapping the two
      // lines would change the paths.
      p.dir += accel * dt;
      p.pos += p.dir * dt;
    } else {
      p.angle += p.degreesPerSecond * dt;
      p.radius += p.deltaRadius * dt;
      // The place comes from angle and radius alone, which overwrites the random offset emit gave
      // p.pos. It lies opposite the angle: angle 0 and radius 10 give x = -10.
      p.pos = {-std::cos(p.angle) * p.radius, -std::sin(p.angle) * p.radius};
    }
    p.color.r += p.deltaColor.r * dt;
    p.color.g += p.deltaColor.g * dt;
    p.color.b += p.deltaColor.b * dt;
    p.color.a += p.deltaColor.a * dt;
    p.size = std::max(0.f, p.size + p.deltaSize * dt);
    p.rotation += p.deltaRotation * dt;
    ++i;
  }

  // Waits for both the end of emission and the last particle's death, so an effect that was
  // stopped still fades out before it leaves the tree.
  if (autoRemove_ && !active_ && particles_.empty() && parent_) {
    RefPtr<Node> keep(this);  // outlive our own removal until we return
    removeFromParent();
  }
}

void ParticleSystem::draw(Renderer& r, const Affine& world, int opacity) {
  if (!r.draws() || !texture_ || particles_.empty() || texture_->width <= 0 || texture_->height <= 0) return;
  const BlendFunc blend{def_.blendSource, def_.blendDestination};
  // Free particles stay where they were emitted in the world, relative ones in the parent.
  Vec2 here;
  if (def_.positionType == 0) here = toWorldSpace({0, 0});
  else if (def_.positionType == 1) here = position_;
  for (const Particle& p : particles_) {
    if (p.size <= 0) continue;
    Vec2 at = p.pos;
    // Mapping the birth place back through the node's present transform cancels the emitter's
    // movement since then. Type 1 does so by subtraction in the parent: born with the emitter at x
    // = 10 and drawn with it at 15, the particle is shifted by -5.
    if (def_.positionType == 0) at = toNodeSpace(p.startPos) + p.pos;
    else if (def_.positionType == 1) at = p.pos + (p.startPos - here);
    // Rounding summed over many steps can carry a channel slightly past 0 or 1, which would not
    // fit the uint8_t conversion below.
    Color4F c = clamp01(p.color);
    // Applied from right to left: the quad is centred on the origin, turned, moved to its place
    // and then taken through the node's transform. Without the half-size shift first it would turn
    // about its corner.
    Affine m = world * translate(at) * rotateCW(p.rotation) * translate({-p.size / 2, -p.size / 2});
    Color3 col{uint8_t(c.r * 255 + 0.5f), uint8_t(c.g * 255 + 0.5f), uint8_t(c.b * 255 + 0.5f)};
    // The particle's own alpha scales the node's opacity, rounded to nearest: 0.5 at opacity 255
    // gives 128.
    int alpha = int(c.a * float(opacity) + 0.5f);
    r.submit(texture_, makeQuad(m, p.size, p.size, col, alpha, false, false), blend);
  }
}

}  // namespace eng
