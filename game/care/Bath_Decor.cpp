// The bathroom's decor chooser (BathDecor.h).
#include <cstdio>
#include <string>

#include "game/app/Globals.h"
#include "game/care/BathDecor.h"
#include "game/care/BathParts.h"
#include "game/care/Bath_View.h"
#include "game/kit/Build.h"
#include "game/kit/Effects.h"

using namespace eng;

namespace {

// One row for each piece of furniture. `point` and `pointRotation` place the marker the child
// taps, `panel` is where the chooser opens for it, and `global` is where the chosen style is
// written. The row order is a rule: row index + 1 is the piece number that applyStyle and restyle
// switch on.
struct Piece {
  Vec2 point;
  float pointRotation;
  Vec2 panel;
  int* global;  // nullptr: the mirror's style is not kept
};

// 1 toilet, 2 washbasin, 3 mirror, 4 floor, 5 wall, 6 bathtub.
const Piece kPieceTable[care::BathDecor::kPieces] = {
    {{957, 189}, 20, {950, 158}, &STORE_TOILET},   {{119, 227}, 60, {95, 207}, &STORE_WASHBASIN},
    {{283, 471}, -120, {313, 490}, nullptr},       {{183, 98}, -145, {201, 124}, &STORE_FLOOR},
    {{567, 411}, -195, {557, 442}, &STORE_WALL},   {{669, 199}, -30, {682, 171}, &STORE_BATHTUB},
};

using kit::numbered;

// Blinks a node: out in 0.1 s and back in 0.2 s. The opacity is set to full first, so a blink that
// was cut short does not leave the next one starting half faded.
void flash(Node* n) {
  n->setOpacity(255);
  n->runAction(act::sequence({act::fadeOut(0.1f), act::fadeIn(0.2f)}).get());
}

// Shrinks the node when `to` is below 1 and swells it when above, then returns it to 1. It suits
// only nodes whose resting scale is 1, since that is where it leaves them.
void squeeze(Node* n, float to) {
  n->setScale(1);
  n->runAction(act::sequence({act::scaleTo(0.1f, to), act::scaleTo(0.2f, 1)}).get());
}

}  // namespace

