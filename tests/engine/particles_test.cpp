// Particle definitions as editors write them, the simulation, the progress bar, frame
// animations and the render texture with and without a drawing renderer.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <csignal>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/base/Trace.h"
#include "engine/fx/Animation.h"
#include "engine/fx/Particles.h"
#include "engine/fx/ProgressBar.h"
#include "engine/fx/RenderTexture.h"
#include "engine/render/ImageSize.h"
#include "engine/render/NullRenderer.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/store/Store.h"

using namespace eng;

namespace {

// The directory is fixed at build time by the PAWFOLIO_TEST_DATA macro. The fixture lists it after
// its own temporary directory, so tests can use the shipped definitions by bare name alongside
// files they write themselves.
const std::string kData = std::string(PAWFOLIO_TEST_DATA) + "/particles";

// Reads in binary so the bytes reach the parser unchanged. A file that cannot be opened gives an
// empty string, which is why several callers assert that the text is not empty before they use it.
std::string readText(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

// Replaces whatever the file held before. The stream closes on return, so the bytes are written
// out before a test asks the engine to open the file.
void writeText(const std::string& path, const std::string& s) {
  std::ofstream f(path, std::ios::binary);
  f << s;
}

// Builds just the first 33 bytes of a PNG: the signature, the IHDR length and type, the two
// dimensions and the rest of the header. There is no image data, so it serves tests that need a
// picture's size and not its pixels.
std::string pngHeader(uint32_t w, uint32_t h) {
  std::string v = {'\x89', 'P', 'N', 'G', '\x0D', '\x0A', '\x1A', '\x0A', 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
  // PNG stores its integers with the high byte first, hence the shifts 24, 16, 8, 0. A width of
  // 200 becomes the bytes 0, 0, 0, 200.
  for (uint32_t x : {w, h})
    for (int s = 24; s >= 0; s -= 8) v.push_back(char(uint8_t(x >> s)));
  // The explicit length of 9 is needed because the literal contains zero bytes; without it the
  // append would stop after the first two.
  v.append("\x08\x06\0\0\0\0\0\0\0", 9);
  return v;
}

// Replaces the value following <key>K</key> in a definition's text.
std::string withValue(std::string text, const std::string& key, const std::string& element) {
  // The key goes into the pattern unescaped, so it must be plain letters. The value may sit in any
  // element with a lower-case name, but it has to be simple text with no nested or self-closing
  // element.
  std::regex re("<key>" + key + "</key>\\s*<[a-z]+>[^<]*</[a-z]+>");
  // The element is used as a regex format string, so a dollar sign in it would be read as a group
  // reference.
  std::string out = std::regex_replace(text, re, "<key>" + key + "</key>" + element);
  // A misspelt key leaves the text as it was, and the test would then run on the unedited
  // definition. This turns that into a failure.
  EXPECT_NE(out, text) << key << " not found";
  return out;
}

// Gives each test a reset director, an empty texture cache, a fixed random seed and a private
// directory. The search paths and the writable directory belong to the shared Files instance, so
// they are saved before a test changes them and put back afterwards.
class ParticleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Director::instance().reset();
    TextureCache::instance().clear();
    // Particles draw on random variances, so a fixed seed makes counts and positions repeat from
    // run to run.
    setRandomSeed(1234);
    // The process id keeps test processes running at the same time out of each other's files.
    // Process ids are reused, so anything left under the same name is removed first.
    dir_ = (std::filesystem::temp_directory_path() / ("pawfolio-particles-" + std::to_string(getpid()))).string();
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    saved_ = Files::instance().searchPaths();
    savedWritable_ = Files::instance().writableDir();
    Files::instance().setSearchPaths({dir_, kData});
  }
  void TearDown() override {
    Director::instance().reset();
    // Some tests install a Recorder, which the director then owns. Replacing it here destroys it,
    // so a raw Recorder pointer taken in a test must not outlive that test.
    Director::instance().setRenderer(std::make_unique<NullRenderer>());
    TextureCache::instance().clear();
    Files::instance().setSearchPaths(saved_);
    Files::instance().setWritableDir(savedWritable_);
    std::filesystem::remove_all(dir_);
  }
  // Runs a system's own per-frame simulation for `seconds` in 1/60 s frames.
  static void run(ParticleSystem* ps, float seconds, const std::function<void()>& eachFrame = {}) {
    // Rounds instead of truncating, because a float product such as 0.3 * 60 may land slightly
    // beside the whole number; 0.3 s gives 18 frames. Times that are not a multiple of 1/60 s go
    // to the nearest frame.
    int n = int(std::lround(seconds * 60));
    for (int i = 0; i < n; ++i) {
      // Calling update directly means the system needs no scene and no scheduler. The scene test
      // further down covers the scheduled path.
      ps->update(1.f / 60);
      // Calling an empty std::function throws, so the default argument has to be tested for first.
      if (eachFrame) eachFrame();
    }
  }
  std::string dir_, savedWritable_;
  std::vector<std::string> saved_;
};

// Every key of the property-list particle format, and where its value lands.
using Getter = std::function<float(const ParticleDef&)>;
// Returns a reference to one map built on the first call. That matters to callers, who compare the
// result of find() with end(): both iterators must come from the same map. Integer fields are cast
// to float so that one getter type fits them all.
const std::map<std::string, Getter>& fieldsByKey() {
  static const std::map<std::string, Getter> m = {
      {"angle", [](const ParticleDef& d) { return d.angle; }},
      {"angleVariance", [](const ParticleDef& d) { return d.angleVariance; }},
      {"blendFuncDestination", [](const ParticleDef& d) { return float(d.blendDestination); }},
      {"blendFuncSource", [](const ParticleDef& d) { return float(d.blendSource); }},
      {"duration", [](const ParticleDef& d) { return d.duration; }},
      {"emitterType", [](const ParticleDef& d) { return float(d.emitterType); }},
      {"finishColorAlpha", [](const ParticleDef& d) { return d.finishColor.a; }},
      {"finishColorBlue", [](const ParticleDef& d) { return d.finishColor.b; }},
      {"finishColorGreen", [](const ParticleDef& d) { return d.finishColor.g; }},
      {"finishColorRed", [](const ParticleDef& d) { return d.finishColor.r; }},
      {"finishColorVarianceAlpha", [](const ParticleDef& d) { return d.finishColorVariance.a; }},
      {"finishColorVarianceBlue", [](const ParticleDef& d) { return d.finishColorVariance.b; }},
      {"finishColorVarianceGreen", [](const ParticleDef& d) { return d.finishColorVariance.g; }},
      {"finishColorVarianceRed", [](const ParticleDef& d) { return d.finishColorVariance.r; }},
      {"finishParticleSize", [](const ParticleDef& d) { return d.finishParticleSize; }},
      {"finishParticleSizeVariance", [](const ParticleDef& d) { return d.finishParticleSizeVariance; }},
      {"gravityx", [](const ParticleDef& d) { return d.gravity.x; }},
      {"gravityy", [](const ParticleDef& d) { return d.gravity.y; }},
      {"maxParticles", [](const ParticleDef& d) { return float(d.maxParticles); }},
      {"maxRadius", [](const ParticleDef& d) { return d.maxRadius; }},
      {"maxRadiusVariance", [](const ParticleDef& d) { return d.maxRadiusVariance; }},
      {"minRadius", [](const ParticleDef& d) { return d.minRadius; }},
      {"minRadiusVariance", [](const ParticleDef& d) { return d.minRadiusVariance; }},
      {"particleLifespan", [](const ParticleDef& d) { return d.particleLifespan; }},
      {"particleLifespanVariance", [](const ParticleDef& d) { return d.particleLifespanVariance; }},
      {"radialAccelVariance", [](const ParticleDef& d) { return d.radialAccelVariance; }},
      {"radialAcceleration", [](const ParticleDef& d) { return d.radialAcceleration; }},
      {"rotatePerSecond", [](const ParticleDef& d) { return d.rotatePerSecond; }},
      {"rotatePerSecondVariance", [](const ParticleDef& d) { return d.rotatePerSecondVariance; }},
      {"rotationEnd", [](const ParticleDef& d) { return d.rotationEnd; }},
      {"rotationEndVariance", [](const ParticleDef& d) { return d.rotationEndVariance; }},
      {"rotationStart", [](const ParticleDef& d) { return d.rotationStart; }},
      {"rotationStartVariance", [](const ParticleDef& d) { return d.rotationStartVariance; }},
      {"sourcePositionVariancex", [](const ParticleDef& d) { return d.sourcePositionVariance.x; }},
      {"sourcePositionVariancey", [](const ParticleDef& d) { return d.sourcePositionVariance.y; }},
      {"sourcePositionx", [](const ParticleDef& d) { return d.sourcePosition.x; }},
      {"sourcePositiony", [](const ParticleDef& d) { return d.sourcePosition.y; }},
      {"speed", [](const ParticleDef& d) { return d.speed; }},
      {"speedVariance", [](const ParticleDef& d) { return d.speedVariance; }},
      {"startColorAlpha", [](const ParticleDef& d) { return d.startColor.a; }},
      {"startColorBlue", [](const ParticleDef& d) { return d.startColor.b; }},
      {"startColorGreen", [](const ParticleDef& d) { return d.startColor.g; }},
      {"startColorRed", [](const ParticleDef& d) { return d.startColor.r; }},
      {"startColorVarianceAlpha", [](const ParticleDef& d) { return d.startColorVariance.a; }},
      {"startColorVarianceBlue", [](const ParticleDef& d) { return d.startColorVariance.b; }},
      {"startColorVarianceGreen", [](const ParticleDef& d) { return d.startColorVariance.g; }},
      {"startColorVarianceRed", [](const ParticleDef& d) { return d.startColorVariance.r; }},
      {"startParticleSize", [](const ParticleDef& d) { return d.startParticleSize; }},
      {"startParticleSizeVariance", [](const ParticleDef& d) { return d.startParticleSizeVariance; }},
      {"tangentialAccelVariance", [](const ParticleDef& d) { return d.tangentialAccelVariance; }},
      {"tangentialAcceleration", [](const ParticleDef& d) { return d.tangentialAcceleration; }},
  };
  return m;
}

}  // namespace

