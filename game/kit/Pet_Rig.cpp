/*
 * Assembles a cat or puppy from a table of parts and animates it through numbered expressions.
 * build() resets the PetRig, makes the body, then walks the table, hanging each part on its parent
 * and storing it in the field its role names. The expressions, the blink and the eye code work
 * through those fields and pass over a part that is null, so a smaller table needs no special
 * handling. PetRig holds plain pointers, so it can be used only while the figure's nodes exist.
 */
#include "game/kit/Pet_Rig.h"

#include <algorithm>
#include <cstdio>

#include "game/app/Globals.h"

using namespace eng;

namespace {

// The walk and the breath repeat "until stopped": the all-ones unsigned count.
constexpr unsigned kUntilStopped = 4294967295u;

// A row carries both pets' placement: character 2 takes the puppy's values and any other number
// the cat's.
Sprite* addPart(const PetRig& rig, Node* parent, const RigPart& row) {
  bool cat = rig.character != 2;
  auto s = Sprite::create(rig.prefix + row.suffix);
  s->setPosition(cat ? row.cat : row.puppy);
  s->setAnchor(cat ? row.catAnchor : row.puppyAnchor);
  if (row.hidden) s->setVisible(false);
  parent->addChild(s.get(), row.z);
  return s.get();
}

// Gives the address of the field, so that build() can fill it. Null sends the part to otherParts,
// which is also where a new role ends up until it has a case here.
Sprite** slotOf(PetRig& rig, RigRole role) {
  switch (role) {
    case RigRole::Face: return &rig.face;
    case RigRole::WhitePart: return &rig.whitePart;
    case RigRole::Eyeball: return &rig.eyeball;
    case RigRole::Eyelash: return &rig.eyelash;
    case RigRole::Eyeblink: return &rig.eyeblink;
    case RigRole::Eyebro: return &rig.eyebro;
    case RigRole::Mouth: return &rig.mouth;
    case RigRole::Leg_Back_1: return &rig.Leg_Back_1;
    case RigRole::Leg_Back_2: return &rig.Leg_Back_2;
    case RigRole::Leg_Front_1: return &rig.Leg_Front_1;
    case RigRole::Leg_Front_2: return &rig.Leg_Front_2;
    case RigRole::Tail: return &rig.tail;
    case RigRole::Dirt: return &rig.dirt;
    case RigRole::Other: break;
  }
  return nullptr;
}

void build(PetRig& rig, Node* layer, const PetRigStyle& style, int character) {
  // Clears the pointers and otherParts of an earlier figure; the nodes themselves are not removed
  // from their layer here.
  rig = PetRig{};
  rig.character = character;
  rig.prefix = character == 2 ? style.puppyPrefix : style.catPrefix;
  rig.layer = layer;
  rig.blinkDelay = style.blinkDelay;
  rig.blinkClosed = style.blinkClosed;

  if (style.bodyIsButton) {
    // The button's file name is used as it is, without the pet's prefix, so it does not change
    // with the character.
    auto b = Button::create(style.buttonBodyFile);
    b->setPressZoom(0);
    rig.body = b.get();
    rig.bodyButton = b.get();
    layer->addChild(b.get(), style.bodyZ);
  } else {
    auto s = Sprite::create(rig.prefix + style.bodySuffix);
    rig.body = s.get();
    layer->addChild(s.get(), style.bodyZ);
  }
  rig.body->setScale(style.bodyScale);
  rig.body->setPosition(style.bodyPos);

  for (const RigPart& row : style.parts) {
    // rig.face is filled by this same loop, so the Face row must come before the rows that hang on
    // it; a face part met earlier finds null and is skipped.
    Node* parent = row.parent == RigParent::Layer  ? layer
                   : row.parent == RigParent::Face ? static_cast<Node*>(rig.face)
                                                    : rig.body;
    if (!parent) continue;  // a face part in a table without a face
    Sprite* part = addPart(rig, parent, row);
    // If two rows share a role, both are drawn but the field keeps the later one, and only that
    // one is animated.
    if (Sprite** slot = slotOf(rig, row.role))
      *slot = part;
    else
      rig.otherParts.push_back(part);
  }

  if (style.addExtras) style.addExtras(rig);
  if (style.startIdle) Character_Expression(rig, 2);
}

// Made anew at each call, so every leg runs an action of its own. A swing goes to 20 degrees and
// back to 0 in 1 s.
ActionPtr legSwing() {
  return act::repeat(act::sequence({act::rotateTo(0.5f, 20), act::rotateTo(0.5f, 0)}), kUntilStopped);
}

void runOn(Node* n, const ActionPtr& a) {
  if (n) n->runAction(a.get());
}

void stopOn(Node* n) {
  if (n) n->stopAllActions();
}

// The body also runs the scene's own steps (a wish's sequence, a walk): an expression stops
// only what an expression started there, which carries this tag.
constexpr int kRigBodyTag = 0x5249;

void runOnBody(PetRig& rig, const ActionPtr& a) {
  if (!rig.body) return;
  a->setTag(kRigBodyTag);
  rig.body->runAction(a.get());
}

// Several actions can carry the tag, so the search goes on until none is found.
void stopOnBody(PetRig& rig) {
  if (!rig.body) return;
  while (rig.body->actionByTag(kRigBodyTag)) rig.body->stopActionByTag(kRigBodyTag);
}

// The rotation is reset because a leg stopped in mid-swing would stay tilted, anywhere up to 20
// degrees.
void stillLegs(PetRig& rig) {
  for (Sprite* leg : {rig.Leg_Back_1, rig.Leg_Back_2, rig.Leg_Front_1, rig.Leg_Front_2}) {
    if (!leg) continue;
    leg->stopAllActions();
    leg->setRotation(0);
  }
}

// The pattern must hold exactly one %u, and a name longer than 63 characters would be cut.
std::string playNumbered(const char* pattern, unsigned number) {
  char file[64];
  std::snprintf(file, sizeof file, pattern, number);
  Audio::instance().playEffect(file, false, 1, 0, 1);
  return file;
}

void eyeFollow(PetRig& rig, const Touch& touch, const EyeBox& box) {
  Sprite* eye = rig.eyeball;
  // While an action drives the eyeball the finger is ignored, so the two do not fight over its
  // position.
  if (!eye || eye->numberOfRunningActions() > 0) return;
  // Adds the finger's movement, then clamps to the box. From the cat's rest point (781.33, 975.84)
  // a movement of (50, 10) gives x 831.33, held at 819, and y 985.84, which is inside. The excess
  // is not remembered, so moving back takes effect at once.
  Vec2 p = eye->position() + touch.delta();
  if (p.x <= box.xMin) p.x = box.xMin;
  if (p.x >= box.xMax) p.x = box.xMax;
  if (p.y <= box.yMin) p.y = box.yMin;
  if (p.y >= box.yMax) p.y = box.yMax;
  eye->setPosition(p);
}

}  // namespace

