#include "game/room/CatCarry.h"

#include "game/kit/Effects.h"
#include "game/room/LevelScreen.h"
#include "game/room/Room_Build.h"

using namespace eng;

namespace room {

void CatCarry::build(Node* layer) {
  hitTimer_ = addSprite(layer, "", Vec2());
  hitTimer_->setVisible(false);
}

void CatCarry::touch(Button* body, TouchPhase phase) {
  // A carry that began always ends: by its finger, or when a flow takes the cat (a second
  // finger on furniture), which puts it back into the content without a drop.
  if (phase != TouchPhase::Began && !carried_) return;
  if (phase == TouchPhase::Began && room_.catRig.body->tag() != kIdle) return;
  switch (phase) {
    case TouchPhase::Began: began(body); break;
    case TouchPhase::Moved: moved(body); break;
    case TouchPhase::Ended:
    case TouchPhase::Canceled: ended(body); break;
  }
}

void CatCarry::began(Button* body) {
  carried_ = true;
  autoScroll_ = false;
  room_.liftToLayer(room_.catRig.body, room_.toLayer(body->touchBeganPosition()) + Vec2(0, 100));
  // At most one hit sound in 4 s, however often the cat is picked up.
  if (hitTimer_->numberOfRunningActions() == 0) {
    CatHit_SFX();
    hitTimer_->runAction(act::delay(4.0f).get());
  }
}

void CatCarry::moved(Button* body) {
  Node* cat = room_.catRig.body;
  room_.roomScroll->stopDragScroll();
  const float before = cat->position().y;
  Vec2 p = room_.toLayer(body->touchMovePosition()) + Vec2(0, 100);
  logf("%0.02f", body->touchMovePosition().y);
  if (p.y > 380) p.y = 380;
  cat->setPosition(p);
  float s = cat->scaleX();
  if (p.y > before && s > 0.4f) s -= 0.005f;
  else if (p.y < before && s < 0.5f) s += 0.005f;
  cat->setScale(s);
  const bool wasAuto = room_.roomScroll->isAutoScrolling();
  room_.edgeScroll(cat->boundingBox());
  if (!wasAuto && room_.roomScroll->isAutoScrolling()) autoScroll_ = true;
}

void CatCarry::ended(Button* body) {
  carried_ = false;
  room_.scrollEnable();
  room_.roomScroll->stopAutoScroll();
  const Vec2 last = room_.toLayer(body->touchEndPosition());
  backToContent(Vec2(last.x - room_.contentOffset.x, room_.catRig.body->position().y));
  // Let go behind an open board, the cat lands on the floor: no drop target starts a
  // sequence under the board.
  if (autoScroll_ || room_.boardOpen()) toFloor();
  else drop();
  autoScroll_ = false;
}

void CatCarry::release() {
  if (!carried_) return;
  carried_ = false;
  autoScroll_ = false;
  room_.roomScroll->stopAutoScroll();
  backToContent(Vec2(room_.catRig.body->position().x - room_.contentOffset.x, 102));
  room_.catRig.body->setScale(0.5f);
}

void CatCarry::backToContent(Vec2 at) {
  Node* cat = room_.catRig.body;
  RefPtr<Node> keep(cat);
  cat->removeFromParent(false);
  cat->setPosition(at);
  room_.roomContent->addChild(cat, 2);
  Character_Expression(room_.catRig, 2);
}

void CatCarry::toFloor() {
  Node* cat = room_.catRig.body;
  cat->runAction(act::moveTo(0.5f, Vec2(cat->position().x, 102)).get());
  cat->setScale(0.5f);
}

void CatCarry::drop() {
  LevelScreen& r = room_;
  struct Target {
    Node* zone;
    Node* furniture;
    int wish;  // its spot; 8 is the sleep on the sofa
    bool sound;
  };
  const Target targets[] = {
      {r.bathTubFront, r.bathTubFront, 1, true}, {r.dressupDrop, r.dressupCupboard, 5, true},
      {r.makeupDrop, r.makeupTable, 4, false},   {r.nailArtDrop, r.nailArtTable, 6, false},
      {r.dentistDrop, r.dentistDoor, 7, false},  {r.ovenDrop, r.kitchenOven, 2, false},
      {r.jugFront, r.jugFront, 3, false},        {r.gameDrop, r.gameMachine, 9, false},
      {r.sofaDrop, r.orangeSofa, 8, false},
  };
  Node* cat = r.catRig.body;
  const Rect box = cat->boundingBox();
  for (const Target& t : targets) {
    if (!box.intersects(t.zone->boundingBox()) || t.furniture->tag() != kIdle) continue;
    if (t.wish == 8) {
      r.sofaSleep();
      return;
    }
    if (t.wish == 1) logf("BathView....");
    if (t.sound) r.Tap_Sound();
    cat->setPosition(r.wishes().wishFor(t.wish)->spot);
    return;
  }
  toFloor();
}

}  // namespace room
