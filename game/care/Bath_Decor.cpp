// The bathroom's decor chooser: six pulsing points, a panel with two arrows and OK, eight
// styles a piece. Part of Bath_View; the choices the room and the washbasin show are written
// to the style globals.
#include <cstdio>
#include <string>

#include "game/app/Globals.h"
#include "game/care/Bath_View.h"
#include "game/kit/Build.h"
#include "game/kit/Effects.h"

using namespace eng;

namespace {

struct Piece {
  Vec2 point;
  float pointRotation;
  Vec2 panel;
  int* global;  // nullptr: the mirror's style is not kept
};

// 1 toilet, 2 washbasin, 3 mirror, 4 floor, 5 wall, 6 bathtub.
const Piece kPieceTable[Bath_View::kPieces] = {
    {{957, 189}, 20, {950, 158}, &STORE_TOILET},   {{119, 227}, 60, {95, 207}, &STORE_WASHBASIN},
    {{283, 471}, -120, {313, 490}, nullptr},       {{183, 98}, -145, {201, 124}, &STORE_FLOOR},
    {{567, 411}, -195, {557, 442}, &STORE_WALL},   {{669, 199}, -30, {682, 171}, &STORE_BATHTUB},
};

using kit::numbered;

void flash(Node* n) {
  n->setOpacity(255);
  n->runAction(act::sequence({act::fadeOut(0.1f), act::fadeIn(0.2f)}).get());
}

void squeeze(Node* n, float to) {
  n->setScale(1);
  n->runAction(act::sequence({act::scaleTo(0.1f, to), act::scaleTo(0.2f, 1)}).get());
}

}  // namespace

void Bath_View::buildDecor() {
  for (int i = 0; i < kPieces; ++i) {
    Sprite* p = kit::addSprite(this, "BTV_Points.png", kPieceTable[i].point, 1, i == 5 ? 2 : 0);
    p->setRotation(kPieceTable[i].pointRotation);
    p->setVisible(false);
    p->setTag(-1);
    Points[i] = p;
  }
  Panel = kit::addSprite(this, "BTV_UI_Panel.png", kit::kFar, 1, 2);
  Panel->setScale(1.8f);
  Panel->setVisible(false);
  Panel->setName("NOTDONE");
  auto button = [this](const char* file, Vec2 at) {
    auto b = Sprite::create(file);
    b->setPosition(at);
    Panel->addChild(b.get());
    Scale_In_out(b.get(), 0, -1);
    return b.get();
  };
  panelLeft = button("BTV_UI_Left.png", Vec2(16, 24.5f));
  panelOk = button("BTV_UI_OKBTN.png", Vec2(70, 24.5f));
  panelRight = button("BTV_UI_Right.png", Vec2(123, 24.5f));
}

void Bath_View::Enter_Effect() {
  for (int i = 0; i < kPieces; ++i) {
    Sprite* p = Points[i];
    p->runAction(act::sequence({act::delay(0.24f * float(i)),
                                act::call([] { Audio::instance().playEffect("Tool_Exit.mp3"); }), act::show()})
                     .get());
    Scale_In_out(p, 0, -1);
  }
}

void Bath_View::Hide_Point_Action() {
  for (Sprite* p : Points) p->setVisible(false);
  Panel->setVisible(false);
  Panel->setPosition(kit::kFar);
}

void Bath_View::Show_Point_Action() {
  if (Finished_) return;  // the finale hides them for good
  for (Sprite* p : Points) p->setVisible(true);
}

bool Bath_View::restyleBusy() const {
  for (Node* n : {static_cast<Node*>(Washbasin), static_cast<Node*>(Mirror), static_cast<Node*>(Wall),
                  static_cast<Node*>(Floor), static_cast<Node*>(bathTubBack), static_cast<Node*>(toiletBack)})
    if (n && n->numberOfRunningActions() > 0) return true;
  return false;
}

