// How the room's tests reach the room: by what it shows, the way a scenario does (the n-th node
// showing a file, in drawing order), through its scroll view, and through the room's and its
// parts' own interfaces; never through the room's members.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "driver/Dump.h"
#include "engine/Engine.h"

namespace roomtest {

// The n-th (from 0) node under `root` showing `file` (an image or a particle file), visible
// or not; a test failure and null when there is none of that kind.
template <class T = eng::Node>
T* shown(eng::Node* root, const std::string& file, size_t n = 0) {
  const std::vector<eng::Node*> all = driver::nodesShowing(root, file, false);
  T* t = n < all.size() ? dynamic_cast<T*>(all[n]) : nullptr;
  if (!t) ADD_FAILURE() << "no node " << n << " showing " << file;
  return t;
}

inline eng::Button* button(eng::Node* root, const std::string& file, size_t n = 0) {
  return shown<eng::Button>(root, file, n);
}

inline eng::ParticleSystem* effect(eng::Node* root, const std::string& file, size_t n = 0) {
  return shown<eng::ParticleSystem>(root, file, n);
}

// The files shown under `root` that begin with `prefix`, in drawing order (hidden ones too).
inline std::vector<std::string> filesShown(eng::Node* root, const std::string& prefix) {
  std::vector<eng::Node*> all;
  driver::drawingOrder(root, all);
  std::vector<std::string> out;
  for (eng::Node* n : all)
    if (n->imageFile().rfind(prefix, 0) == 0) out.push_back(n->imageFile());
  return out;
}

// The room's scroll view: the one scroll view on its layer.
inline eng::ScrollView* scrollOf(eng::Node* room) {
  for (auto& c : room->children())
    if (auto* s = dynamic_cast<eng::ScrollView*>(c.get())) return s;
  ADD_FAILURE() << "no scroll view in the room";
  return nullptr;
}

// The scrolling content, where the furniture, the toys and the idle cat live.
inline eng::Node* contentOf(eng::Node* room) {
  eng::ScrollView* s = scrollOf(room);
  return s ? s->innerContainer() : nullptr;
}

// The cat's body, which the room's figure shows.
inline eng::Node* catOf(eng::Node* room) { return shown(room, "CDRSV_Body_With_Hair11.png"); }

}  // namespace roomtest