TEST_F(ParticleTest, EditorDefinitionsCarryEveryValueIntoTheDefinition) {
  for (const char* file : {"Comet.plist", "SpinningPeas.plist"}) {
    std::string text = readText(kData + "/" + file);
    ASSERT_FALSE(text.empty()) << file;
    ParticleDef d;
    // The definition is loaded by bare name, through the search paths, while the text above was
    // read by its full path. Both must reach the same file for the comparison to mean anything.
    ASSERT_TRUE(loadParticleDef(file, d)) << file;
    // Each numeric key in the file, read independently of the reader, must land in its field.
    std::regex kv("<key>([A-Za-z]+)</key>\\s*<(real|integer)>([^<]*)</(real|integer)>");
    int numbers = 0;
    // The iterator refers to both the text and the regex without copying them, so both have to
    // stay alive and unchanged during the loop.
    for (auto it = std::sregex_iterator(text.begin(), text.end(), kv); it != std::sregex_iterator(); ++it) {
      std::string key = (*it)[1];
      double want = std::stod((*it)[3]);
      auto f = fieldsByKey().find(key);
      // A numeric key missing from the table ends the test here, so a key newly added to these
      // data files also needs a getter in fieldsByKey().
      ASSERT_NE(f, fieldsByKey().end()) << file << ": the reader has no field for " << key;
      // The tolerance is relative for large values and absolute below 1, since a float holds about
      // seven digits. For 355.26 it allows about 0.036; for 0.1974 it allows 0.0001.
      EXPECT_NEAR(f->second(d), want, 1e-4 * std::max(1.0, std::abs(want))) << file << " " << key;
      ++numbers;
    }
    // Guards against a pattern that matches little or nothing, in which case the loop would pass
    // without having checked anything.
    EXPECT_GE(numbers, 45) << file;
    EXPECT_EQ(d.textureFileName, "particle.png") << file;
  }
}