const std::vector<RigPart>& fullRigParts() {
  using R = RigRole;
  using P = RigParent;
  // Face comes first because the six rows after it hang on it. Each row gives the cat's position,
  // then the puppy's, then the anchors in the same order, centred if omitted. The legs are
  // anchored at y = 1, so they turn about that end. Eyeball follows WhitePart at the same z and so
  // is drawn over it.
  static const std::vector<RigPart> table = {
      {R::Face, "Face_With_Ear.png", P::Body, 0, {42.5f, 90}, {42.5f, 90}, {0.45f, 0}, {0.45f, 0}},
      {R::WhitePart, "WhitePart.png", P::Face, -1, {162.1f, 146}, {163.6f, 170.58f}},
      {R::Eyeball, "Eyeball.png", P::Face, -1, {161.1f, 144}, {161.6f, 172.98f}},
      {R::Eyelash, "Eyelash_1.png", P::Face, 0, {160.1f, 141}, {165.6f, 168.27f}},
      {R::Eyeblink, "Eyeblink.png", P::Face, 0, {163.1f, 149}, {165.6f, 178.81f}, {0.5f, 0.5f}, {0.5f, 0.5f}, true},
      {R::Eyebro, "Eyebro_1.png", P::Face, 0, {160.1f, 138}, {167.6f, 161.2f}},
      {R::Mouth, "Mouth_Open.png", P::Face, 0, {161.1f, 76}, {161.1f, 76}},
      {R::Leg_Back_1, "Leg_Back_1.png", P::Body, -1, {53.83f, 81.23f}, {53.83f, 81.23f}, {0.5f, 1}, {0.5f, 1}},
      {R::Leg_Back_2, "Leg_Back_2.png", P::Body, -1, {142.17f, 80.9f}, {142.17f, 80.9f}, {0.5f, 1}, {0.5f, 1}},
      {R::Leg_Front_1, "Leg_Front_1.png", P::Body, 0, {102.17f, 62.3f}, {102.17f, 62.3f}, {0.5f, 1}, {0.5f, 1}},
      {R::Leg_Front_2, "Leg_Front_2.png", P::Body, 0, {188.83f, 70.72f}, {188.83f, 70.72f}, {0.5f, 1}, {0.5f, 1}},
      {R::Tail, "Tail.png", P::Body, -1, {185.5f, 89}, {209, 90.81f}, {0, 0.25f}, {0.05f, 0.8f}},
      {R::Dirt, "Dirt.png", P::Body, 0, {97.17f, 91.51f}, {97.17f, 91.51f}},
  };
  return table;
}

