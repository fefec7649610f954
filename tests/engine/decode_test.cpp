// Decoding ahead: a job decodes once, whoever gets to it first (a worker, or the draw that
// needs it), a cancelled one is never decoded, and a pool that goes leaves its jobs takeable.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/render/Decode.h"

using namespace eng;

namespace {

// These are shared by the test thread and the workers, so they are atomic. They are also global,
// so what one test leaves in them reaches the next unless SetUp clears it.
std::atomic<int> calls{0};
std::atomic<bool> gateOpen{true};
std::atomic<int> entered{0};

// "Decodes" a picture as wide as its path is long, one pixel high, every byte the width;
// a path starting with "bad" fails. Holds while the gate is closed.
DecodeStatus fakeDecode(const std::string& path, int, std::vector<uint8_t>& px, int& w, int& h, PictureShape&) {
  ++entered;
  while (!gateOpen) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  ++calls;
  if (path.rfind("bad", 0) == 0) return DecodeStatus::Broken;
  w = int(path.size());
  h = 1;
  px.assign(size_t(w) * 4, uint8_t(w));
  return DecodeStatus::Decoded;
}

// Runs out of memory, as a decoder that asks for gigabytes does.
DecodeStatus hungryDecode(const std::string&, int, std::vector<uint8_t>& px, int&, int&, PictureShape&) {
  ++calls;
  px.resize(16);
  throw std::bad_alloc();
}

// Polls about once a millisecond, up to 5000 times, then asks once more. A condition that never
// comes true gives false, so the caller's ASSERT fails instead of hanging.
template <class F>
bool eventually(F cond) {
  for (int i = 0; i < 5000 && !cond(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return cond();
}

class DecodeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    calls = 0;
    entered = 0;
    gateOpen = true;
  }
  void TearDown() override { gateOpen = true; }
};

std::shared_ptr<DecodeJob> job(const std::string& path) { return std::make_shared<DecodeJob>(path, 0, &fakeDecode); }

}  // namespace

TEST_F(DecodeTest, AJobNoWorkerTookIsDecodedByItsTakerOnceAndGivesItsPixelsOnce) {
  auto j = job("abcd");
  std::vector<uint8_t> px;
  int w = 0, h = 0;
  ASSERT_TRUE(j->take(px, w, h));
  EXPECT_EQ(w, 4);
  EXPECT_EQ(h, 1);
  EXPECT_EQ(px, std::vector<uint8_t>(16, 4));
  EXPECT_FALSE(j->take(px, w, h)) << "the pixels went to the first taker";
  // Checked before the "bad" job below, whose own decode would raise the count.
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(job("bad.png")->take(px, w, h)) << "a picture that does not decode";
}

TEST_F(DecodeTest, WorkersDecodeEveryQueuedJobAndTheTakersGetTheirOwnPixels) {
  DecodePool pool(3);
  std::vector<std::shared_ptr<DecodeJob>> jobs;
  // Each path has its own length, so a result handed to the wrong job shows in both the width and
  // the bytes.
  for (int i = 1; i <= 12; ++i) {
    jobs.push_back(job(std::string(size_t(i), 'x')));
    pool.queue(jobs.back());
  }
  // Every job must be done before the first take. Otherwise a taker could decode one itself, and
  // the 12 would not be the workers' work alone.
  ASSERT_TRUE(eventually([&] {
    for (auto& j : jobs)
      if (!j->done()) return false;
    return true;
  }));
  EXPECT_EQ(calls, 12);
  for (int i = 1; i <= 12; ++i) {
    std::vector<uint8_t> px;
    int w = 0, h = 0;
    ASSERT_TRUE(jobs[size_t(i - 1)]->take(px, w, h)) << i;
    EXPECT_EQ(w, i);
    EXPECT_EQ(px, std::vector<uint8_t>(size_t(i) * 4, uint8_t(i)));
  }
  EXPECT_EQ(calls, 12) << "a job a worker did is not decoded again by its taker";
}

