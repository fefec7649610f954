// Blocks placed on a square atlas page bottom-up along its skyline (the top edge of what is
// placed, column by column), each where it rises least (the leftmost of equals), so short
// blocks fill in beside tall ones. A freed block's place is not reused: a page goes when its
// last picture does.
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
  bool place(int w, int h, int& x, int& y);

 private:
  struct State;
  int size_;
  std::unique_ptr<State> state_;
};

}  // namespace eng