// The remaining rows keep their order, so a face still precedes its parts. Dropping Face itself
// makes build() skip the rows that hang on it.
std::vector<RigPart> rigPartsWithout(const std::vector<RigPart>& parts, std::initializer_list<RigRole> roles) {
  std::vector<RigPart> out;
  for (const RigPart& p : parts)
    if (std::find(roles.begin(), roles.end(), p.role) == roles.end()) out.push_back(p);
  return out;
}

PetRigStyle bathRigStyle() { return PetRigStyle{}; }

void Create_Charcter(PetRig& rig, Node* layer, const PetRigStyle& style) { build(rig, layer, style, 1); }
void Create_Charcter1(PetRig& rig, Node* layer, const PetRigStyle& style) { build(rig, layer, style, 2); }

void createSelectedCharacter(PetRig& rig, Node* layer, const PetRigStyle& style) {
  // Any value other than 2 builds the cat.
  if (SEL_CHAR == 2)
    Create_Charcter1(rig, layer, style);
  else
    Create_Charcter(rig, layer, style);
}

// An expression changes only its own parts and does not undo the others. 1 and 2 can run together,
// as walking uses the legs and idling the eyes, tail and mouth. Swinging legs are stopped only by
// 3 and 4, and 4 leaves the tail and mouth as they were.
void Character_Expression(PetRig& rig, int number) {
  switch (number) {
    case 1: {
      stopOnBody(rig);  // the legs' own swings are left running
      runOn(rig.Leg_Front_1, legSwing());
      runOn(rig.Leg_Front_2, legSwing());
      // Half a second later the back legs start, so front and back alternate.
      Sprite* b1 = rig.Leg_Back_1;
      Sprite* b2 = rig.Leg_Back_2;
      // Half a second is half a swing: the front legs reach 20 degrees as the back ones set off.
      // The callback holds the leg pointers, not the rig, so the legs must still exist when the
      // wait ends.
      if (rig.layer)
        rig.layer->runAction(act::sequence({act::delay(0.5f), act::call([b1, b2] {
                                              runOn(b1, legSwing());
                                              runOn(b2, legSwing());
                                            })})
                                 .get());
      break;
    }
    case 2: {
      startBlink(rig);
      // Restarted, not added to: every put-down and wake calls this again, and a second wag
      // and talk beside the first would pile up over a long play.
      stopOn(rig.tail);
      stopOn(rig.mouth);
      runOn(rig.tail, act::repeatForever(act::sequence({act::rotateTo(0.5f, 10), act::rotateTo(0.5f, 0)})));
      if (Sprite* mouth = rig.mouth) {
        // String literals, so the callbacks can keep the bare pointers for as long as they repeat.
        const char* closed = SEL_CHAR == 2 ? "PDRSV_Mouth_Close.png" : "CDRSV_Mouth_Close.png";
        const char* open = SEL_CHAR == 2 ? "PDRSV_Mouth_Open.png" : "CDRSV_Mouth_Open.png";
        // The mouth keeps its present picture for 2 s, then is closed for 2 s and open for 2 s, in
        // a 4 s cycle.
        mouth->runAction(act::repeat(act::sequence({act::delay(2), act::call([mouth, closed] { mouth->setImage(closed); }),
                                                    act::delay(2), act::call([mouth, open] { mouth->setImage(open); })}),
                                     kUntilStopped)
                             .get());
      }
      break;
    }
    case 3:
      stillLegs(rig);
      // The breath uses fixed figures that fit the default bodyScale of 0.5: the height sinks to
      // 0.48 and returns, 4 s in all. A body built at another scale would be drawn to 0.5.
      runOnBody(rig, act::repeat(act::sequence({act::scaleTo(2, 0.5f, 0.48f), act::scaleTo(2, 0.5f)}), kUntilStopped));
      break;
    case 4:
      stillLegs(rig);
      // The blink loops must stop before the eyes are shut below, or their next show and hide
      // steps would open them again.
      stopOn(rig.eyeblink);
      stopOn(rig.eyelash);
      if (rig.eyelash) rig.eyelash->setVisible(false);
      if (rig.eyeblink) rig.eyeblink->setVisible(true);
      stopOnBody(rig);
      break;
    default:
      break;
  }
}

