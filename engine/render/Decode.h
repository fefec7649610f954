// Pictures decoded ahead of their first draw, on worker threads. A job only holds a path and,
// once done, the pixels: nothing of the scene graph crosses threads (textures and their
// reference counts stay on the main thread), and the GL upload stays on the GL thread.
#pragma once
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/render/ImageDecode.h"

namespace eng {

// What the renderer draws by, found from a picture's alpha where it is decoded (off the main
// thread when decoded ahead). Boxes are in the picture's own 0..1 coordinates, v = 0 at the top.
struct PictureShape {
  // Where it is not fully transparent, with what linear filtering carries from there.
  Rect content{0, 0, 1, 1};
  // The largest box sampled from fully opaque texels only, filtering included; empty when none.
  Rect solid{0, 0, 0, 0};
  bool allOpaque = false;
  // Every pixel the same colour: sampled anywhere, it gives that colour.
  bool uniform = false;
};

// Decodes the picture at `path` to RGBA ready for upload, with its shape; anything but Decoded
// for a missing or broken one, or one beyond what a decode may take.
using DecodeFn = DecodeStatus (*)(const std::string& path, int maxSide, std::vector<uint8_t>& px, int& w, int& h,
                                  PictureShape& shape);

// The memory decodes may use while they run (files read, the decoder's own buffers, copies),
// shared by every thread that decodes: a decode waits for its share before it starts, unless
// nothing else is decoding, so a few large pictures at once never add up to more than this.
constexpr size_t kDecodeWorkspace = size_t(512) << 20;

class DecodeJob {
 public:
  // `workspace`: what the decode takes while it runs, beyond the pixels it gives.
  DecodeJob(std::string path, int maxSide, DecodeFn fn, size_t workspace = 0)
      : path_(std::move(path)), maxSide_(maxSide), fn_(fn), workspace_(workspace) {}
  enum class Taken { Pixels, Pending, Failed };
  // Never waits: the pixels once a worker has decoded them, Pending while the job is queued or
  // being decoded. A job gives its pixels once.
  Taken tryTake(std::vector<uint8_t>& px, int& w, int& h, PictureShape* shape = nullptr);
  // Decodes here and now when no worker has started on it, else waits for the worker until
  // `until` (Pending when that comes first).
  Taken takeBy(std::chrono::steady_clock::time_point until, std::vector<uint8_t>& px, int& w, int& h,
               PictureShape* shape = nullptr);
  // takeBy with no end; false when the picture could not be decoded.
  bool take(std::vector<uint8_t>& px, int& w, int& h, PictureShape* shape = nullptr);
  // Why a finished job has no pixels (Decoded while it has, or has not finished).
  DecodeStatus status() const;
  // Nobody wants the pixels any more: a queued job is skipped, a running one drops its result.
  void cancel();
  // Worker side: runs the job unless it was taken, started or cancelled meanwhile.
  void runIfQueued();
  bool done() const;
  size_t heldBytes() const;
  // The decoded picture's size, once it is held (false before, and once given or failed).
  bool heldSize(int& w, int& h) const;
  // Queued in a pool that went before any worker took it: only a new queue runs it.
  bool stranded() const;
  void setStranded(bool on);

 private:
  enum class State { Queued, Running, Done, Taken, Cancelled };
  // Runs the decode function; an allocation that fails anywhere in it is a missing picture.
  DecodeStatus run(std::vector<uint8_t>& px, int& w, int& h, PictureShape& shape);
  Taken give(std::vector<uint8_t>& px, int& w, int& h, PictureShape* shape);
  const std::string path_;
  const int maxSide_;
  const DecodeFn fn_;
  const size_t workspace_;
  mutable std::mutex m_;
  std::condition_variable cv_;
  State state_ = State::Queued;
  bool cancelAfterRun_ = false;
  bool stranded_ = false;
  DecodeStatus status_ = DecodeStatus::Decoded;
  std::vector<uint8_t> px_;
  int w_ = 0, h_ = 0;
  PictureShape shape_;
};

class DecodePool {
 public:
  // `threads` workers, started with the first job; none where the platform has no threads
  // (see setWorkersAvailable).
  explicit DecodePool(int threads);
  // Stops the workers once the jobs they hold are finished; jobs still queued are left
  // stranded, for whoever takes them to decode or queue again.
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

// Workspace in use by decodes running now (for tests).
size_t decodeWorkspaceInUse();

class Texture;
// Starts decoding a texture's picture with `fn` as a job: its pixels charged to the
// decoded-memory budget, the job queued on `pool` (with none, its taker decodes it). Decoded
// when the job is made (or was already); with no job, Broken when the file is gone and NoRoom
// when the budget has no room for it.
DecodeStatus startPictureDecode(Texture* t, int maxSide, DecodeFn fn, DecodePool* pool);
// A picture that will not be shown for want of budget or memory, said once a file in the log;
// the rest of what can fail stays quiet.
void reportMissingPicture(const std::string& file, DecodeStatus why);

}  // namespace eng
