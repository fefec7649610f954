// One limit on the memory that decoded pictures and sounds take together, while they are
// decoded and for as long as they are kept (on the GPU, in a cache, in the mixer). A small file
// can decode to a great deal; each alone may be within its own limit while all of them together
// are more than any device has. What does not fit is a missing picture or sound.
#pragma once
#include <cstddef>
#include <functional>
#include <mutex>

namespace eng {

class DecodedMemory {
 public:
  static DecodedMemory& instance();
  // Takes `bytes` of the budget; false, taking nothing, when they do not fit even after the
  // reclaimer (if any) has given back what it can.
  bool reserve(size_t bytes);
  void release(size_t bytes);
  size_t used() const;
  size_t limit() const;
  void setLimit(size_t bytes);
  // Asked to give back at least `bytes` (pictures kept that nothing shows) when a reserve
  // would not fit; nullptr for none. Called without the lock held, on the reserving thread.
  void setReclaimer(std::function<void(size_t bytes)> reclaim);

 private:
  DecodedMemory();
  mutable std::mutex m_;
  size_t used_ = 0;
  size_t limit_;
  std::function<void(size_t)> reclaim_;
  bool reclaiming_ = false;
};

// What a phone can give the game's pictures and sounds with room to spare, and several times
// what the game's scenes take at once.
constexpr size_t kDecodedMemoryLimit = size_t(768) << 20;

}  // namespace eng