namespace care {

// Must run before dress(), which puts on whatever is in styles_. A stored value outside 1..8 is
// read as 1, so 0 or 9 both give style 1; the global itself is left as it was. The mirror has no
// global and starts at 1.
void BathDecor::loadStyles() {
  for (int i = 0; i < kPieces; ++i) {
    int s = kPieceTable[i].global ? *kPieceTable[i].global : 1;
    styles_[i] = s < 1 || s > 8 ? 1 : s;
  }
}

// Everything starts hidden: the points wait for popIn and the panel for a tap on a point. A
// point's tag of -1 means it has not been opened yet.
void BathDecor::build(Node* layer) {
  for (int i = 0; i < kPieces; ++i) {
    Sprite* p = kit::addSprite(layer, "BTV_Points.png", kPieceTable[i].point, 1, i == 5 ? 2 : 0);
    p->setRotation(kPieceTable[i].pointRotation);
    p->setVisible(false);
    p->setTag(-1);
    points_[i] = p;
  }
  panel_ = kit::addSprite(layer, "BTV_UI_Panel.png", kit::kFar, 1, 2);
  panel_->setScale(1.8f);
  panel_->setVisible(false);
  // The panel's name serves as a one-time flag: touch() changes it when the last unopened point is
  // opened, so the pet is sent in once.
  panel_->setName("NOTDONE");
  // The buttons are children of the panel, so their positions are in its own unscaled space and
  // they move and scale with it.
  auto button = [this](const char* file, Vec2 at) {
    auto b = Sprite::create(file);
    b->setPosition(at);
    panel_->addChild(b.get());
    Scale_In_out(b.get(), 0, -1);
    return b.get();
  };
  left_ = button("BTV_UI_Left.png", Vec2(16, 24.5f));
  ok_ = button("BTV_UI_OKBTN.png", Vec2(70, 24.5f));
  right_ = button("BTV_UI_Right.png", Vec2(123, 24.5f));
}

// Keeps the furniture's nodes for later restyles and puts on the six current styles without any
// flash or squeeze.
void BathDecor::dress(const BathFurniture& furniture) {
  furniture_ = furniture;
  for (int piece = 1; piece <= kPieces; ++piece) applyStyle(piece, styles_[piece - 1]);
}

// The points appear one by one, 0.24 s apart, each with its own sound: the first at once, the
// sixth after 5 x 0.24 = 1.2 s.
void BathDecor::popIn() {
  for (int i = 0; i < kPieces; ++i) {
    Sprite* p = points_[i];
    p->runAction(act::sequence({act::delay(0.24f * float(i)),
                                act::call([] { Audio::instance().playEffect("Tool_Exit.mp3"); }), act::show()})
                     .get());
    Scale_In_out(p, 0, -1);
  }
}

// Besides hiding the panel this moves it away from the furniture; touch() then goes back to
// testing the points.
void BathDecor::closePanel() {
  panel_->setVisible(false);
  panel_->setPosition(kit::kFar);
}

void BathDecor::hide() {
  for (Sprite* p : points_) p->setVisible(false);
  closePanel();
}

void BathDecor::show() {
  if (finished_) return;  // the finale hides them for good
  for (Sprite* p : points_) p->setVisible(true);
}

void BathDecor::pointOverTub() {
  if (points_[5]->zOrder() != 2) points_[5]->setZOrder(2);
}

// The toilet's back stands for all its parts and the tub's back for its front and tap, as
// restyle() flashes each group together for the same time. Any other action on a listed node
// counts too, such as the washbasin's wait after its scene is opened. Nodes not set are skipped.
bool BathDecor::restyling() const {
  const BathFurniture& f = furniture_;
  for (const Node* n : {f.washbasin, f.mirror, f.wall, f.floor, f.tubBack, f.toiletBack})
    if (n && n->numberOfRunningActions() > 0) return true;
  return false;
}

// Works in two modes. With the panel hidden, a tap on a visible point opens the panel for that
// piece; with it shown, only the panel's three buttons answer and the points are ignored.
void BathDecor::touch(Vec2 p) {
  if (!panel_->visible()) {
    for (int i = 0; i < kPieces; ++i) {
      Sprite* point = points_[i];
      if (!point->visible() || !under(point, p)) continue;
      // The tag stays 1 from now on, so opening the same point again adds nothing towards the six
      // that bring the pet in.
      point->setTag(1);
      point->stopAllActions();
      bath_.Tap_Sound1();
      current_ = i + 1;
      panel_->setPosition(kPieceTable[i].panel);
      panel_->setVisible(true);
      bool allOpened = true;
      for (Sprite* q : points_) allOpened = allOpened && q->tag() == 1;
      if (allOpened && panel_->name() == "NOTDONE") {
        panel_->setName("DONE");
        bath_.walkIn();
      }
      // The panel opened under this finger; its buttons answer the next touch.
      return;
    }
    return;
  }
  if (panel_->numberOfRunningActions() > 0) return;
  // The buttons lie in the panel's space, which is moved and scaled by 1.8, so the finger goes
  // through world space into it before the tests.
  Vec2 local = panel_->toNodeSpace(bath_.toWorldSpace(p));
  int& style = styles_[current_ - 1];
  int* global = kPieceTable[current_ - 1].global;
  if (under(right_, local)) {
    bath_.Tap_Sound1();
    // The styles form a ring: right from 8 gives 1, left from 1 gives 8. `style` is a reference,
    // so this changes styles_ itself, and restyle() reads the new value from there.
    style = style == 8 ? 1 : style + 1;
    if (global) *global = style;
    restyle();
  } else if (under(left_, local)) {
    bath_.Tap_Sound1();
    style = style == 1 ? 8 : style - 1;
    if (global) *global = style;
    restyle();
  } else if (under(ok_, local)) {
    bath_.Tap_Sound1();
    closePanel();
  }
}

// Only swaps pictures, with no animation, so it serves both the first dressing and restyle(). `s`
// must be 1..8, as it becomes part of the file name; an unknown piece changes nothing.
void BathDecor::applyStyle(int piece, int s) {
  const BathFurniture& f = furniture_;
  switch (piece) {
    case 1:
      f.toiletBack->setImage(numbered("BTV_Toilet_Back_%d.png", s));
      f.toiletFront->setImage(numbered("BTV_Toilet_Front_%d.png", s));
      f.toiletOpen->setImage(numbered("BTV_Toilet_Open_%d.png", s));
      f.toiletClose->setImage(numbered("BTV_Toilet_Close_%d.png", s));
      f.flushHandle->setImage(numbered("BTV_Toilet_Flush_%d.png", s));
      break;
    case 2: f.washbasin->setImage(numbered("BTV_Washbasin_%d.png", s)); break;
    case 3: f.mirror->setImage(numbered("BTV_Mirror_%d.png", s)); break;
    case 4: f.floor->setImage(numbered("BTV_Floor_%d.png", s)); break;
    case 5: f.wall->setImage(numbered("BTV_Wall_%d.png", s)); break;
    case 6:
      // Two of the tubs have their tap and shower elsewhere.
      if (s == 7) {
        f.tap->setPosition(752, 299);
        f.shower->setPosition(663, 416);
      } else if (s == 8) {
        f.tap->setPosition(734, 312);
        f.shower->setPosition(648, 428);
      } else {
        // Set for the other tubs as well, because the tub before may have been 7 or 8 and have
        // moved the tap and shower.
        f.tap->setPosition(717, 346);
        f.shower->setPosition(631, 465);
      }
      f.tubBack->setImage(numbered("BTV_BathTub_Back_%d.png", s));
      f.tubFront->setImage(numbered("BTV_BathTub_Front_%d.png", s));
      f.tap->setImage(numbered("BTV_BathTub_Tap_%d.png", s));
      break;
    default: break;
  }
}

// Acts on current_, which touch() sets when a point is opened: first the new picture, then an
// animation and particles at the piece's place.
void BathDecor::restyle() {
  const int piece = current_;
  const BathFurniture& f = furniture_;
  applyStyle(piece, styles_[piece - 1]);
  switch (piece) {
    case 1:
      for (Node* n : {f.toiletBack, f.toiletFront, f.toiletOpen, f.toiletClose, f.flushHandle}) flash(n);
      bath_.Tool_Done_Particle(f.toiletFront->position());
      break;
    case 2:
      squeeze(f.washbasin, 0.9f);
      bath_.Tool_Done_Particle(f.washbasin->position());
      break;
    case 3:
      flash(f.mirror);
      bath_.Tool_Done_Particle(f.mirror->position());
      break;
    case 4:
      squeeze(f.floor, 1.1f);
      bath_.Tool_Done_Particle(f.floor->position());
      break;
    case 5:
      squeeze(f.wall, 1.1f);
      bath_.Tool_Done_Particle(f.wall->position());
      break;
    case 6:
      for (Node* n : {f.tubBack, f.tubFront, f.tap}) flash(n);
      bath_.Tool_Done_Particle(f.tubFront->position());
      break;
    default: break;
  }
}

// These queries take piece numbers 1..6, not array indexes, and do not check the range.
Vec2 BathDecor::pointAt(int piece) const { return points_[piece - 1]->position(); }
bool BathDecor::pointShown(int piece) const { return points_[piece - 1]->visible(); }
bool BathDecor::panelShown() const { return panel_->visible(); }
// Button places are given in world space, unlike pointAt(), which returns the point's own position
// in its parent.
Vec2 BathDecor::okAt() const { return panel_->toWorldSpace(ok_->position()); }
Vec2 BathDecor::rightAt() const { return panel_->toWorldSpace(right_->position()); }
Vec2 BathDecor::leftAt() const { return panel_->toWorldSpace(left_->position()); }

}  // namespace care
