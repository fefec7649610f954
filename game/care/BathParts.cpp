/*
 * Runs the bathroom's three animated props: the foam and drops on the pet's body, the tap with its
 * shower, and the toilet with its lid, flies, flush and plunger. Each build call must come first,
 * since the later methods use the sprites it stores without checking them. Progress is kept in the
 * sprites themselves: a tag of -1 means not used yet and later values mark the steps done, while
 * opacity tells whether foam or drops are showing. Longer steps run as action sequences that call
 * back into the caller when a stage ends.
 */
#include "game/care/BathParts.h"

#include <algorithm>

#include "game/kit/Build.h"
#include "game/kit/Effects.h"

using namespace eng;

namespace {

// Positions in the body's own space, since the blobs become its children. A table shorter than
// kBlobs would still compile and leave the remaining blobs at (0, 0).
const Vec2 kFoamAt[care::BathFoam::kBlobs] = {
    {-52.83f, 364.82f}, {-2.83f, 374.47f},  {50.5f, 373.46f},   {90.5f, 366.69f},   {133.83f, 374.74f},
    {180.5f, 374.48f},  {192.17f, 339.3f},  {195.5f, 278.03f},  {207.17f, 219.63f}, {193.84f, 175.04f},
    {160.5f, 148.61f},  {123.83f, 130.61f}, {85.5f, 126.3f},    {45.5f, 113.75f},   {5.5f, 125.88f},
    {-26.17f, 148.82f}, {-71.17f, 165.41f}, {-96.17f, 204.47f}, {-102.83f, 257.97f}, {-89.5f, 302.74f},
    {-77.83f, 322.76f}, {-47.83f, 327.22f}, {-9.5f, 314.19f},   {17.17f, 316.36f},  {55.5f, 330.76f},
    {107.17f, 320.47f}, {147.17f, 317.11f}, {55.5f, 281.93f},   {38.83f, 240.96f},  {47.17f, 216.67f},
    {103.83f, 170.2f},  {143.83f, 181.8f},  {172.17f, 208.18f}, {-16.17f, 168.01f}, {-54.5f, 177.51f},
    {30.5f, 72.54f},    {72.17f, 70.82f},   {113.83f, 74.01f},  {147.17f, 87.83f},  {172.17f, 86.27f},
    {178.83f, 57.29f},  {152.17f, 45.18f},  {112.17f, 38.47f},  {78.83f, 35.67f},   {43.83f, 31.34f},
};

const Vec2 kDropAt[care::BathFoam::kDrops] = {
    {-26.5f, 357.87f}, {37.5f, 285.29f}, {87.5f, 346.71f}, {183.5f, 331.46f}, {171.5f, 173.52f}, {103.5f, 144.01f},
    {-28.5f, 144.77f}, {-84.5f, 191.57f}, {71.5f, 66.03f},  {135.5f, 32.83f},  {173.5f, 76.19f},  {33.5f, 33.22f},
};

// The plunger in the bowl never leaves this box.
constexpr float kPlungeMinX = 942, kPlungeMaxX = 1011, kPlungeMinY = 318, kPlungeMaxY = 362;

float unitRandom() { return float(double(random32()) / 4294967295.0); }

// The tag is the step the sprite must be at, so changing it is enough to make a sprite ignore
// further taps; the idle test also refuses taps while it is still moving.
bool readyAt(const Sprite* s, Vec2 p, int tag) {
  return care::under(s, p) && care::idle(s) && s->visible() && s->tag() == tag;
}

}  // namespace