TEST_F(DecodeTest, TakingAJobAWorkerIsOnWaitsForItsResult) {
  gateOpen = false;
  DecodePool pool(1);
  auto j = job("abc");
  pool.queue(j);
  // Wait until the worker is inside the decode, or take() could get to the job first and decode it
  // on this thread.
  ASSERT_TRUE(eventually([] { return entered == 1; }));
  // take() blocks this thread until the decode ends, so another thread has to open the gate.
  std::thread opener([] {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    gateOpen = true;
  });
  std::vector<uint8_t> px;
  int w = 0, h = 0;
  EXPECT_TRUE(j->take(px, w, h));
  opener.join();
  EXPECT_EQ(w, 3);
  EXPECT_EQ(calls, 1);
}

TEST_F(DecodeTest, CancelledJobsAreNotDecodedAndARunningOneDropsItsPixels) {
  gateOpen = false;
  auto running = job("first");
  auto queued = job("second");
  {
    // The one worker is held in "first", so "second" stays queued while both are cancelled.
    DecodePool pool(1);
    pool.queue(running);
    ASSERT_TRUE(eventually([] { return entered == 1; }));
    pool.queue(queued);
    queued->cancel();
    running->cancel();
    gateOpen = true;
    // calls reaches 1 inside the decode, before the job has dealt with its pixels, so the checks
    // on the job wait until the pool is gone.
    ASSERT_TRUE(eventually([&] { return calls == 1 && pool.waiting() == 0; }));
  }
  EXPECT_EQ(calls, 1) << "only the job already running was decoded";
  EXPECT_EQ(running->heldBytes(), 0u);
  std::vector<uint8_t> px;
  int w = 0, h = 0;
  EXPECT_FALSE(running->take(px, w, h));
  EXPECT_FALSE(queued->take(px, w, h));
}

TEST_F(DecodeTest, JobsStillQueuedWhenThePoolGoesAreDecodedByTheirTaker) {
  gateOpen = false;
  std::vector<std::shared_ptr<DecodeJob>> jobs;
  {
    DecodePool pool(1);
    for (const char* p : {"a", "bb", "ccc"}) {
      jobs.push_back(job(p));
      pool.queue(jobs.back());
    }
    ASSERT_TRUE(eventually([] { return entered == 1; }));
    gateOpen = true;  // the worker finishes "a"; the pool stops before it takes the others
  }
  for (size_t i = 0; i < jobs.size(); ++i) {
    std::vector<uint8_t> px;
    int w = 0, h = 0;
    EXPECT_TRUE(jobs[i]->take(px, w, h)) << i;
    EXPECT_EQ(w, int(i + 1));
  }
  // One decode for each job, whichever thread ran it.
  EXPECT_EQ(calls, 3);
}

