// Pictures put on the GPU between frames, before their first draw: those a scene built ahead
// will draw first, in the order it draws them, as their decodes finish, as many a frame as
// fit the frame's budget.
#pragma once
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace eng {

class Renderer;
class Texture;

class UploadAhead {
 public:
  // Milliseconds on a steady clock; settable so tests can give uploads a known cost.
  using Clock = std::function<double()>;
  UploadAhead();
  // Asks for these pictures to go up, after those asked for before (a name already waiting
  // keeps its place).
  void ask(const std::vector<std::string>& files);
  // Uploads the pictures asked for whose decode ahead has finished, in the order asked, each
  // only when its cost, predicted from the upload rate measured so far, fits what is left of
  // `budgetMs`: one that does not fit waits for a later call while smaller ones behind it go,
  // and one bigger than a whole budget goes alone in its call. One that must first make an
  // atlas page counts the page's measured cost too, and goes only in a call with room for
  // both (the page is best made ahead: Renderer::makeSparePage). So a call never starts an
  // upload it expects to run past the budget but a lone picture that no budget holds. One still decoding waits for a later call; one
  // drawn or gone meanwhile is let go. A budget of 0 uploads nothing. `find` gives a name's
  // texture (nullptr when gone): by name, not by pointer, so one that left the cache meanwhile
  // is looked up, not touched. The number uploaded.
  int run(const std::function<Texture*(const std::string&)>& find, Renderer& r, double budgetMs);
  void clear() { waiting_.clear(); }
  const std::vector<std::string>& waiting() const { return waiting_; }
  // What an upload of `bytes` is expected to take, in ms, at the rate measured so far.
  double predictMs(size_t bytes) const;
  // What making an atlas page is expected to add to an upload, in ms, as measured so far.
  double pagePredictMs() const { return pageMs_; }
  void setClock(Clock c) { clock_ = c ? std::move(c) : steadyMs; }
  // Forgets the measured rate (back to the cautious first guess).
  void resetRate();
  // What the last call spent uploading, in ms, and the most one upload took in it (the
  // benchmarks hold them to the budget).
  double lastSpentMs() const { return lastSpentMs_; }
  double lastLongestMs() const { return lastLongestMs_; }

 private:
  static double steadyMs();
  std::vector<std::string> waiting_;
  Clock clock_;
  // An upload costs a fixed part (measured on small ones, where it is nearly all of it) and a
  // part by size: the ratio of decayed sums of the rest of big ones' time and their bytes, so
  // big uploads weigh by their size.
  double fixedMs_ = 0;
  bool fixedMeasured_ = false, rateMeasured_ = false;  // the first measure replaces the guess
  double sumMs_ = 0;
  double sumBytes_ = 0;
  // Making a page: what uploads that made one took beyond their picture's prediction.
  double pageMs_ = 0;
  bool pageMeasured_ = false;
  double lastSpentMs_ = 0, lastLongestMs_ = 0;
};

}  // namespace eng