TEST_F(ParticleTest, CometAndSpinningPeasSpecificValues) {
  ParticleDef comet, peas;
  ASSERT_TRUE(loadParticleDef("Comet.plist", comet));
  ASSERT_TRUE(loadParticleDef("SpinningPeas.plist", peas));
  // Comet: additive blending, a long-tailed life, gravity up and to the left.
  EXPECT_EQ(comet.blendSource, 770u);
  EXPECT_EQ(comet.blendDestination, 1u);
  EXPECT_EQ(comet.maxParticles, 1000);
  EXPECT_FLOAT_EQ(comet.duration, -1);
  EXPECT_FLOAT_EQ(comet.angle, 46.85f);
  EXPECT_FLOAT_EQ(comet.gravity.x, -276.32f);
  EXPECT_FLOAT_EQ(comet.gravity.y, 355.26f);
  EXPECT_FLOAT_EQ(comet.particleLifespan, 0.1974f);
  EXPECT_FLOAT_EQ(comet.particleLifespanVariance, 2.1711f);
  // A negative variance is expected to come through with its sign, not clamped or made positive.
  EXPECT_FLOAT_EQ(comet.sourcePositionVariance.x, -4.5f);
  EXPECT_FLOAT_EQ(comet.startColor.r, 0.79f);
  EXPECT_FLOAT_EQ(comet.startColorVariance.a, 0.5f);
  EXPECT_FLOAT_EQ(comet.finishColor.r, 0.16f);
  EXPECT_FLOAT_EQ(comet.startParticleSize, 41.68f);
  EXPECT_FLOAT_EQ(comet.speedVariance, 203.95f);
  // The rate is the particle count divided by the mean lifespan, here about 5066 a second. The
  // lifespan variance plays no part, although for the comet it is far larger than the lifespan
  // itself.
  EXPECT_NEAR(comet.emissionRate(), 1000 / 0.1974, 0.05);
  EXPECT_EQ(comet.emitterType, 0);
  // Spinning peas: normal blending, fifteen long-lived particles, integer rotation keys.
  EXPECT_EQ(peas.blendSource, 770u);
  EXPECT_EQ(peas.blendDestination, 771u);
  EXPECT_EQ(peas.maxParticles, 15);
  EXPECT_FLOAT_EQ(peas.angleVariance, 360);
  EXPECT_FLOAT_EQ(peas.rotationEndVariance, 3600);
  EXPECT_FLOAT_EQ(peas.rotatePerSecondVariance, 68.68f);
  EXPECT_FLOAT_EQ(peas.maxRadius, 331.58f);
  EXPECT_FLOAT_EQ(peas.sourcePosition.x, 160);
  EXPECT_FLOAT_EQ(peas.sourcePosition.y, 222);
  EXPECT_FLOAT_EQ(peas.finishColor.a, 0);
  // 15 particles over a 10 s lifespan. The counts expected in the simulation tests follow from
  // this rate of 1.5 a second.
  EXPECT_FLOAT_EQ(peas.emissionRate(), 1.5f);
}

// Each case must be refused as a whole and must leave the definition at its defaults. Several
// cases are the comet with one value spoilt, so they also show that a single bad value rejects an
// otherwise good file.
TEST_F(ParticleTest, MalformedDefinitionsReadAsDefaults) {
  const std::string comet = readText(kData + "/Comet.plist");
  ASSERT_FALSE(comet.empty());
  const std::vector<std::pair<const char*, std::string>> cases = {
      {"empty", ""},
      {"not XML", "this is not a property list\n"},
      {"binary", std::string("\x00\xff\x10\x89PNG", 8)},
      {"plist without dict", "<plist version=\"1.0\"><array/></plist>"},
      {"key without value", "<plist><dict><key>maxParticles</key></dict></plist>"},
      {"value without key", "<plist><dict><real>5</real></dict></plist>"},
      {"number that is not one", withValue(comet, "angle", "<real>north-east</real>")},
      {"NaN", withValue(comet, "speed", "<real>nan</real>")},
      {"infinity", withValue(comet, "speed", "<real>inf</real>")},
      {"no particle count", std::regex_replace(comet, std::regex("<key>maxParticles</key>\\s*<real>1000</real>"), "")},
      {"unknown value element", withValue(comet, "angle", "<float>3</float>")},
      {"root is not a plist", "<svg><dict><key>maxParticles</key><real>5</real></dict></svg>"},
  };
  for (const auto& [name, text] : cases) {
    ParticleDef d;
    // Starting from a count that is not the default shows that a failed parse resets the caller's
    // object and does not merely leave it alone.
    d.maxParticles = 77;  // must be reset
    EXPECT_FALSE(parseParticleDef(text.data(), text.size(), d)) << name;
    // The edited comet texts still contain a count of 1000, so a zero here also shows that values
    // read before the error do not leak out.
    EXPECT_EQ(d.maxParticles, 0) << name;
    EXPECT_FLOAT_EQ(d.duration, -1) << name;
    EXPECT_EQ(d.textureFileName, "") << name;
  }
}

TEST_F(ParticleTest, EveryTruncationOfARealDefinitionIsRefused) {
  const std::string comet = readText(kData + "/Comet.plist");
  const size_t end = comet.rfind("</plist>");
  ASSERT_NE(end, std::string::npos);
  // The closing tag has 8 characters and the longest cut tried keeps at most 6 of them, so it is
  // incomplete at every cut. Steps of 13 bytes land in tags, keys and numbers without parsing the
  // file once for every byte.
  for (size_t n = 0; n < end + 7; n += 13) {
    ParticleDef d;
    EXPECT_FALSE(parseParticleDef(comet.data(), n, d)) << "cut at " << n;
  }
  ParticleDef d;
  // The same text with the whole closing tag is accepted, so the refusals above come from the cut
  // and not from the file. Nothing after the tag is required.
  EXPECT_TRUE(parseParticleDef(comet.data(), end + 8, d));
}

// Unlike the malformed texts, these definitions parse: a number that reads correctly but lies out
// of range is replaced by a usable one, and the rest of the file still counts.
TEST_F(ParticleTest, OutOfRangeValuesAreKeptSafe) {
  std::string text = readText(kData + "/SpinningPeas.plist");
  // This count does not fit in 32 bits, so it must be capped before it is narrowed to an int.
  text = withValue(text, "maxParticles", "<integer>999999999999</integer>");
  text = withValue(text, "blendFuncSource", "<integer>-5</integer>");
  text = withValue(text, "emitterType", "<real>7</real>");
  text = withValue(text, "particleLifespan", "<real>-3</real>");
  text = withValue(text, "gravityx", "<string>12.5</string>");  // some tools write numbers as text
  ParticleDef d;
  ASSERT_TRUE(parseParticleDef(text.data(), text.size(), d));
  EXPECT_EQ(d.maxParticles, 20000) << "a huge count is capped";
  EXPECT_EQ(d.blendSource, 0x302u) << "an impossible blend factor keeps the default";
  // 7 is not a known emitter type, so it falls back to 0, the gravity type.
  EXPECT_EQ(d.emitterType, 0);
  EXPECT_FLOAT_EQ(d.particleLifespan, 0);
  // The rate divides by the lifespan, which has just been raised from -3 to 0. The result must be
  // a plain 0 and not infinity.
  EXPECT_FLOAT_EQ(d.emissionRate(), 0) << "no life, nothing to emit";
  EXPECT_FLOAT_EQ(d.gravity.x, 12.5f);
}

