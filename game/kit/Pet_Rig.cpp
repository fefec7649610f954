#include "game/kit/Pet_Rig.h"

#include <cstdio>

#include "game/app/Globals.h"

using namespace eng;

namespace {

// The walk and the breath repeat "until stopped": the all-ones unsigned count.
constexpr unsigned kUntilStopped = 4294967295u;

// One row of the figure's part table. Positions are in the parent's space.
struct PartRow {
  const char* suffix;
  Vec2 cat, puppy;
  Vec2 catAnchor{0.5f, 0.5f}, puppyAnchor{0.5f, 0.5f};
  int z;
};

const PartRow kFace{"Face_With_Ear.png", {42.5f, 90}, {42.5f, 90}, {0.45f, 0}, {0.45f, 0}, 0};
const PartRow kWhite{"WhitePart.png", {162.1f, 146}, {163.6f, 170.58f}, {0.5f, 0.5f}, {0.5f, 0.5f}, -1};
const PartRow kEyeball{"Eyeball.png", {161.1f, 144}, {161.6f, 172.98f}, {0.5f, 0.5f}, {0.5f, 0.5f}, -1};
const PartRow kEyelash{"Eyelash_1.png", {160.1f, 141}, {165.6f, 168.27f}, {0.5f, 0.5f}, {0.5f, 0.5f}, 0};
const PartRow kEyeblink{"Eyeblink.png", {163.1f, 149}, {165.6f, 178.81f}, {0.5f, 0.5f}, {0.5f, 0.5f}, 0};
const PartRow kEyebro{"Eyebro_1.png", {160.1f, 138}, {167.6f, 161.2f}, {0.5f, 0.5f}, {0.5f, 0.5f}, 0};
const PartRow kMouth{"Mouth_Open.png", {161.1f, 76}, {161.1f, 76}, {0.5f, 0.5f}, {0.5f, 0.5f}, 0};
const PartRow kLegBack1{"Leg_Back_1.png", {53.83f, 81.23f}, {53.83f, 81.23f}, {0.5f, 1}, {0.5f, 1}, -1};
const PartRow kLegBack2{"Leg_Back_2.png", {142.17f, 80.9f}, {142.17f, 80.9f}, {0.5f, 1}, {0.5f, 1}, -1};
const PartRow kLegFront1{"Leg_Front_1.png", {102.17f, 62.3f}, {102.17f, 62.3f}, {0.5f, 1}, {0.5f, 1}, 0};
const PartRow kLegFront2{"Leg_Front_2.png", {188.83f, 70.72f}, {188.83f, 70.72f}, {0.5f, 1}, {0.5f, 1}, 0};
const PartRow kTail{"Tail.png", {185.5f, 89}, {209, 90.81f}, {0, 0.25f}, {0.05f, 0.8f}, -1};
const PartRow kDirt{"Dirt.png", {97.17f, 91.51f}, {97.17f, 91.51f}, {0.5f, 0.5f}, {0.5f, 0.5f}, 0};

Sprite* addPart(const Pet_Rig& rig, Node* parent, const PartRow& row) {
  bool cat = rig.character != 2;
  auto s = Sprite::create(rig.prefix + row.suffix);
  s->setPosition(cat ? row.cat : row.puppy);
  s->setAnchor(cat ? row.catAnchor : row.puppyAnchor);
  parent->addChild(s.get(), row.z);
  return s.get();
}

void build(Pet_Rig& rig, Node* layer, const Pet_Rig_Style& style, int character) {
  rig = Pet_Rig{};
  rig.character = character;
  rig.prefix = character == 2 ? style.puppyPrefix : style.catPrefix;
  rig.layer = layer;

  if (style.bodyIsButton) {
    auto b = Button::create(style.buttonBodyFile);
    b->setPressZoom(0);
    rig.Body = b.get();
    rig.Body_Button = b.get();
    layer->addChild(b.get(), style.bodyZ);
  } else {
    auto s = Sprite::create(rig.prefix + "Body_With_Hair.png");
    rig.Body = s.get();
    layer->addChild(s.get(), style.bodyZ);
  }
  rig.Body->setScale(style.bodyScale);
  rig.Body->setPosition(style.bodyPos);

  // Creation order decides drawing order between siblings of equal z.
  rig.Face = addPart(rig, rig.Body, kFace);
  rig.WhitePart = addPart(rig, rig.Face, kWhite);
  if (style.eyeball) rig.Eyeball = addPart(rig, rig.Face, kEyeball);
  if (style.eyelash) rig.Eyelash = addPart(rig, rig.Face, kEyelash);
  rig.Eyeblink = addPart(rig, rig.Face, kEyeblink);
  rig.Eyeblink->setVisible(false);
  if (style.eyebrow) rig.Eyebro = addPart(rig, rig.Face, kEyebro);
  rig.Mouth = addPart(rig, rig.Face, kMouth);
  if (style.legs) {
    rig.Leg_Back_1 = addPart(rig, rig.Body, kLegBack1);
    rig.Leg_Back_2 = addPart(rig, rig.Body, kLegBack2);
    rig.Leg_Front_1 = addPart(rig, rig.Body, kLegFront1);
    rig.Leg_Front_2 = addPart(rig, rig.Body, kLegFront2);
  }
  if (style.tail) rig.Tail = addPart(rig, rig.Body, kTail);
  if (style.dirt) rig.Dirt = addPart(rig, rig.Body, kDirt);

  if (style.addExtras) style.addExtras(rig);
  if (style.startIdle) Character_Expression(rig, 2);
}

ActionPtr legSwing() {
  return act::repeat(act::sequence({act::rotateTo(0.5f, 20), act::rotateTo(0.5f, 0)}), kUntilStopped);
}

void runOn(Node* n, const ActionPtr& a) {
  if (n) n->runAction(a.get());
}

void stopOn(Node* n) {
  if (n) n->stopAllActions();
}

void stillLegs(Pet_Rig& rig) {
  for (Sprite* leg : {rig.Leg_Back_1, rig.Leg_Back_2, rig.Leg_Front_1, rig.Leg_Front_2}) {
    if (!leg) continue;
    leg->stopAllActions();
    leg->setRotation(0);
  }
}

std::string playNumbered(const char* pattern, unsigned number) {
  char file[64];
  std::snprintf(file, sizeof file, pattern, number);
  Audio::instance().playEffect(file, false, 1, 0, 1);
  return file;
}

void eyeFollow(Pet_Rig& rig, const Touch& touch, const Eye_Box& box) {
  Sprite* eye = rig.Eyeball;
  if (!eye || eye->numberOfRunningActions() > 0) return;
  Vec2 p = eye->position() + touch.delta();
  if (p.x <= box.xMin) p.x = box.xMin;
  if (p.x >= box.xMax) p.x = box.xMax;
  if (p.y <= box.yMin) p.y = box.yMin;
  if (p.y >= box.yMax) p.y = box.yMax;
  eye->setPosition(p);
}

}  // namespace

