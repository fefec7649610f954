// The cat's wishes and the thought bubble that shows them: the nine wishes (where each leads,
// the furniture it keeps busy, where the cat stands for it), the order drawn when the room shows,
// and the bubble riding on the cat's body, whose name is its state ("OPEN" or "CLOSE"). A part
// of the room: it owns the bubble node and the draw; the room runs the wishes' sequences.
#pragma once
#include <functional>
#include <vector>

#include "engine/Engine.h"

namespace room {

class WishBubble {
 public:
  struct Wish {
    int number;
    eng::Button* furniture;  // marked busy while the wish runs
    int level;               // the Selected_Level it leads to; 0 for none
    bool curtain;            // fulfilled behind the night curtain
    eng::Vec2 spot;          // where the cat stands, in the content
    int scroll;              // the curtain's scroll position, percent
  };

  // Adds the bubble to the cat's body (closed, at scale 1.5); a tap on it calls `onTap` with
  // the touch's phase.
  void build(eng::Node* catBody, std::function<void(eng::TouchPhase)> onTap);
  // The wish table; every wish's furniture and the bubble start idle.
  void setWishes(std::vector<Wish> table);
  const Wish* wishFor(int wish) const;

  // ---- the draw ----
  // Forgets the drawn order and puts the cursor before its first position.
  void clear();
  void generateRandom(int count);
  int getNum(std::vector<int>& candidates);
  // The order drawn (every number once).
  const std::vector<int>& drawn() const { return list_; }
  // The wish at the cursor (0 before the order is drawn).
  int currentWish() const;
  // Puts `wish` at the cursor: a tap on the open bubble grants it (its picture stays as it is
  // until the bubble next opens). For checks that need one wish whatever the second drew.
  void setCurrentWish(int wish);

  // ---- the bubble ----
  const eng::Button* node() const { return bubble_; }
  bool isOpen() const;
  // Open, idle: its tap grants the wish it shows.
  bool takesTap() const;
  // Opens on the next wish of the order or closes, by its name.
  void toggle();
  // A wish granted at the furniture or by a drop: the bubble toggles now (unless the wish
  // closes it later itself) and stays busy until it next opens.
  void grantElsewhere(bool toggleNow);

 private:
  eng::Button* bubble_ = nullptr;
  std::vector<Wish> wishes_;
  std::vector<int> list_;
  int cursor_ = 0;
};

}  // namespace room