// create() gives an object even when the load fails, so callers can add it to a scene without
// checking for null. The failure shows through loaded(), and the system then stays inactive and
// empty.
TEST_F(ParticleTest, MissingOrBadFilesGiveAQuietInactiveSystem) {
  // The text stops in the middle of a number, with every element still open.
  writeText(dir_ + "/broken.plist", "<plist><dict><key>maxParticles</key><real>10");
  for (const char* f : {"no_such.plist", "broken.plist", ""}) {
    RefPtr<ParticleSystem> ps = ParticleSystem::create(f);
    ASSERT_TRUE(ps) << f;
    EXPECT_FALSE(ps->loaded()) << f;
    EXPECT_FALSE(ps->isActive()) << f;
    EXPECT_EQ(ps->file(), f);
    // On a loaded system a reset starts emission again; without a definition it must leave the
    // system inactive.
    ps->resetSystem();
    EXPECT_FALSE(ps->isActive()) << "nothing to restart";
    run(ps.get(), 1);
    EXPECT_EQ(ps->particleCount(), 0) << f;
  }
}

namespace {
// Bytes this process has read through read(2) and its kin, as the kernel counts them.
long long bytesRead() {
  // Each line is a name with a colon, then a number, so reading a word and a number in turn walks
  // the whole file. If it cannot be opened, the loop does not run and -1 tells the caller that
  // there is no count.
  std::ifstream io("/proc/self/io");
  std::string key;
  long long v = 0;
  while (io >> key >> v)
    if (key == "rchar:") return v;
  return -1;
}
}  // namespace

// A definition file far beyond any definition's size (a sparse 200 MB file here) is refused by
// its size, however many systems ask for it: not one of its bytes past the limit is read.
TEST_F(ParticleTest, AFileTooBigForADefinitionIsRefusedUnread) {
  const std::string path = dir_ + "/huge.plist";
  writeText(path, "<plist><dict><key>maxParticles</key><real>10</real>");
  // Growing the file fills it with zeros: 200u << 20 is 209,715,200 bytes, which a file system
  // with sparse files need not store.
  std::filesystem::resize_file(path, 200u << 20);
  const long long before = bytesRead();
  if (before < 0) GTEST_SKIP() << "no /proc/self/io here";
  for (int i = 0; i < 29; ++i) {
    RefPtr<ParticleSystem> ps = ParticleSystem::create("huge.plist");
    ASSERT_TRUE(ps);
    EXPECT_FALSE(ps->loaded());
  }
  // The limit covers all 29 attempts together. It is not zero because reading the counter itself
  // adds a few bytes to the count.
  EXPECT_LT(bytesRead() - before, (long long)kMaxParticleDefBytes) << "the file was read";
  // One just within the limit is read and parsed as any other.
  writeText(path, "<plist><dict><key>maxParticles</key><real>10</real></dict></plist>");
  // Exactly at the limit is still allowed. The parse then fails on the padding, so the byte count
  // is what tells this case from a refusal by size.
  std::filesystem::resize_file(path, kMaxParticleDefBytes);
  ParticleDef def;
  EXPECT_FALSE(loadParticleDef("huge.plist", def)) << "its zeros after the end are not XML";
  EXPECT_GE(bytesRead() - before, (long long)kMaxParticleDefBytes) << "but it was read";
}

TEST_F(ParticleTest, AForeverSystemFillsUpToItsCountAndKeepsItsParticlesAlive) {
  RefPtr<ParticleSystem> ps = ParticleSystem::create("SpinningPeas.plist");
  ASSERT_TRUE(ps->loaded());
  EXPECT_TRUE(ps->isActive());
  EXPECT_EQ(ps->position(), Vec2(160, 222)) << "placed where the author put the emitter";
  EXPECT_EQ(ps->texture(), nullptr) << "particle.png is not there; skipped quietly";
  // 15 particles over a 10 s life: one every 2/3 s.
  run(ps.get(), 1);
  // At 1.5 particles a second, one second earns 1.5 and emits 1; after three seconds it is 4.5,
  // hence 4 below. The fraction carries over between frames.
  EXPECT_EQ(ps->particleCount(), 1);
  run(ps.get(), 2);
  EXPECT_EQ(ps->particleCount(), 4);
  int most = 0;
  // The callback looks after every frame, so a brief excess over the limit would be caught, which
  // a single check at the end could miss.
  run(ps.get(), 30, [&] { most = std::max(most, ps->particleCount()); });
  EXPECT_EQ(most, 15) << "never more than maxParticles";
  // One fewer than the maximum is allowed because a particle may have died just before its
  // replacement is due.
  EXPECT_GE(ps->particleCount(), 14) << "a dead particle is replaced at the emission rate";
  EXPECT_TRUE(ps->isActive()) << "duration -1 runs until stopped";
  // Gravity mode with speed 20 and no gravity: each particle is 20 points a second from where it
  // started, which is within the 7-point variance box around the emitter.
  for (const Particle& p : ps->particles()) {
    // Lifespans here are 10 s with no variance, so the age is what is missing from 10.
    float age = 10 - p.timeToLive;
    // A particle can start up to 7 points off on each axis, so its distance may differ from 20 *
    // age by the box's diagonal, about 9.9. Positions are measured from the emitter, not from the
    // screen's origin.
    EXPECT_NEAR(p.pos.length(), 20 * age, 7 * std::sqrt(2.f) + 0.5f);
  }
  ps->stopSystem();
  EXPECT_FALSE(ps->isActive());
  float youngest = 0;
  // The particle with the most time left was emitted last. Emission is spaced 2/3 s apart, so 0.1
  // s before that one dies all the others are already gone.
  for (const Particle& p : ps->particles()) youngest = std::max(youngest, p.timeToLive);
  run(ps.get(), youngest - 0.1f);
  EXPECT_EQ(ps->particleCount(), 1) << "live particles finish their lives, and none is added";
  run(ps.get(), 0.2f);
  EXPECT_EQ(ps->particleCount(), 0);
  ps->resetSystem();
  EXPECT_TRUE(ps->isActive());
  run(ps.get(), 1);
  EXPECT_EQ(ps->particleCount(), 1) << "emits again from the start";
}