Pet_Rig_Style Bath_Rig_Style() { return Pet_Rig_Style{}; }

void Create_Charcter(Pet_Rig& rig, Node* layer, const Pet_Rig_Style& style) { build(rig, layer, style, 1); }
void Create_Charcter1(Pet_Rig& rig, Node* layer, const Pet_Rig_Style& style) { build(rig, layer, style, 2); }

void Create_Selected_Charcter(Pet_Rig& rig, Node* layer, const Pet_Rig_Style& style) {
  if (SEL_CHAR == 2)
    Create_Charcter1(rig, layer, style);
  else
    Create_Charcter(rig, layer, style);
}

void Character_Expression(Pet_Rig& rig, int number) {
  switch (number) {
    case 1: {
      stopOn(rig.Body);  // the legs' own swings are left running
      runOn(rig.Leg_Front_1, legSwing());
      runOn(rig.Leg_Front_2, legSwing());
      // Half a second later the back legs start, so front and back alternate.
      Sprite* b1 = rig.Leg_Back_1;
      Sprite* b2 = rig.Leg_Back_2;
      if (rig.layer)
        rig.layer->runAction(act::sequence({act::delay(0.5f), act::call([b1, b2] {
                                              runOn(b1, legSwing());
                                              runOn(b2, legSwing());
                                            })})
                                 .get());
      break;
    }
    case 2: {
      stopOn(rig.Eyeblink);
      stopOn(rig.Eyelash);
      runOn(rig.Eyeblink, act::repeatForever(act::sequence(
                              {act::delay(2), act::show(), act::delay(0.25f), act::hide()})));
      runOn(rig.Eyelash, act::repeatForever(act::sequence(
                             {act::delay(2), act::hide(), act::delay(0.25f), act::show()})));
      // Restarted, not added to: every put-down and wake calls this again, and a second wag
      // and talk beside the first would pile up over a long play.
      stopOn(rig.Tail);
      stopOn(rig.Mouth);
      runOn(rig.Tail, act::repeatForever(act::sequence({act::rotateTo(0.5f, 10), act::rotateTo(0.5f, 0)})));
      if (Sprite* mouth = rig.Mouth) {
        const char* closed = SEL_CHAR == 2 ? "PDRSV_Mouth_Close.png" : "CDRSV_Mouth_Close.png";
        const char* open = SEL_CHAR == 2 ? "PDRSV_Mouth_Open.png" : "CDRSV_Mouth_Open.png";
        mouth->runAction(act::repeat(act::sequence({act::delay(2), act::call([mouth, closed] { mouth->setImage(closed); }),
                                                    act::delay(2), act::call([mouth, open] { mouth->setImage(open); })}),
                                     kUntilStopped)
                             .get());
      }
      break;
    }
    case 3:
      stillLegs(rig);
      runOn(rig.Body, act::repeat(act::sequence({act::scaleTo(2, 0.5f, 0.48f), act::scaleTo(2, 0.5f)}), kUntilStopped));
      break;
    case 4:
      stillLegs(rig);
      stopOn(rig.Eyeblink);
      stopOn(rig.Eyelash);
      if (rig.Eyelash) rig.Eyelash->setVisible(false);
      if (rig.Eyeblink) rig.Eyeblink->setVisible(true);
      stopOn(rig.Body);
      break;
    default:
      break;
  }
}

std::string CatHit_SFX() { return playNumbered("Cat_Expression_hitt%u.mp3", random32() % 3 + 1); }
std::string CatMeow_SFX() { return playNumbered("Cat_Expression_meow%u.mp3", (random32() & 3u) + 1); }
std::string CatPurr_SFX() { return playNumbered("Cat_Expression_purreow%u.mp3", (random32() & 1u) + 1); }

const Eye_Box& Cat_Eye_Box() {
  static const Eye_Box box{754, 819, 942, 1024, {781.33f, 975.84f}};
  return box;
}

const Eye_Box& Puppy_Eye_Box() {
  static const Eye_Box box{768, 825, 1072, 1178, {798.5f, 1115.34f}};
  return box;
}

void Eye_Rotation(Pet_Rig& rig, const Touch& touch) { eyeFollow(rig, touch, Cat_Eye_Box()); }
void Eye_Rotation1(Pet_Rig& rig, const Touch& touch) { eyeFollow(rig, touch, Puppy_Eye_Box()); }

void Eye_Rest(Pet_Rig& rig) {
  if (rig.Eyeball) rig.Eyeball->setPosition(rig.character == 2 ? Puppy_Eye_Box().rest : Cat_Eye_Box().rest);
}
