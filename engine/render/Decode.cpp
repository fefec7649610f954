#include "engine/render/Decode.h"

#include <algorithm>
#include <atomic>
#include <chrono>

#include "engine/render/ImageDecode.h"

namespace eng {

bool DecodeJob::take(std::vector<uint8_t>& px, int& w, int& h, PictureShape* shape) {
  std::unique_lock<std::mutex> lock(m_);
  if (state_ == State::Queued) {
    // No worker got to it yet: waiting for one would only be slower than doing it here.
    state_ = State::Running;
    lock.unlock();
    std::vector<uint8_t> out;
    int ow = 0, oh = 0;
    PictureShape sh;
    const bool ok = fn_(path_, maxSide_, out, ow, oh, sh);
    lock.lock();
    state_ = State::Taken;
    cv_.notify_all();
    if (!ok) return false;
    px = std::move(out);
    w = ow;
    h = oh;
    if (shape) *shape = sh;
    return true;
  }
  cv_.wait(lock, [&] { return state_ != State::Running; });
  if (state_ != State::Done) return false;  // taken before, or cancelled
  state_ = State::Taken;
  if (!ok_) return false;
  px = std::move(px_);
  px_ = {};
  w = w_;
  h = h_;
  if (shape) *shape = shape_;
  return true;
}

void DecodeJob::cancel() {
  std::lock_guard<std::mutex> lock(m_);
  if (state_ == State::Running) {
    cancelAfterRun_ = true;
    return;
  }
  state_ = State::Cancelled;
  px_ = {};
}

void DecodeJob::runIfQueued() {
  {
    std::lock_guard<std::mutex> lock(m_);
    if (state_ != State::Queued) return;
    state_ = State::Running;
  }
  std::vector<uint8_t> out;
  int ow = 0, oh = 0;
  PictureShape sh;
  const bool ok = fn_(path_, maxSide_, out, ow, oh, sh);
  std::lock_guard<std::mutex> lock(m_);
  if (cancelAfterRun_) {
    state_ = State::Cancelled;
  } else {
    state_ = State::Done;
    ok_ = ok;
    if (ok) {
      px_ = std::move(out);
      w_ = ow;
      h_ = oh;
      shape_ = sh;
    }
  }
  cv_.notify_all();
}

bool DecodeJob::done() const {
  std::lock_guard<std::mutex> lock(m_);
  return state_ == State::Done;
}

size_t DecodeJob::heldBytes() const {
  std::lock_guard<std::mutex> lock(m_);
  return px_.size();
}

namespace {
std::atomic<bool> workersOn{true};
// The pools without workers, for runQueuedDecodes; only ever touched on the main thread.
std::vector<DecodePool*>& mainThreadPools() {
  static std::vector<DecodePool*> pools;
  return pools;
}
}  // namespace

void DecodePool::setWorkersAvailable(bool on) { workersOn = on; }
bool DecodePool::workersAvailable() { return workersOn; }

DecodePool::DecodePool(int threads) : threads_(!workersOn ? 0 : threads < 1 ? 1 : threads) {
  if (threads_ == 0) mainThreadPools().push_back(this);
}

DecodePool::~DecodePool() {
  if (threads_ == 0) {
    auto& pools = mainThreadPools();
    pools.erase(std::remove(pools.begin(), pools.end(), this), pools.end());
  }
  {
    std::lock_guard<std::mutex> lock(m_);
    stopping_ = true;
    jobs_.clear();
  }
  cv_.notify_all();
  for (std::thread& t : workers_) t.join();
}

void DecodePool::queue(std::shared_ptr<DecodeJob> job) {
  if (!job) return;
  {
    std::lock_guard<std::mutex> lock(m_);
    jobs_.push_back(std::move(job));
    // Workers are started on demand, so a process that never decodes ahead has none.
    if (int(workers_.size()) < threads_ && jobs_.size() > workers_.size()) workers_.emplace_back([this] {
        work();
        releaseDecoderThread();
      });
  }
  cv_.notify_one();
}

size_t DecodePool::waiting() const {
  std::lock_guard<std::mutex> lock(m_);
  return jobs_.size();
}

bool DecodePool::runOne() {
  std::shared_ptr<DecodeJob> job;
  {
    std::lock_guard<std::mutex> lock(m_);
    if (jobs_.empty()) return false;
    job = std::move(jobs_.front());
    jobs_.pop_front();
  }
  job->runIfQueued();
  return true;
}

bool runQueuedDecodes(double budgetMs) {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point start = Clock::now();
  bool any = false;
  for (bool ran = true; ran;) {
    ran = false;
    // A copy: a job's decode never makes or drops a pool, but the list is not ours to hold.
    std::vector<DecodePool*> pools = mainThreadPools();
    for (DecodePool* p : pools) {
      if (any && std::chrono::duration<double, std::milli>(Clock::now() - start).count() >= budgetMs) return true;
      if (p->runOne()) ran = any = true;
    }
  }
  return any;
}

void DecodePool::work() {
  for (;;) {
    std::shared_ptr<DecodeJob> job;
    {
      std::unique_lock<std::mutex> lock(m_);
      cv_.wait(lock, [&] { return stopping_ || !jobs_.empty(); });
      if (stopping_) return;
      job = std::move(jobs_.front());
      jobs_.pop_front();
    }
    job->runIfQueued();
  }
}

}  // namespace eng