TEST_F(ParticleTest, ANewStartColourTintsOnlyTheParticlesEmittedAfterIt) {
  RefPtr<ParticleSystem> ps = ParticleSystem::create("SpinningPeas.plist");
  ASSERT_TRUE(ps->loaded());
  run(ps.get(), 2);  // white particles, no colour variance in this definition
  // Two seconds at 1.5 a second should give about 3. The exact number is taken from the system,
  // since rounding in the frame steps may shift an emission by a frame.
  const int before = ps->particleCount();
  ASSERT_GE(before, 2);
  // Channels run from 0 to 1. The alpha of 0 is deliberate: it must be taken over as well, and it
  // makes the new colour differ from white in all four channels.
  const Color4F jar{212 / 255.f, 46 / 255.f, 52 / 255.f, 0};
  ps->setStartColor(jar);
  EXPECT_FLOAT_EQ(ps->startColor().g, 46 / 255.f);
  EXPECT_FLOAT_EQ(ps->definition().startColor.a, 0.f);
  run(ps.get(), 2);
  // Without new particles, the check on the red count below would compare 0 with 0 and pass.
  ASSERT_GT(ps->particleCount(), before);
  // Each particle's starting colour, from its colour now and its steady fade (a 10 s life with
  // no variance): the earlier ones started white, every later one from the jar's colour.
  auto started = [](const Particle& p) {
    const float age = 10 - p.timeToLive;
    return Color4F{p.color.r - p.deltaColor.r * age, p.color.g - p.deltaColor.g * age,
                   p.color.b - p.deltaColor.b * age, p.color.a - p.deltaColor.a * age};
  };
  // Compares with a margin, because a colour advanced frame by frame gathers small rounding
  // errors.
  auto near = [](Color4F a, Color4F b) {
    return std::abs(a.r - b.r) < 1e-3f && std::abs(a.g - b.g) < 1e-3f && std::abs(a.b - b.b) < 1e-3f &&
           std::abs(a.a - b.a) < 1e-3f;
  };
  int white = 0, red = 0;
  for (const Particle& p : ps->particles()) {
    // Each comparison adds 0 or 1. The two totals checked below add up to the whole count, so a
    // particle of some blended colour would make the test fail.
    white += near(started(p), Color4F{1, 1, 1, 1});
    red += near(started(p), jar);
  }
  EXPECT_EQ(white, before) << "particles alive before the change keep their colour";
  EXPECT_EQ(red, ps->particleCount() - before) << "every particle after it starts from the new colour";
  ps->resetSystem();
  run(ps.get(), 1);
  ASSERT_EQ(ps->particleCount(), 1);
  EXPECT_TRUE(near(started(ps->particles()[0]), jar)) << "a restart keeps the new colour";
}

TEST_F(ParticleTest, ADurationEndsEmissionAndTheLastParticlesDieWithinTheirLifespan) {
  // The comet as a one-shot burst of 0.5 s.
  std::string text = withValue(readText(kData + "/Comet.plist"), "duration", "<real>0.5</real>");
  writeText(dir_ + "/Burst.plist", text);
  RefPtr<ParticleSystem> ps = ParticleSystem::create("Burst.plist");
  ASSERT_TRUE(ps->loaded());
  EXPECT_FLOAT_EQ(ps->duration(), 0.5f);
  // 15 frames lie well inside the 0.5 s burst. The next run adds 18, making 33 frames or 0.55 s,
  // just past its end.
  run(ps.get(), 0.25f);
  EXPECT_TRUE(ps->isActive());
  EXPECT_GT(ps->particleCount(), 0);
  run(ps.get(), 0.3f);
  EXPECT_FALSE(ps->isActive()) << "emission ends after the duration";
  EXPECT_GT(ps->particleCount(), 0) << "particles emitted late are still alive";
  // Mean lifespan plus its variance, about 2.37 s, is the longest any particle can live. Running
  // that long after emission has stopped must leave none.
  const float longest = 0.1974f + 2.1711f;
  int before = ps->particleCount();
  run(ps.get(), 0.05f);
  EXPECT_LE(ps->particleCount(), before) << "nothing new after the end";
  run(ps.get(), longest);
  EXPECT_EQ(ps->particleCount(), 0);
  EXPECT_FALSE(ps->isActive());
}

TEST_F(ParticleTest, RunsInASceneAndRemovesItselfWhenFinishedIfAsked) {
  std::string text = withValue(readText(kData + "/SpinningPeas.plist"), "duration", "<real>1</real>");
  text = withValue(text, "particleLifespan", "<real>0.5</real>");
  writeText(dir_ + "/Short.plist", text);
  RefPtr<Scene> scene = Scene::create();
  Director::instance().runScene(scene.get());
  Director::instance().stepLogic(1.f / 60);
  // Counted once the scene is up and running, so that the final comparison covers just the nodes
  // created by the particle system.
  long before = Node::liveCount();
  RefPtr<ParticleSystem> ps = ParticleSystem::create("Short.plist");
  ps->setAutoRemoveOnFinish(true);
  // After ps.reset() the scene holds the system alive, so this pointer is valid until the system
  // removes itself. It is not used after the last stepping loop for that reason.
  ParticleSystem* raw = ps.get();
  scene->addChild(raw);
  ps.reset();
  for (int i = 0; i < 30; ++i) Director::instance().stepLogic(1.f / 60);
  EXPECT_GT(raw->particleCount(), 0) << "the scheduler steps it";
  // Paused with its scene: nothing moves.
  scene->pause();
  int frozen = raw->particleCount();
  // A steady count alone could hide one death balanced by one birth, so the remaining life of the
  // first particle is compared too.
  float ttl = raw->particles().front().timeToLive;
  for (int i = 0; i < 30; ++i) Director::instance().stepLogic(1.f / 60);
  EXPECT_EQ(raw->particleCount(), frozen);
  EXPECT_FLOAT_EQ(raw->particles().front().timeToLive, ttl);
  scene->resume();
  // Half a second ran before the pause, which leaves 0.5 s of emission and up to 0.5 s of life.
  // Two seconds are ample for both.
  for (int i = 0; i < 120; ++i) Director::instance().stepLogic(1.f / 60);
  EXPECT_TRUE(scene->children().empty()) << "removed after duration and lifespans";
  // Shows that the system was destroyed and not just detached from the scene.
  EXPECT_EQ(Node::liveCount(), before);
}

