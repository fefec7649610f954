/*
 * Decodes pictures on worker threads, or on the main thread where there are no workers, while
 * keeping the memory of concurrent decodes under one process-wide limit. A pool holds queued jobs;
 * whoever gets to a job first, a worker or its taker, moves it from Queued to Running under the
 * job's mutex, so it is decoded once. A worker leaves the result in the job for a later take,
 * while a taker that decodes keeps it directly. The decode itself runs with neither the job's nor
 * the pool's mutex held.
 */
#include "engine/render/Decode.h"

#include <algorithm>
#include <atomic>
#include <chrono>

#include <exception>
#include <new>
#include <system_error>

#include "engine/render/ImageDecode.h"

namespace eng {

namespace {

// The workspace every decoding thread draws from.
struct Workspace {
  std::mutex m;
  std::condition_variable cv;
  size_t inUse = 0;
  int running = 0;
};

Workspace& workspace() {
  static Workspace* w = new Workspace();  // never destroyed: workers may outlive static teardown
  return *w;
}

class WorkspaceShare {
 public:
  // Blocks until the share fits. With 300 MiB in use, a decode asking for 250 MiB waits, since 550
  // is over the 512 MiB limit; one asking for 600 MiB waits until nothing else runs, then holds
  // the others back until it ends.
  explicit WorkspaceShare(size_t bytes) : bytes_(bytes) {
    Workspace& w = workspace();
    std::unique_lock<std::mutex> lock(w.m);
    // One decode always goes, however large, so none waits for ever.
    w.cv.wait(lock, [&] { return w.running == 0 || w.inUse + bytes_ <= kDecodeWorkspace; });
    w.inUse += bytes_;
    ++w.running;
  }
  ~WorkspaceShare() {
    Workspace& w = workspace();
    {
      std::lock_guard<std::mutex> lock(w.m);
      w.inUse -= bytes_;
      --w.running;
    }
    // Waiters ask for different amounts, so all are woken: a single one might still not fit while
    // another would.
    w.cv.notify_all();
  }
  WorkspaceShare(const WorkspaceShare&) = delete;
  WorkspaceShare& operator=(const WorkspaceShare&) = delete;

