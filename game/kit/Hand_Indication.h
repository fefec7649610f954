// The guidance marks: a pointing hand, two pulsing rings and a bouncing arrow.
// A hidden mark is invisible and parked at (10000, 10000); marks are never removed.
#pragma once
#include "engine/Engine.h"

class Hand_Indication : public eng::Layer {
 public:
  static eng::RefPtr<Hand_Indication> create();
  Hand_Indication();
  const char* className() const override { return "Hand_Indication"; }

  void HideHand();
  void HideRound1();
  void HideRound2();
  void HideArrow1();
  // Every mark at once: the hand, both rings and the arrow.
  void hideAll();

  // `repeat` is unsigned: the -1 that scenes pass means until hidden.
  void TowWayMove(eng::Vec2 a, eng::Vec2 b, int rot, float delay, float scale, unsigned repeat);
  void TwoMove(eng::Vec2 a, eng::Vec2 b, eng::Vec2 c, int rot, float delay, float scale, unsigned repeat);
  void TapEffect(eng::Vec2 p, float delay, float scale, unsigned repeat, int rot);
  void OneWayMove(eng::Vec2 a, eng::Vec2 b, int rot, float delay, float scale, unsigned repeat);
  void FourMove(eng::Vec2 a, eng::Vec2 b, eng::Vec2 c, eng::Vec2 d, int rot, float delay, float scale,
                unsigned repeat);
  void SixMove(eng::Vec2 a, eng::Vec2 b, eng::Vec2 c, eng::Vec2 d, eng::Vec2 e, eng::Vec2 f, int rot, float delay,
               float scale, unsigned repeat);
  void Blink(eng::Vec2 p, int rot, float delay, float scale, unsigned repeat);
  void Arrow1Indi(eng::Vec2 p, float delay, float scale, float rot, unsigned repeat, bool sideways);
  void Round1Indi1(eng::Vec2 p, float delay, float scale, unsigned repeat);
  void Round1Indi2(eng::Vec2 p, float delay, unsigned repeat);

  eng::Sprite* handSprite = nullptr;
  eng::Sprite* round1 = nullptr;
  eng::Sprite* round2 = nullptr;
  eng::Sprite* arrow1 = nullptr;
};