TEST_F(ParticleTest, RadiusModeMovesFromTheStartRadiusToTheEndRadius) {
  std::string text = readText(kData + "/SpinningPeas.plist");
  text = withValue(text, "emitterType", "<real>1</real>");
  text = withValue(text, "maxRadius", "<real>100</real>");
  text = withValue(text, "minRadius", "<real>20</real>");
  text = withValue(text, "particleLifespan", "<real>4</real>");
  text = withValue(text, "rotatePerSecond", "<real>90</real>");
  // With no variance, every particle must turn at exactly the same rate, which the last check
  // relies on.
  text = withValue(text, "rotatePerSecondVariance", "<real>0</real>");
  writeText(dir_ + "/Orbit.plist", text);
  RefPtr<ParticleSystem> ps = ParticleSystem::create("Orbit.plist");
  ASSERT_EQ(ps->definition().emitterType, 1);
  // Shorter than the 4 s lifespan, so particles of many ages are alive at once and the radius is
  // checked along most of the path.
  run(ps.get(), 3);
  ASSERT_GT(ps->particleCount(), 0);
  for (const Particle& p : ps->particles()) {
    float age = 4 - p.timeToLive;
    // The radius falls in a straight line from 100 to 20 over the lifespan: 80 after 1 s, 60 after
    // 2 s.
    EXPECT_NEAR(p.pos.length(), 100 - 80 * age / 4, 0.5f);
    // The field holds radians a second despite its name: 90 degrees is stored as about 1.5708.
    EXPECT_NEAR(p.degreesPerSecond, 90 * 3.14159265f / 180, 1e-4);
  }
}

namespace {

// Draws nothing but keeps copies of the submitted quads and a log of the render target calls, so
// tests can check both geometry and call order.
struct Recorder : Renderer {
  // Reports itself as a drawing renderer, so the code under test takes the path that submits quads
  // and uses targets.
  bool draws() const override { return true; }
  void submit(Texture* tex, const Quad& q, BlendFunc blend) override { quads.push_back({tex, q, blend}); }
  bool createTarget(Texture* t, int w, int h) override {
    calls.push_back("create " + std::to_string(w) + "x" + std::to_string(h));
    // Non-zero placeholder handles, so the texture looks as if it had a real target. No graphics
    // call is made with them.
    t->glTexture = 5;
    t->glFramebuffer = 6;
    return true;
  }
  void beginTarget(Texture*, bool clear, Color4F c) override {
    // Writes the green channel in whole tenths, so a clear with green 0.5 is logged as "begin
    // clear 5".
    calls.push_back(clear ? "begin clear " + std::to_string(int(c.g * 10)) : "begin");
  }
  // The number is the total of quads recorded so far, not those of this target alone, so it shows
  // which submissions came before this end.
  void endTarget() override { calls.push_back("end after " + std::to_string(quads.size())); }
  std::vector<uint8_t> readTarget(Texture* t) override {
    // Four bytes a pixel, all with the same value: enough for a picture of the right size to be
    // written.
    std::vector<uint8_t> px(size_t(t->width) * size_t(t->height) * 4, 200);
    return px;
  }
  void releaseTexture(Texture*) override { calls.push_back("release"); }
  struct Sub { Texture* tex; Quad q; BlendFunc blend; };
  std::vector<Sub> quads;
  std::vector<std::string> calls;
};

// Corners 0 and 3 are diagonally opposite, so their midpoint is the centre even when the quad is
// turned.
Vec2 centre(const Quad& q) { return {(q.v[0].x + q.v[3].x) / 2, (q.v[0].y + q.v[3].y) / 2}; }

}  // namespace

TEST_F(ParticleTest, FreeParticlesStayWhereTheyWereEmittedGroupedOnesFollowTheEmitter) {
  // A system draws with its texture, so particle.png has to exist here. The header gives a size
  // that differs from the particle size checked below.
  writeText(dir_ + "/particle.png", pngHeader(16, 16));
  std::string text = readText(kData + "/SpinningPeas.plist");
  // With no speed and no spread in position, a particle stays exactly at its birthplace, so any
  // shift seen later comes from the position type.
  text = withValue(text, "speed", "<real>0</real>");
  text = withValue(text, "sourcePositionVariancex", "<real>0</real>");
  text = withValue(text, "sourcePositionVariancey", "<real>0</real>");
  writeText(dir_ + "/Still.plist", text);
  auto rec = std::make_unique<Recorder>();
  // Ownership moves to the director on the next line; this pointer keeps access to the recording.
  Recorder* r = rec.get();
  Director::instance().setRenderer(std::move(rec));
  struct Case { int type; Vec2 seenAfterMove; };
  // The emitter moves from x 100 to x 300 after the particle is born. Types 0 and 1 leave the
  // particle at 100, type 2 carries it along to 300.
  const Case cases[] = {{0, {100, 100}}, {1, {100, 100}}, {2, {300, 100}}};
  for (const Case& c : cases) {
    RefPtr<ParticleSystem> ps = ParticleSystem::create("Still.plist");
    ASSERT_NE(ps->texture(), nullptr);
    ps->setPositionType(c.type);
    ps->setPosition(100, 100);
    run(ps.get(), 1);
    ASSERT_EQ(ps->particleCount(), 1);
    ps->setPosition(300, 100);
    r->quads.clear();
    // An identity transform and full opacity mean the recorded corners are in the coordinates the
    // node was placed in.
    ps->visit(*r, Affine{}, 255);
    ASSERT_EQ(r->quads.size(), 1u) << c.type;
    Vec2 at = centre(r->quads[0].q);
    EXPECT_NEAR(at.x, c.seenAfterMove.x, 1e-3) << "position type " << c.type;
    EXPECT_NEAR(at.y, c.seenAfterMove.y, 1e-3) << "position type " << c.type;
    EXPECT_EQ(r->quads[0].blend, (BlendFunc{770, 771}));
    const Quad& q = r->quads[0].q;
    // Measures the length of a side, not its extent along x, because the particle is rotated. The
    // size comes from the definition and not from the 16-pixel texture.
    EXPECT_NEAR(std::hypot(q.v[1].x - q.v[0].x, q.v[1].y - q.v[0].y), 64, 0.01f) << "start size 64, turned";
  }
}

// ---------------------------------------------------------------- progress bar