void Bath_View::decorTouch(Vec2 p) {
  if (!Panel->visible()) {
    for (int i = 0; i < kPieces; ++i) {
      Sprite* point = Points[i];
      if (!point->visible() || !On(point, p)) continue;
      point->setTag(1);
      point->stopAllActions();
      Tap_Sound1();
      currentItem = i + 1;
      Panel->setPosition(kPieceTable[i].panel);
      Panel->setVisible(true);
      bool allOpened = true;
      for (Sprite* q : Points) allOpened = allOpened && q->tag() == 1;
      if (allOpened && Panel->name() == "NOTDONE") {
        Panel->setName("DONE");
        walkIn();
      }
      // The panel opened under this finger; its buttons answer the next touch.
      return;
    }
    return;
  }
  if (!Idle(Panel)) return;
  Vec2 local = Panel->toNodeSpace(toWorldSpace(p));
  int& style = itemStyle[currentItem - 1];
  int* global = kPieceTable[currentItem - 1].global;
  if (On(panelRight, local)) {
    Tap_Sound1();
    style = style == 8 ? 1 : style + 1;
    if (global) *global = style;
    Restyle();
  } else if (On(panelLeft, local)) {
    Tap_Sound1();
    style = style == 1 ? 8 : style - 1;
    if (global) *global = style;
    Restyle();
  } else if (On(panelOk, local)) {
    Tap_Sound1();
    Panel->setVisible(false);
    Panel->setPosition(kit::kFar);
  }
}

void Bath_View::applyStyle(int piece, int s) {
  switch (piece) {
    case 1:
      toiletBack->setImage(numbered("BTV_Toilet_Back_%d.png", s));
      toiletFront->setImage(numbered("BTV_Toilet_Front_%d.png", s));
      toiletOpen->setImage(numbered("BTV_Toilet_Open_%d.png", s));
      toiletClose->setImage(numbered("BTV_Toilet_Close_%d.png", s));
      flushHandle->setImage(numbered("BTV_Toilet_Flush_%d.png", s));
      break;
    case 2: Washbasin->setImage(numbered("BTV_Washbasin_%d.png", s)); break;
    case 3: Mirror->setImage(numbered("BTV_Mirror_%d.png", s)); break;
    case 4: Floor->setImage(numbered("BTV_Floor_%d.png", s)); break;
    case 5: Wall->setImage(numbered("BTV_Wall_%d.png", s)); break;
    case 6:
      // Two of the tubs have their tap and shower elsewhere.
      if (s == 7) {
        Tap->setPosition(752, 299);
        Shower->setPosition(663, 416);
      } else if (s == 8) {
        Tap->setPosition(734, 312);
        Shower->setPosition(648, 428);
      } else {
        Tap->setPosition(717, 346);
        Shower->setPosition(631, 465);
      }
      bathTubBack->setImage(numbered("BTV_BathTub_Back_%d.png", s));
      bathTubFront->setImage(numbered("BTV_BathTub_Front_%d.png", s));
      Tap->setImage(numbered("BTV_BathTub_Tap_%d.png", s));
      break;
    default: break;
  }
}

void Bath_View::Restyle() {
  const int piece = currentItem;
  applyStyle(piece, itemStyle[piece - 1]);
  switch (piece) {
    case 1:
      for (Node* n : {toiletBack, toiletFront, toiletOpen, toiletClose, flushHandle}) flash(n);
      Tool_Done_Particle(toiletFront->position());
      break;
    case 2:
      squeeze(Washbasin, 0.9f);
      Tool_Done_Particle(Washbasin->position());
      break;
    case 3:
      flash(Mirror);
      Tool_Done_Particle(Mirror->position());
      break;
    case 4:
      squeeze(Floor, 1.1f);
      Tool_Done_Particle(Floor->position());
      break;
    case 5:
      squeeze(Wall, 1.1f);
      Tool_Done_Particle(Wall->position());
      break;
    case 6:
      for (Node* n : {bathTubBack, bathTubFront, Tap}) flash(n);
      Tool_Done_Particle(bathTubFront->position());
      break;
    default: break;
  }
}
