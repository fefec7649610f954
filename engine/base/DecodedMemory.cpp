/*
 * Keeps a mutex-guarded count of decoded bytes against a limit; it allocates nothing itself.
 * Callers pair each successful reserve with a release of the same size.
 */
#include "engine/base/DecodedMemory.h"

namespace eng {

DecodedMemory& DecodedMemory::instance() {
  static DecodedMemory* m = new DecodedMemory();  // never destroyed: textures release into it at exit
  return *m;
}

DecodedMemory::DecodedMemory() : limit_(kDecodedMemoryLimit) {}

bool DecodedMemory::reserve(size_t bytes) {
  std::function<void(size_t)> reclaim;
  {
    std::lock_guard<std::mutex> lock(m_);
    // Subtracting from the limit, rather than adding to used_, cannot overflow for a huge request.
    if (bytes <= limit_ && used_ <= limit_ - bytes) {
      used_ += bytes;
      return true;
    }
    // While one reclaim runs, other reserves that do not fit fail at once, including any made by
    // the reclaimer itself.
    if (!reclaim_ || reclaiming_ || bytes > limit_) return false;
    reclaim = reclaim_;
    reclaiming_ = true;
  }
  // What it gives back is released through release(), so the lock is not held meanwhile.
  reclaim(bytes);
  std::lock_guard<std::mutex> lock(m_);
  reclaiming_ = false;
  // Checked afresh, since other threads may have reserved meanwhile.
  if (used_ > limit_ - bytes) return false;
  used_ += bytes;
  return true;
}

void DecodedMemory::release(size_t bytes) {
  std::lock_guard<std::mutex> lock(m_);
  // Stops at 0, as an unsigned count would wrap to a huge value.
  used_ = bytes > used_ ? 0 : used_ - bytes;
}

size_t DecodedMemory::used() const {
  std::lock_guard<std::mutex> lock(m_);
  return used_;
}

size_t DecodedMemory::limit() const {
  std::lock_guard<std::mutex> lock(m_);
  return limit_;
}

void DecodedMemory::setLimit(size_t bytes) {
  std::lock_guard<std::mutex> lock(m_);
  limit_ = bytes;
}

void DecodedMemory::setReclaimer(std::function<void(size_t)> reclaim) {
  std::lock_guard<std::mutex> lock(m_);
  reclaim_ = std::move(reclaim);
}

}  // namespace eng