TEST_F(ParticleTest, ProgressBarShowsItsShareGrowingFromTheMidpoint) {
  writeText(dir_ + "/bar.png", pngHeader(200, 40));
  // The rate says how far each axis follows the percentage: 0 keeps it full, 1 scales it. The
  // midpoint shares out the space left over: at 25 % of 200 the bar is 50 wide with 150 spare, so
  // a midpoint x of 1 starts it at 150 and 0 starts it at 0.
  struct Case { const char* name; Vec2 mid, rate; float pct; Rect want; };
  const Case cases[] = {
      {"left to right", {0, 0}, {1, 0}, 25, {0, 0, 50, 40}},
      {"right to left (the activity bar)", {1, 0}, {1, 0}, 25, {150, 0, 50, 40}},
      {"from the middle both ways", {0.5f, 0.5f}, {1, 1}, 50, {50, 10, 100, 20}},
      {"bottom up", {0, 0}, {0, 1}, 75, {0, 0, 200, 30}},
      {"empty", {0, 0}, {1, 0}, 0, {0, 0, 0, 40}},
      {"full", {1, 0}, {1, 0}, 100, {0, 0, 200, 40}},
      {"over full is full", {0, 0}, {1, 0}, 250, {0, 0, 200, 40}},
      {"below empty is empty", {0, 0}, {1, 0}, -10, {0, 0, 0, 40}},
  };
  for (const Case& c : cases) {
    RefPtr<ProgressBar> bar = ProgressBar::create("bar.png");
    bar->setType(ProgressType::Bar);
    bar->setMidpoint(c.mid);
    bar->setBarChangeRate(c.rate);
    bar->setPercentage(c.pct);
    // The node keeps the full size of its picture whatever the percentage, so layout does not
    // shift as the bar grows.
    EXPECT_EQ(bar->contentSize(), Size(200, 40));
    Rect v = bar->visibleRect();
    EXPECT_NEAR(v.minX(), c.want.minX(), 1e-3) << c.name;
    EXPECT_NEAR(v.minY(), c.want.minY(), 1e-3) << c.name;
    EXPECT_NEAR(v.size.width, c.want.size.width, 1e-3) << c.name;
    EXPECT_NEAR(v.size.height, c.want.size.height, 1e-3) << c.name;
  }
  RefPtr<ProgressBar> bar = ProgressBar::create("bar.png");
  // NaN fails every ordered comparison, so a plain clamp could let it through; the bar is expected
  // to read it as 0.
  bar->setPercentage(std::nanf(""));
  EXPECT_EQ(bar->percentage(), 0);
  bar->setPercentage(140);
  EXPECT_EQ(bar->percentage(), 100);
  EXPECT_EQ(bar->imageFile(), "bar.png");
  // A missing picture gives an empty bar of no size, and asking for its visible part must still
  // work.
  RefPtr<ProgressBar> none = ProgressBar::create("no_bar.png");
  none->setPercentage(50);
  EXPECT_EQ(none->contentSize(), Size(0, 0));
  EXPECT_EQ(none->visibleRect().size.width, 0);
}

TEST_F(ParticleTest, ProgressBarDrawsOnlyTheVisiblePartOfItsPicture) {
  writeText(dir_ + "/bar.png", pngHeader(200, 40));
  auto rec = std::make_unique<Recorder>();
  Recorder* r = rec.get();
  Director::instance().setRenderer(std::move(rec));
  RefPtr<ProgressBar> bar = ProgressBar::create("bar.png");
  bar->setType(ProgressType::Bar);
  bar->setMidpoint({1, 0});
  bar->setBarChangeRate({1, 0});
  // With the anchor in the bottom-left corner, the recorded corners equal positions inside the
  // picture.
  bar->setAnchor({0, 0});
  bar->setPercentage(0);
  bar->visit(*r, Affine{}, 255);
  EXPECT_TRUE(r->quads.empty()) << "nothing at 0 %";
  bar->setPercentage(25);
  bar->visit(*r, Affine{}, 255);
  ASSERT_EQ(r->quads.size(), 1u);
  const Quad& q = r->quads[0].q;
  EXPECT_NEAR(q.v[0].x, 150, 1e-3);
  EXPECT_NEAR(q.v[3].x, 200, 1e-3);
  EXPECT_NEAR(q.v[3].y, 40, 1e-3);
  // 150 / 200 = 0.75: the bar crops the picture and does not squeeze the whole of it into the
  // narrower quad.
  EXPECT_NEAR(q.v[0].u, 0.75f, 1e-5) << "the right quarter of the picture";
  EXPECT_NEAR(q.v[3].u, 1.f, 1e-5);
  // The texture's v coordinate runs down the picture, so the bottom corner has 1 and the top
  // corner 0.
  EXPECT_NEAR(q.v[0].v, 1.f, 1e-5);
  EXPECT_NEAR(q.v[3].v, 0.f, 1e-5);
  // A radial sweep of a quarter stays in the quarter clockwise from twelve o'clock.
  r->quads.clear();
  bar->setType(ProgressType::Radial);
  bar->setMidpoint({0.5f, 0.5f});
  bar->setPercentage(25);
  bar->visit(*r, Affine{}, 255);
  // A sweep may be built from several quads, so every corner is checked below. The loop would pass
  // on an empty recording, hence this guard.
  ASSERT_FALSE(r->quads.empty());
  for (const auto& s : r->quads)
    for (const Vertex& v : s.q.v) {
      // The sweep turns about the picture's centre, (100, 20), so the first quarter lies to the
      // right of it and above it.
      EXPECT_GE(v.x, 100 - 1e-3);
      EXPECT_GE(v.y, 20 - 1e-3);
    }
  // Reversed, the same quarter runs counter-clockwise: the top-left quarter, mirrored.
  r->quads.clear();
  EXPECT_FALSE(bar->reverseDirection());
  bar->setReverseDirection(true);
  bar->visit(*r, Affine{}, 255);
  ASSERT_FALSE(r->quads.empty());
  bool reachesLeftEdge = false;
  for (const auto& s : r->quads)
    for (const Vertex& v : s.q.v) {
      EXPECT_LE(v.x, 100 + 1e-3);
      EXPECT_GE(v.y, 20 - 1e-3);
      EXPECT_NEAR(v.u, v.x / 200, 1e-5) << "the picture is not mirrored, only the sweep";
      // The limits above would also hold for a sliver beside the centre. Reaching x 0 shows that
      // the sweep extends to the picture's edge.
      if (v.x < 1e-3) reachesLeftEdge = true;
    }
  EXPECT_TRUE(reachesLeftEdge);
}

// Frames are kept as names here and no file is touched, so this test does without the fixture.
TEST(AnimationTest, DurationIsFramesTimesDelay) {
  RefPtr<Animation> a = Animation::create();
  // With no frames yet, the length is 0 whatever the delay.
  EXPECT_FLOAT_EQ(a->duration(), 0);
  for (const char* f : {"LS_Fire_Fog_2.png", "LS_Fire_Fog_3.png", "LS_Fire_Fog_4.png"}) a->addFrame(f);
  a->setDelayPerUnit(0.1f);
  EXPECT_NEAR(a->duration(), 0.3f, 1e-6);
  EXPECT_EQ(a->frames()[1], "LS_Fire_Fog_3.png");
}