namespace care {

// ---- foam and drops ----

void BathFoam::build(Node* body) {
  body_ = body;
  for (int i = 0; i < kBlobs; ++i) {
    auto f = Sprite::create("BTV_Foam.png");
    f->setScale(2);
    // Foam starts fully transparent rather than hidden, because scrub() and blobLit() read the
    // opacity to tell whether a blob is lit.
    f->setOpacity(0);
    f->setPosition(kFoamAt[i]);
    body->addChild(f.get(), 0);
    blobs_[i] = f.get();
  }
  for (int i = 0; i < kDrops; ++i) {
    auto d = Sprite::create("BTV_Face_Drops.png");
    d->setScale(2);
    d->setOpacity(0);
    d->setPosition(kDropAt[i]);
    body->addChild(d.get(), 0);
    drops_[i] = d.get();
    // The drops trickle all the time; they are seen only once they have opacity.
    float d1 = 1 + 0.5f * unitRandom();
    float d2 = 2 + 0.5f * unitRandom();
    // Each round restores scale 2 and moves back up the 20 points it fell, so the drops do not
    // drift down the body. Show and hide leave opacity alone, which lets rinse() and dry() control
    // it while this loop runs.
    d->runAction(act::repeatForever(act::sequence({act::show(), act::scaleTo(0, 2),
                                                   act::spawn({act::moveBy(d1, Vec2(0, -20)), act::scaleTo(d2, 0.15f)}),
                                                   act::hide(), act::moveBy(0, Vec2(0, 20))}))
                     .get());
  }
}

Vec2 BathFoam::blobAt(int i, const Node* layer) const {
  return layer->toNodeSpace(body_->toWorldSpace(blobs_[i]->position()));
}

// Tests in the layer's space, against a box of the blob's content size that leaves out its scale
// of 2: a 40 x 40 content size reaches 20 points each way from the centre. The first unlit blob in
// table order wins, and true means one was newly lit.
bool BathFoam::scrub(const Rect& sponge, const Node* layer) {
  for (Sprite* blob : blobs_) {
    Size s = blob->contentSize();
    Vec2 c = layer->toNodeSpace(body_->toWorldSpace(blob->position()));
    Rect r(c.x - s.width / 2, c.y - s.height / 2, s.width, s.height);
    if (!sponge.intersects(r) || blob->opacity() == 255) continue;
    lit_++;
    blob->setOpacity(255);
    return true;  // one blob a move
  }
  return false;
}

void BathFoam::rinse(float seconds) {
  for (Sprite* f : blobs_) f->runAction(act::fadeOut(seconds).get());
  for (Sprite* d : drops_) d->runAction(act::fadeIn(seconds).get());
}

// Takes 15 off per call, so full drops need 17 calls (255 / 15). The clamp covers a drop caught
// partway through its fade: 10 goes to 0, not -5.
void BathFoam::dry() {
  for (Sprite* d : drops_)
    if (d->opacity() != 0) d->setOpacity(std::max(0, d->opacity() - 15));
}

bool BathFoam::blobLit(int i) const { return blobs_[i]->opacity() == 255; }

int BathFoam::dropOpacity(int i) const { return drops_[i]->opacity(); }

// ---- the tap and the shower ----

void BathWater::buildTap(Node* layer) {
  tap_ = kit::addSprite(layer, "BTV_BathTub_Tap_1.png", Vec2(717, 346), 1, 2);
  tap_->setTag(-1);
}

void BathWater::buildShower(Node* layer) {
  shower_ = kit::addEffect(layer, "BTV_Shower_Particle.plist", Vec2(631, 465), false, 1, 2);
}

bool BathWater::tapReady(Vec2 p, int state) const { return readyAt(tap_, p, state); }

// The tag changes before the turn starts, so a second tap no longer matches the old state. Water
// and its looping sound begin only after the half-second turn. The returned id is the tap's
// squeak, not the loop, which soundId_ keeps for silence().
unsigned BathWater::open(std::function<void()> flowing) {
  tap_->setTag(1);
  unsigned id = Audio::instance().playEffect("water_tap.mp3");
  tap_->runAction(act::sequence({act::rotateBy(0.5f, 360), act::call([this, flowing = std::move(flowing)] {
                                   shower_->resetSystem();
                                   soundId_ = Audio::instance().playEffect("HV_shower.mp3", true);
                                   flowing();
                                 })})
                      .get());
  return id;
}

// The loop is cut at once, but the spray lasts until the handle has turned back: `stopped` runs
// after 0.5 seconds and `then` after 0.7.
unsigned BathWater::close(std::function<void()> stopped, std::function<void()> then) {
  unsigned id = Audio::instance().playEffect("water_tap.mp3");
  tap_->setTag(2);
  silence();
  tap_->runAction(act::sequence({act::rotateBy(0.5f, -360), act::call([this, stopped = std::move(stopped)] {
                                   shower_->stopSystem();
                                   stopped();
                                 }),
                                 act::delay(0.2f), act::call(std::move(then))})
                      .get());
  return id;
}

// Zero means no loop is playing, so repeated calls do nothing.
void BathWater::silence() {
  if (soundId_) Audio::instance().stopEffect(soundId_);
  soundId_ = 0;
}

// ---- the toilet ----

void BathToilet::build(Node* layer) {
  handle_ = kit::addSprite(layer, "BTV_Toilet_Flush_1.png", Vec2(911, 410));
  // The anchor puts the given position near the handle's top right corner; changing one means
  // adjusting the other.
  handle_->setAnchor(Vec2(0.9f, 0.9f));
  handle_->setTag(-1);
  back_ = kit::addSprite(layer, "BTV_Toilet_Back_1.png", Vec2(951, 329));
  open_ = kit::addSprite(layer, "BTV_Toilet_Open_1.png", Vec2(951, 329));
  open_->setVisible(false);
  dirt_ = kit::addSprite(layer, "BTV_Toilet_Dirt_1.png", Vec2(969, 361));
  dirt_->setVisible(false);
  const Vec2 flyAt[3] = {{948, 377}, {972, 395}, {993, 369}};
  for (int i = 0; i < 3; ++i) {
    flies_[i] = kit::addSprite(layer, "BTV_Fly_1.png", flyAt[i]);
    flies_[i]->setVisible(false);
  }
  water_ = kit::addEffect(layer, "FlushWater_Particls.plist", Vec2(978, 313), false, 1, 0);
  plunger_ = kit::addSprite(layer, "BTV_FlushTool_Thumb.png", Vec2(974, 332));
  plunger_->setVisible(false);
  plunger_->setTag(-1);
  front_ = kit::addSprite(layer, "BTV_Toilet_Front_1.png", Vec2(951, 329));
  close_ = kit::addSprite(layer, "BTV_Toilet_Close_1.png", Vec2(951, 329));
  close_->setTag(-1);
}

bool BathToilet::lidReady(Vec2 p) const { return readyAt(close_, p, -1); }

void BathToilet::openLid() {
  close_->setTag(1);
  close_->setVisible(false);
  open_->setVisible(true);
}

void BathToilet::soil() {
  dirt_->setVisible(true);
  Frame_Animation_WO_SOUND(dirt_, 0, 1, 5, "BTV_Toilet_Dirt_", -1, 0.2f);
  for (Sprite* f : flies_) {
    f->setVisible(true);
    f->runAction(
        act::repeatForever(act::sequence({act::moveBy(0.5f, Vec2(0, -10)), act::moveBy(0.5f, Vec2(0, 10))})).get());
    Frame_Animation_WO_SOUND(f, 0, 1, 2, "BTV_Fly_", -1, 0.2f);
  }
}

bool BathToilet::handleReady(Vec2 p) const { return readyAt(handle_, p, -1); }

// The dirt's two-second fade times the whole flush: `flushed` runs when it ends, just before the
// water stops, and `then` follows 0.2 seconds later.
void BathToilet::flush(std::function<void()> flushed, std::function<void()> then) {
  handle_->setTag(1);
  water_->resetSystem();
  handle_->runAction(act::sequence({act::moveBy(0.2f, Vec2(0, -10)), act::moveBy(0.2f, Vec2(0, 10))}).get());
  dirt_->runAction(act::sequence({act::fadeOut(2), act::call([this, flushed = std::move(flushed)] {
                                    flushed();
                                    water_->stopSystem();
                                  }),
                                  act::delay(0.2f), act::call(std::move(then))})
                       .get());
  for (Sprite* f : flies_) f->runAction(act::fadeOut(2).get());
}

// The plunger is still hidden here; its resting box serves as the drop target until plungerIn()
// changes the tag.
bool BathToilet::bowlTakes(const Rect& square) const {
  return square.intersects(plunger_->boundingBox()) && plunger_->tag() == -1;
}

void BathToilet::plungerIn() {
  plunger_->setTag(1);
  plunger_->setVisible(true);
}

// The plunger follows the finger but is held in the bowl: a finger at (1030, 300) puts it at
// (1011, 318). The result tests the finger's real position, so it turns false once the finger
// leaves the plunger's picture.
bool BathToilet::plungeTowards(Vec2 p) {
  Vec2 at = p;
  at.x = std::min(std::max(at.x, kPlungeMinX), kPlungeMaxX);
  at.y = std::min(std::max(at.y, kPlungeMinY), kPlungeMaxY);
  plunger_->setPosition(at);
  return under(plunger_, p) && plunger_->visible();
}

// Tag 2 rather than -1 keeps bowlTakes() false, so the bowl accepts the plunger once per build.
void BathToilet::plungerOut() {
  plunger_->setTag(2);
  plunger_->setVisible(false);
}

Vec2 BathToilet::dirtAt() const { return dirt_->position(); }

}  // namespace care
