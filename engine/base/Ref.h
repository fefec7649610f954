// Intrusive reference counting. Parents own children through RefPtr; game code keeps plain pointers.
#pragma once
#include <cassert>
#include <utility>

namespace eng {

class Ref {
 public:
  Ref() = default;
  Ref(const Ref&) = delete;
  Ref& operator=(const Ref&) = delete;
  virtual ~Ref() = default;
  void retain() { ++refs_; }
  void release() {
    assert(refs_ > 0);
    if (--refs_ == 0) delete this;
  }
  int refCount() const { return refs_; }

 private:
  int refs_ = 0;
};

template <class T>
class RefPtr {
 public:
  RefPtr() = default;
  RefPtr(T* p) : p_(p) { if (p_) p_->retain(); }  // NOLINT: implicit by design
  RefPtr(const RefPtr& o) : p_(o.p_) { if (p_) p_->retain(); }
  RefPtr(RefPtr&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
  template <class U>
  RefPtr(const RefPtr<U>& o) : p_(o.get()) { if (p_) p_->retain(); }  // NOLINT
  ~RefPtr() { if (p_) p_->release(); }
  RefPtr& operator=(RefPtr o) { std::swap(p_, o.p_); return *this; }
  T* get() const { return p_; }
  T* operator->() const { return p_; }
  T& operator*() const { return *p_; }
  explicit operator bool() const { return p_ != nullptr; }
  void reset() { RefPtr().swap(*this); }
  void swap(RefPtr& o) noexcept { std::swap(p_, o.p_); }
  bool operator==(const RefPtr& o) const { return p_ == o.p_; }

 private:
  T* p_ = nullptr;
};

// Keeps an object alive across a callback that might release it, without ever deleting one
// that nobody owns yet (a count of 0 during construction).
class Hold final {
 public:
  explicit Hold(Ref* r) : r_(r && r->refCount() > 0 ? r : nullptr) { if (r_) r_->retain(); }
  ~Hold() { if (r_) r_->release(); }
  Hold(const Hold&) = delete;
  Hold& operator=(const Hold&) = delete;

 private:
  Ref* r_;
};

// Create a T owned by nobody yet; the first RefPtr (usually addChild) takes ownership.
// Objects made this way but never adopted would leak, so factories return RefPtr where it matters.
template <class T, class... A>
RefPtr<T> make(A&&... a) { return RefPtr<T>(new T(std::forward<A>(a)...)); }

}  // namespace eng