// ---------------------------------------------------------------- render texture

TEST_F(ParticleTest, RenderTextureWithoutADrawingRendererDoesNothingQuietly) {
  // Points at the private directory, so a picture saved by mistake would be noticed below and
  // cleaned up.
  Files::instance().setWritableDir(dir_);
  RefPtr<RenderTexture> rt = RenderTexture::create(64, 32);
  ASSERT_NE(rt->sprite(), nullptr);
  EXPECT_EQ(rt->width(), 64);
  EXPECT_EQ(rt->sprite()->contentSize(), Size(64, 32));
  // The canvas holds its rows bottom first, unlike a loaded picture, so the sprite showing it has
  // to be flipped.
  EXPECT_TRUE(rt->sprite()->flipY());
  RefPtr<Sprite> s = Sprite::create("anything.png");
  rt->beginWithClear(0, 0, 0, 0);
  rt->drawNode(s.get());
  rt->end();
  rt->end();  // a second end is harmless
  EXPECT_TRUE(rt->readPixels().empty());
  EXPECT_FALSE(rt->saveToFile("nail_pic.png"));
  EXPECT_FALSE(std::filesystem::exists(dir_ + "/nail_pic.png"));
}

TEST_F(ParticleTest, RenderTextureDrawsThroughTheRendererAndSavesIntoTheWritableDirectory) {
  writeText(dir_ + "/dot.png", pngHeader(4, 4));
  auto rec = std::make_unique<Recorder>();
  Recorder* r = rec.get();
  Director::instance().setRenderer(std::move(rec));
  Files::instance().setWritableDir(dir_);
  {
    // The block around this canvas ends its life before the last check, which looks for the
    // release of its target.
    RefPtr<RenderTexture> rt = RenderTexture::create(16, 8);
    RefPtr<Sprite> dot = Sprite::create("dot.png");
    rt->beginWithClear(0, 0.5f, 0, 1);
    rt->drawNode(dot.get());
    rt->end();
    rt->drawNode(dot.get());  // outside begin/end: wrapped in its own
    // The first pass clears and the second does not, so a single draw outside begin/end adds to
    // what is already on the canvas. The second end reports 2 because the recorder counts across
    // passes.
    EXPECT_EQ(r->calls, (std::vector<std::string>{"create 16x8", "begin clear 5", "end after 1", "begin",
                                                  "end after 2"}));
    EXPECT_EQ(rt->readPixels().size(), size_t(16 * 8 * 4));
    ASSERT_TRUE(rt->saveToFile("nail_pic.png"));
    int w = 0, h = 0;
    EXPECT_TRUE(readImageSize(dir_ + "/nail_pic.png", w, h));
    EXPECT_EQ(w, 16);
    EXPECT_EQ(h, 8);
    EXPECT_FALSE(std::filesystem::exists(dir_ + "/nail_pic.png.tmp"));
    // The canvas shows as its sprite, centred on the node.
    r->quads.clear();
    rt->setPosition(100, 100);
    rt->visit(*r, Affine{}, 255);
    ASSERT_EQ(r->quads.size(), 1u);
    EXPECT_EQ(r->quads[0].tex, rt->texture());
    // A 16 by 8 canvas centred on (100, 100) has its bottom-left corner at (92, 96).
    EXPECT_NEAR(r->quads[0].q.v[0].x, 92, 1e-3);
    EXPECT_NEAR(r->quads[0].q.v[0].y, 96, 1e-3);
    EXPECT_NEAR(r->quads[0].q.v[0].v, 0, 1e-6) << "bottom row of the canvas at the bottom";
    Files::instance().setWritableDir(dir_ + "/no/such/dir");
    EXPECT_FALSE(rt->saveToFile("nail_pic.png"));
    Files::instance().setWritableDir(dir_);

    // A disk that takes only part of the picture: the whole earlier picture stays, the failure
    // is logged and traced, and no temporary is left beside it.
    const std::string before = readText(dir_ + "/nail_pic.png");
    std::vector<std::string> traced;
    // Both sinks append to the same list, so the order of trace and log can be checked. They refer
    // to this local list, so they must be removed before it goes out of scope.
    setTraceSink([&](const TraceEvent& e) { traced.push_back(e.type() + "{" + e.fields() + "}"); });
    setLogSink([&](const std::string& line) { traced.push_back("log: " + line); });
    struct rlimit old {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    // By default this signal ends the process when a write passes the file size limit. It has to
    // be ignored before the limit is lowered, so that the write fails with an error instead.
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    // Lowers just the soft limit; the hard limit stays as it was, so the old value can be restored
    // without special rights.
    small.rlim_cur = 40;  // the PNG's signature and header fit, the rest does not
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    // The result is kept and checked later, because the limit applies to the whole process and a
    // failed assertion here would leave it in force.
    const bool saved = rt->saveToFile("nail_pic.png");
    ::setrlimit(RLIMIT_FSIZE, &old);
    // Put back after the limit is raised again; the other order would leave a moment when an
    // oversized write could end the process.
    std::signal(SIGXFSZ, oldHandler);
    setTraceSink(nullptr);
    setLogSink(nullptr);
    EXPECT_FALSE(saved);
    EXPECT_EQ(readText(dir_ + "/nail_pic.png"), before);
    const std::string where = dir_ + "/nail_pic.png";
    ASSERT_EQ(traced.size(), 2u);
    EXPECT_EQ(traced[0], "save{\"file\":\"" + where + "\",\"ok\":false}");
    // The text in brackets is the system's message for a write past the file size limit, so the
    // log gives the actual cause.
    EXPECT_EQ(traced[1], "log: " + where + " not saved (File too large); the earlier picture is kept");
    // Looks at the whole directory instead of one expected name, so a temporary file under any
    // name would be found.
    for (const auto& e : std::filesystem::directory_iterator(dir_))
      EXPECT_TRUE(e.path().filename() == "nail_pic.png" || e.path().filename() == "dot.png") << e.path();
  }
  // The director still owns the recorder here, so its log outlives the canvas. The release must be
  // the last call, made when the block above ended.
  EXPECT_EQ(r->calls.back(), "release") << "the canvas gives its target back";
}