 private:
  size_t bytes_;
};

}  // namespace

size_t decodeWorkspaceInUse() {
  Workspace& w = workspace();
  std::lock_guard<std::mutex> lock(w.m);
  return w.inUse;
}

DecodeStatus DecodeJob::run(std::vector<uint8_t>& px, int& w, int& h, PictureShape& shape) {
  // Held until return, after the catch blocks too, so a failed decode also gives its share back.
  WorkspaceShare share(workspace_);
  try {
    return fn_(path_, maxSide_, px, w, h, shape);
  } catch (const std::bad_alloc&) {
  } catch (const std::length_error&) {
  }
  px.clear();
  px.shrink_to_fit();
  return DecodeStatus::OutOfMemory;
}

DecodeJob::Taken DecodeJob::give(std::vector<uint8_t>& px, int& w, int& h, PictureShape* shape) {
  // Under the lock, state Done.
  state_ = State::Taken;
  // The job counts as taken even when it failed, so a second take also gives Failed; status_ still
  // tells why.
  if (status_ != DecodeStatus::Decoded) return Taken::Failed;
  px = std::move(px_);
  px_ = {};
  w = w_;
  h = h_;
  if (shape) *shape = shape_;
  return Taken::Pixels;
}

DecodeJob::Taken DecodeJob::tryTake(std::vector<uint8_t>& px, int& w, int& h, PictureShape* shape) {
  std::lock_guard<std::mutex> lock(m_);
  if (state_ == State::Queued || state_ == State::Running) return Taken::Pending;
  if (state_ != State::Done) return Taken::Failed;  // taken before, or cancelled
  return give(px, w, h, shape);
}

DecodeJob::Taken DecodeJob::takeBy(std::chrono::steady_clock::time_point until, std::vector<uint8_t>& px, int& w,
                                   int& h, PictureShape* shape) {
  std::unique_lock<std::mutex> lock(m_);
  if (state_ == State::Queued) {
    // No worker got to it yet: waiting for one would only be slower than doing it here.
    state_ = State::Running;
    stranded_ = false;
    lock.unlock();
    std::vector<uint8_t> out;
    int ow = 0, oh = 0;
    PictureShape sh;
    const DecodeStatus st = run(out, ow, oh, sh);
    lock.lock();
    status_ = st;
    state_ = State::Taken;
    cv_.notify_all();
    if (st != DecodeStatus::Decoded) return Taken::Failed;
    px = std::move(out);
    w = ow;
    h = oh;
    if (shape) *shape = sh;
    return Taken::Pixels;
  }
  // Done, Taken and Cancelled all end the wait. On a timeout the job is left as it is, and the
  // caller can ask again.
  if (!cv_.wait_until(lock, until, [&] { return state_ != State::Running; })) return Taken::Pending;
  if (state_ != State::Done) return Taken::Failed;
  return give(px, w, h, shape);
}

bool DecodeJob::take(std::vector<uint8_t>& px, int& w, int& h, PictureShape* shape) {
  return takeBy(std::chrono::steady_clock::time_point::max(), px, w, h, shape) == Taken::Pixels;
}

DecodeStatus DecodeJob::status() const {
  std::lock_guard<std::mutex> lock(m_);
  return status_;
}

void DecodeJob::cancel() {
  std::lock_guard<std::mutex> lock(m_);
  if (state_ == State::Running) {
    // A decode under way is not interrupted; runIfQueued reads this flag once it returns.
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
  // Decoded into locals, so the job's own fields change only under the lock, when the result is
  // whole.
  std::vector<uint8_t> out;
  int ow = 0, oh = 0;
  PictureShape sh;
  const DecodeStatus st = run(out, ow, oh, sh);
  std::lock_guard<std::mutex> lock(m_);
  if (cancelAfterRun_) {
    state_ = State::Cancelled;
  } else {
    state_ = State::Done;
    status_ = st;
    if (st == DecodeStatus::Decoded) {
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

bool DecodeJob::heldSize(int& w, int& h) const {
  std::lock_guard<std::mutex> lock(m_);
  // A failed job is Done too, but holds no pixels.
  if (state_ != State::Done || px_.empty()) return false;
  w = w_;
  h = h_;
  return true;
}

bool DecodeJob::stranded() const {
  std::lock_guard<std::mutex> lock(m_);
  // The flag can outlast the queue, as running or cancelling a job does not clear it, so the state
  // is checked as well.
  return stranded_ && state_ == State::Queued;
}

void DecodeJob::setStranded(bool on) {
  std::lock_guard<std::mutex> lock(m_);
  stranded_ = on;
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

// A count of 0 or less still gives one worker; threads_ is 0 only with workers off, and stays as
// set here if that changes later.
DecodePool::DecodePool(int threads) : threads_(!workersOn ? 0 : threads < 1 ? 1 : threads) {
  if (threads_ == 0) mainThreadPools().push_back(this);
}

DecodePool::~DecodePool() {
  if (threads_ == 0) {
    auto& pools = mainThreadPools();
    pools.erase(std::remove(pools.begin(), pools.end(), this), pools.end());
  }
  std::deque<std::shared_ptr<DecodeJob>> left;
  {
    std::lock_guard<std::mutex> lock(m_);
    stopping_ = true;
    left.swap(jobs_);
  }
  for (auto& job : left) job->setStranded(true);
  cv_.notify_all();
  // Joined without holding m_, which the workers need in order to wake and see stopping_.
  for (std::thread& t : workers_) t.join();
}

void DecodePool::queue(std::shared_ptr<DecodeJob> job) {
  if (!job) return;
  // Cleared before the job is queued, so it cannot undo the mark set below when no thread starts.
  job->setStranded(false);
  {
    std::lock_guard<std::mutex> lock(m_);
    jobs_.push_back(std::move(job));
    // Workers are started on demand, so a process that never decodes ahead has none.
    if (int(workers_.size()) < threads_ && jobs_.size() > workers_.size()) {
      // One worker and one waiting job start no new thread (1 > 1 is false); a second waiting job
      // does, if threads_ allows.
      try {
        workers_.emplace_back([this] {
          work();
          releaseDecoderThread();
        });
      } catch (const std::system_error&) {
        // No thread to be had: the workers there are take it, or, with none, its taker.
        if (workers_.empty()) jobs_.back()->setStranded(true);
      }
    }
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
  // A job cancelled or taken meanwhile does nothing here, yet still counts as run.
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
      // Checked between jobs only, so the last may overrun: with a budget of 5 ms and jobs of 4
      // ms, the second starts at 4 and ends at 8. Each round takes at most one job from a pool.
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
      // Tested before the queue, so a stopping worker leaves waiting jobs alone.
      if (stopping_) return;
      job = std::move(jobs_.front());
      jobs_.pop_front();
    }
    job->runIfQueued();
  }
}

}  // namespace eng