// Where no thread can start (the browser), a pool keeps its jobs until the frame loop runs
// them, a slice of a frame at a time; nothing decodes behind the loop's back.
TEST_F(DecodeTest, WithoutWorkersJobsWaitForTheLoopAndRunWithinItsBudget) {
  DecodePool::setWorkersAvailable(false);
  {
    DecodePool pool(4);
    DecodePool::setWorkersAvailable(true);  // only pools made while off keep their jobs
    std::vector<std::shared_ptr<DecodeJob>> jobs;
    for (const char* p : {"a", "bb", "badc", "dddd"}) {
      jobs.push_back(job(p));
      pool.queue(jobs.back());
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(calls, 0) << "no worker decoded anything";
    EXPECT_EQ(pool.waiting(), 4u);
    EXPECT_TRUE(runQueuedDecodes(0));
    EXPECT_EQ(calls, 1) << "a spent budget still runs one job";
    EXPECT_TRUE(jobs[0]->done());
    jobs[1]->cancel();
    EXPECT_TRUE(runQueuedDecodes(1000));
    EXPECT_EQ(calls, 3) << "the cancelled job is skipped, the rest run";
    EXPECT_EQ(pool.waiting(), 0u);
    EXPECT_FALSE(runQueuedDecodes(1000)) << "nothing left to run";
    std::vector<uint8_t> px;
    int w = 0, h = 0;
    EXPECT_FALSE(jobs[2]->take(px, w, h)) << "a broken picture stays broken";
    ASSERT_TRUE(jobs[3]->take(px, w, h));
    EXPECT_EQ(w, 4);
  }
  EXPECT_FALSE(runQueuedDecodes(1000)) << "a pool that went is no longer run";
}

// The window's frame never waits for a picture: while a job is queued or being decoded,
// trying to take it says so at once and decodes nothing on the taker's thread.
TEST_F(DecodeTest, TryingToTakeAJobNotDoneNeverWaitsNorDecodesHere) {
  gateOpen = false;
  DecodePool pool(1);
  auto busy = job("first");
  auto queued = job("second");
  pool.queue(busy);
  ASSERT_TRUE(eventually([] { return entered == 1; }));
  pool.queue(queued);
  std::vector<uint8_t> px;
  int w = 0, h = 0;
  EXPECT_EQ(busy->tryTake(px, w, h), DecodeJob::Taken::Pending) << "its worker is still on it";
  EXPECT_EQ(queued->tryTake(px, w, h), DecodeJob::Taken::Pending) << "no worker has it yet";
  EXPECT_EQ(busy->takeBy(std::chrono::steady_clock::now() + std::chrono::milliseconds(20), px, w, h),
            DecodeJob::Taken::Pending)
      << "a bounded wait ends";
  EXPECT_EQ(entered, 1) << "the queued job was not decoded by the taker";
  gateOpen = true;
  ASSERT_TRUE(eventually([&] { return busy->done() && queued->done(); }));
  EXPECT_EQ(busy->tryTake(px, w, h), DecodeJob::Taken::Pixels);
  EXPECT_EQ(w, 5);
  EXPECT_EQ(queued->tryTake(px, w, h), DecodeJob::Taken::Pixels);
  EXPECT_EQ(w, 6);
  EXPECT_EQ(busy->tryTake(px, w, h), DecodeJob::Taken::Failed) << "its pixels went to the first taker";
  auto bad = job("bad.png");
  pool.queue(bad);
  ASSERT_TRUE(eventually([&] { return bad->done(); }));
  EXPECT_EQ(bad->tryTake(px, w, h), DecodeJob::Taken::Failed);
  EXPECT_EQ(bad->status(), DecodeStatus::Broken);
}

// Memory that runs out while a picture is decoded, on a worker or on its taker, is a missing
// picture that says why; nothing escapes the decode.
TEST_F(DecodeTest, RunningOutOfMemoryWhileDecodingIsAMissingPicture) {
  DecodePool pool(2);
  auto onWorker = std::make_shared<DecodeJob>("huge.png", 0, &hungryDecode);
  pool.queue(onWorker);
  ASSERT_TRUE(eventually([&] { return onWorker->done(); }));
  std::vector<uint8_t> px;
  int w = 0, h = 0;
  EXPECT_EQ(onWorker->tryTake(px, w, h), DecodeJob::Taken::Failed);
  EXPECT_EQ(onWorker->status(), DecodeStatus::OutOfMemory);
  auto onTaker = std::make_shared<DecodeJob>("huge.png", 0, &hungryDecode);
  EXPECT_FALSE(onTaker->take(px, w, h));
  EXPECT_EQ(onTaker->status(), DecodeStatus::OutOfMemory);
  EXPECT_TRUE(px.empty());
  EXPECT_EQ(calls, 2);
  // The pool still works.
  auto fine = job("abc");
  pool.queue(fine);
  EXPECT_TRUE(eventually([&] { return fine->done(); }));
}

// Decodes wait for their share of the workspace, so two large ones do not run at once; one
// larger than all of it still runs, alone.
TEST_F(DecodeTest, DecodesShareTheWorkspaceAndAnyOneRunsAlone) {
  gateOpen = false;
  DecodePool pool(2);
  auto first = std::make_shared<DecodeJob>("first", 0, &fakeDecode, kDecodeWorkspace * 3 / 4);
  auto second = std::make_shared<DecodeJob>("second", 0, &fakeDecode, kDecodeWorkspace * 3 / 4);
  pool.queue(first);
  pool.queue(second);
  ASSERT_TRUE(eventually([] { return entered == 1; }));
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  EXPECT_EQ(entered, 1) << "the second waits for the first to give its share back";
  EXPECT_EQ(decodeWorkspaceInUse(), kDecodeWorkspace * 3 / 4);
  gateOpen = true;
  ASSERT_TRUE(eventually([&] { return first->done() && second->done(); }));
  EXPECT_EQ(decodeWorkspaceInUse(), 0u);
  auto giant = std::make_shared<DecodeJob>("giant", 0, &fakeDecode, kDecodeWorkspace * 2);
  pool.queue(giant);
  EXPECT_TRUE(eventually([&] { return giant->done(); }));
}
