// Pictures decoded ahead of their first draw, on worker threads. A job only holds a path and,
// once done, the pixels: nothing of the scene graph crosses threads (textures and their
// reference counts stay on the main thread), and the GL upload stays on the GL thread.
#pragma once
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/Geometry.h"

namespace eng {

// What the renderer draws by, found from a picture's alpha where it is decoded (off the main
// thread when decoded ahead). Boxes are in the picture's own 0..1 coordinates, v = 0 at the top.
struct PictureShape {
  // Where it is not fully transparent, with what linear filtering carries from there.
  Rect content{0, 0, 1, 1};
  // The largest box sampled from fully opaque texels only, filtering included; empty when none.
  Rect solid{0, 0, 0, 0};
  bool allOpaque = false;
};

// Decodes the picture at `path` to RGBA ready for upload, with its shape; false for a missing
// or broken one.
using DecodeFn = bool (*)(const std::string& path, int maxSide, std::vector<uint8_t>& px, int& w, int& h,
                          PictureShape& shape);

class DecodeJob {
 public:
  DecodeJob(std::string path, int maxSide, DecodeFn fn) : path_(std::move(path)), maxSide_(maxSide), fn_(fn) {}
  // The pixels: decoded here and now when no worker has started on them, waited for when one
  // has. A job gives its pixels once; false when the picture could not be decoded.
  bool take(std::vector<uint8_t>& px, int& w, int& h, PictureShape* shape = nullptr);
  // Nobody wants the pixels any more: a queued job is skipped, a running one drops its result.
  void cancel();
  // Worker side: runs the job unless it was taken, started or cancelled meanwhile.
  void runIfQueued();
  bool done() const;
  size_t heldBytes() const;

 private:
  enum class State { Queued, Running, Done, Taken, Cancelled };
  const std::string path_;
  const int maxSide_;
  const DecodeFn fn_;
  mutable std::mutex m_;
  std::condition_variable cv_;
  State state_ = State::Queued;
  bool cancelAfterRun_ = false;
  bool ok_ = false;
  std::vector<uint8_t> px_;
  int w_ = 0, h_ = 0;
  PictureShape shape_;
};

class DecodePool {
 public:
  // `threads` workers, started with the first job; none where the platform has no threads
  // (see setWorkersAvailable).
  explicit DecodePool(int threads);
  // Stops the workers once the jobs they hold are finished; jobs still queued are decoded by
  // whoever takes them.
  ~DecodePool();
  DecodePool(const DecodePool&) = delete;
  DecodePool& operator=(const DecodePool&) = delete;
  void queue(std::shared_ptr<DecodeJob> job);
  // Jobs queued and not yet picked up by a worker.
  size_t waiting() const;

  // Off where the process cannot start threads (a page served without the headers browser
  // threads need): pools made afterwards keep their jobs for runQueuedDecodes. Set before
  // any renderer exists.
  static void setWorkersAvailable(bool on);
  static bool workersAvailable();

 private:
  friend bool runQueuedDecodes(double budgetMs);
  void work();
  bool runOne();
  const int threads_;
  mutable std::mutex m_;
  std::condition_variable cv_;
  std::deque<std::shared_ptr<DecodeJob>> jobs_;
  std::vector<std::thread> workers_;
  bool stopping_ = false;
};

// Runs the jobs of pools without workers on the calling thread, oldest first: at least one
// when any waits, then more while the time spent stays under budgetMs. True when any ran.
bool runQueuedDecodes(double budgetMs);

}  // namespace eng
