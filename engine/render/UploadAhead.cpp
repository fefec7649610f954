#include "engine/render/UploadAhead.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "engine/render/Decode.h"
#include "engine/render/Renderer.h"

namespace eng {

namespace {

// Before any upload is measured: 1 ms a MiB, on the slow side of a phone's texture upload
// (pixels copied with their gutter, then handed to the driver), weighed as one 4 MiB upload
// so a few real ones soon outweigh it.
constexpr double kGuessBytes = 4.0 * 1024 * 1024;
constexpr double kGuessMs = 4.0;
// What was measured before counts this much less after each MiB uploaded since: tiny uploads
// hardly move the rate, big ones soon replace the guess.
constexpr double kDecayPerMiB = 0.8;
// Uploads up to this size measure the fixed part; its first guess; how much a new one counts.
constexpr size_t kSmallBytes = 64 * 1024;
constexpr double kGuessFixedMs = 0.1;
constexpr double kFixedWeight = 0.3;
// Making a 2048 x 2048 page before one is measured: what a software driver takes (13-25 ms),
// so a page is never expected to fit a frame's budget until a device shows it does.
constexpr double kGuessPageMs = 16.0;

}  // namespace

UploadAhead::UploadAhead() : clock_(steadyMs) { resetRate(); }

double UploadAhead::steadyMs() {
  using namespace std::chrono;
  return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

void UploadAhead::resetRate() {
  fixedMs_ = kGuessFixedMs;
  fixedMeasured_ = rateMeasured_ = false;
  sumMs_ = kGuessMs;
  sumBytes_ = kGuessBytes;
  pageMs_ = kGuessPageMs;
  pageMeasured_ = false;
}

double UploadAhead::predictMs(size_t bytes) const { return fixedMs_ + double(bytes) * sumMs_ / sumBytes_; }

void UploadAhead::ask(const std::vector<std::string>& files) {
  auto& list = waiting_;
  for (const std::string& f : files)
    if (!f.empty() && std::find(list.begin(), list.end(), f) == list.end()) list.push_back(f);
}

int UploadAhead::run(const std::function<Texture*(const std::string&)>& find, Renderer& r, double budgetMs) {
  auto& list = waiting_;
  lastSpentMs_ = lastLongestMs_ = 0;
  if (list.empty() || budgetMs <= 0) return 0;
  const double start = clock_();
  int uploaded = 0;
  size_t keep = 0;  // entries before this one stay for a later call
  auto stay = [&](size_t i) {
    if (keep != i) list[keep] = std::move(list[i]);
    ++keep;
  };
  size_t i = 0;
  for (; i < list.size(); ++i) {
    const double left = budgetMs - (clock_() - start);
    if (left <= 0) break;
    Texture* t = find(list[i]);
    // Gone from the cache, drawn (its first draw took the pixels), or given up: done with it.
    if (!t || !t->decode) continue;
    if (!t->decode->done()) {
      stay(i);
      continue;
    }
    const size_t bytes = t->decode->heldBytes();
    const bool makesPage = r.uploadMakesPage(t);
    const double pictureMs = predictMs(bytes);
    const double predicted = pictureMs + (makesPage ? pageMs_ : 0);
    // One that no budget holds (a background) still goes ahead, alone in its frame: left to
    // its first draw it would make that frame several frames long; so does one that must make
    // a page (with no page made ahead, it is made in a frame of its own).
    const bool alone = predicted > budgetMs && uploaded == 0;
    if (predicted > left && !alone) {
      stay(i);
      continue;
    }
    const double before = clock_();
    if (!r.uploadDecoded(t)) continue;
    ++uploaded;
    const double took = std::max(0.0, clock_() - before);
    lastSpentMs_ += took;
    lastLongestMs_ = std::max(lastLongestMs_, took);
    if (makesPage) {
      // The page's making is what the upload took beyond its picture; the rate is left alone.
      const double pageTook = std::max(0.0, took - pictureMs);
      pageMs_ = pageMeasured_ ? pageMs_ + kFixedWeight * (pageTook - pageMs_) : pageTook;
      pageMeasured_ = true;
    } else if (bytes <= kSmallBytes) {
      fixedMs_ = fixedMeasured_ ? fixedMs_ + kFixedWeight * (took - fixedMs_) : took;
      fixedMeasured_ = true;
    } else {
      const double keepOld = rateMeasured_ ? std::pow(kDecayPerMiB, double(bytes) / (1024.0 * 1024.0)) : 0.0;
      rateMeasured_ = true;
      sumMs_ = sumMs_ * keepOld + std::max(0.0, took - fixedMs_);
      sumBytes_ = sumBytes_ * keepOld + double(bytes);
    }
    if (alone) {
      ++i;
      break;
    }
  }
  // What the budget left unvisited stays too, in order.
  for (; i < list.size(); ++i) stay(i);
  list.resize(keep);
  return uploaded;
}

}  // namespace eng
