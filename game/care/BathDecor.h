// The bathroom's decor chooser: six pulsing points, a panel with two arrows and OK, eight
// styles a piece. A part of Bath_View: it owns its points, its panel and the styles, and
// restyles the furniture the bath hands it; the choices the room and the washbasin show are
// written to the style globals.
#pragma once
#include "engine/Engine.h"

class Bath_View;

namespace care {

// The bath's pieces of furniture the chooser restyles (the bath owns them).
struct BathFurniture {
  eng::Sprite* toiletBack = nullptr;
  eng::Sprite* toiletFront = nullptr;
  eng::Sprite* toiletOpen = nullptr;
  eng::Sprite* toiletClose = nullptr;
  eng::Sprite* flushHandle = nullptr;
  eng::Sprite* washbasin = nullptr;
  eng::Sprite* mirror = nullptr;
  eng::Sprite* floor = nullptr;
  eng::Sprite* wall = nullptr;
  eng::Sprite* tubBack = nullptr;
  eng::Sprite* tubFront = nullptr;
  eng::Sprite* tap = nullptr;
  eng::ParticleSystem* shower = nullptr;
};

class BathDecor {
 public:
  static constexpr int kPieces = 6;

  explicit BathDecor(Bath_View& bath) : bath_(bath) {}
  // The pieces open in the styles the bathroom was left in (all 1 on a first visit).
  void loadStyles();
  // Adds the points and the panel to the bath's layer.
  void build(eng::Node* layer);
  // Puts every piece of `furniture` in its current style (they are built in style 1).
  void dress(const BathFurniture& furniture);

  // The points pop in one by one and pulse.
  void popIn();
  // Hides the points and the panel; the panel goes far away.
  void hide();
  // Shows the points again (not the panel), until finish() hides them for good.
  void show();
  void finish() { finished_ = true; }
  // A finger went down at p (the bath's layer space): opens a point or presses a panel button.
  void touch(eng::Vec2 p);
  // A piece is flashing its new style: the bath ignores touches meanwhile.
  bool restyling() const;
  // Point 6 lies on the tub: it goes back in front of it when the pet sits in the water.
  void pointOverTub();

  // ---- queries ----
  eng::Vec2 pointAt(int piece) const;  // 1..6, in the layer's space
  bool pointShown(int piece) const;
  bool panelShown() const;
  eng::Vec2 okAt() const;  // the panel's buttons in world space
  eng::Vec2 rightAt() const;
  eng::Vec2 leftAt() const;
  int style(int piece) const { return styles_[piece - 1]; }

 private:
  void applyStyle(int piece, int style);
  void restyle();
  void closePanel();

  Bath_View& bath_;
  BathFurniture furniture_;
  eng::Sprite* points_[kPieces] = {};
  eng::Sprite* panel_ = nullptr;
  eng::Sprite* left_ = nullptr;
  eng::Sprite* ok_ = nullptr;
  eng::Sprite* right_ = nullptr;
  int current_ = 1;  // the piece whose point was tapped last
  int styles_[kPieces] = {1, 1, 1, 1, 1, 1};
  bool finished_ = false;
};

}  // namespace care
