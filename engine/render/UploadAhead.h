// Pictures put on the GPU between frames, before their first draw: those a scene built ahead
// will draw first, in the order it draws them, as their decodes finish, a few a frame.
#pragma once
#include <functional>
#include <string>
#include <vector>

namespace eng {

class Renderer;
class Texture;

class UploadAhead {
 public:
  // Asks for these pictures to go up, after those asked for before (a name already waiting
  // keeps its place).
  void ask(const std::vector<std::string>& files);
  // Uploads the pictures asked for whose decode ahead has finished, in the order asked, until
  // `budgetMs` is spent (the upload that crosses it finishes; one always goes when any is
  // ready, so a big picture is not put off for ever). One still decoding waits for a later
  // call; one drawn or gone meanwhile is let go. A budget of 0 uploads nothing. `find` gives
  // a name's texture (nullptr when gone): by name, not by pointer, so one that left the cache
  // meanwhile is looked up, not touched. The number uploaded.
  int run(const std::function<Texture*(const std::string&)>& find, Renderer& r, double budgetMs);
  void clear() { waiting_.clear(); }
  const std::vector<std::string>& waiting() const { return waiting_; }

 private:
  std::vector<std::string> waiting_;
};

}  // namespace eng