// Two loops with equal delays and opposite steps swap the lash and the shut eye, so both are
// stopped and restarted together to stay in step. Nothing changes until the first delay ends:
// after expression 4, with the default times, the eyes open 2 + 0.25 = 2.25 s later.
void startBlink(PetRig& rig) {
  stopOn(rig.eyeblink);
  stopOn(rig.eyelash);
  const float open = rig.blinkDelay, shut = rig.blinkClosed;
  runOn(rig.eyeblink, act::repeatForever(act::sequence({act::delay(open), act::show(), act::delay(shut), act::hide()})));
  runOn(rig.eyelash, act::repeatForever(act::sequence({act::delay(open), act::hide(), act::delay(shut), act::show()})));
}

// The remainder plus 1 picks file 1 to 3: a random 7 gives 7 % 3 + 1 = 2.
std::string CatHit_SFX() { return playNumbered("Cat_Expression_hitt%u.mp3", random32() % 3 + 1); }
// The mask keeps the low two bits, for files 1 to 4: a random 7 gives 3 + 1 = 4. The purr below
// keeps one bit, for files 1 and 2.
std::string CatMeow_SFX() { return playNumbered("Cat_Expression_meow%u.mp3", (random32() & 3u) + 1); }
std::string catPurrSfx() { return playNumbered("Cat_Expression_purreow%u.mp3", (random32() & 1u) + 1); }

const EyeBox& catEyeBox() {
  // Both x limits come before the y limits, then the rest point. That point should lie inside the
  // box, or the first touch after eyeRest would make the eye jump to an edge.
  static const EyeBox box{754, 819, 942, 1024, {781.33f, 975.84f}};
  return box;
}

const EyeBox& puppyEyeBox() {
  static const EyeBox box{768, 825, 1072, 1178, {798.5f, 1115.34f}};
  return box;
}

// The box is fixed by the function called, not by rig.character, so the caller must choose the one
// for its pet; eyeRest chooses by itself.
void Eye_Rotation(PetRig& rig, const Touch& touch) { eyeFollow(rig, touch, catEyeBox()); }
void Eye_Rotation1(PetRig& rig, const Touch& touch) { eyeFollow(rig, touch, puppyEyeBox()); }

void eyeRest(PetRig& rig) {
  if (rig.eyeball) rig.eyeball->setPosition(rig.character == 2 ? puppyEyeBox().rest : catEyeBox().rest);
}
