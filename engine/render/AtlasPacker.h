// Blocks placed on a square atlas page bottom-up along its skyline (the top edge of what is
// placed, column by column), each where it rises least (the leftmost of equals), so short
// blocks fill in beside tall ones. A freed block's space is taken again once the skyline has
// no room: by the smallest freed space a block fits in, the rest split off for later ones; or
// exactly where a block lay before, while that space is still free.
#pragma once
#include <memory>

namespace eng {

class AtlasPacker {
 public:
  explicit AtlasPacker(int size = 0);
  ~AtlasPacker();
  AtlasPacker(AtlasPacker&&) noexcept;
  AtlasPacker& operator=(AtlasPacker&&) noexcept;
  int size() const { return size_; }
  // Where a w x h block goes, taking it there; false (and nothing taken) when it does not fit.
  // On the skyline, or else in a freed space.
  bool place(int w, int h, int& x, int& y);
  bool placeOnSkyline(int w, int h, int& x, int& y);
  bool placeInFreed(int w, int h, int& x, int& y);
  // Takes the block at (x, y) when it lies within one freed space; false (nothing taken)
  // otherwise.
  bool take(int x, int y, int w, int h);
  // Whether placeOnSkyline, placeInFreed and take would succeed, taking nothing.
  bool fitsOnSkyline(int w, int h) const;
  bool fitsInFreed(int w, int h) const;
  bool canTake(int x, int y, int w, int h) const;
  // Gives back the space of a block placed at (x, y); freed spaces that meet along a whole
  // side join.
  void release(int x, int y, int w, int h);
  // The area of the freed spaces not taken again.
  long long freeArea() const;

 private:
  struct State;
  int size_;
  std::unique_ptr<State> state_;
};

}  // namespace eng
