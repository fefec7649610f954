// What every scene builds with: a sprite, a button or an effect at a position, scale and
// z-order; the `create`/`createScene` pair; the screen-fit step. A built node belongs to the
// parent it is added to; the pointer returned is only a handle to it.
#pragma once
#include <string>
#include <utility>

#include "engine/Engine.h"

namespace kit {

// A point off every screen: where a node waits unseen without being made invisible.
inline constexpr eng::Vec2 kFar(100000000, 100000000);

// A file name from a printf pattern and its numbers ("LS_Trash_Object_%d.png", 3).
std::string numbered(const char* pattern, int a);
std::string numbered(const char* pattern, int a, int b);
// The same after a pet's fixed prefix ("CDRSV_" + "Thumb_Item_%d_%d.png"); the prefix is no pattern.
std::string numbered(const std::string& prefix, const char* pattern, int a, int b);

// Whether `p`, in `n`'s parent's space, falls in `n`'s box (false for no node).
inline bool under(const eng::Node* n, eng::Vec2 p) { return n && n->boundingBox().contains(p); }
// Whether a touch at `p`, in `scene`'s space, lands on `n` while `n` shows and nothing moves it:
// what a tool or a part may be picked up by.
bool hitsIdle(const eng::Node* scene, const eng::Node* n, eng::Vec2 p);

// An empty file name builds a blank sprite (a guard or a holder that gets its picture later).
eng::Sprite* addSprite(eng::Node* parent, const std::string& file, eng::Vec2 at, float scale = 1, int z = 0);
// A button showing the same picture pressed and not.
eng::Button* addButton(eng::Node* parent, const std::string& file, eng::Vec2 at, float scale = 1, int z = 0);
// A particle effect; it waits stopped unless `running` (started later with resetSystem()).
eng::ParticleSystem* addEffect(eng::Node* parent, const std::string& plist, eng::Vec2 at, bool running = false,
                               float scale = 1, int z = 0);

// Scales `layer` by the screen-fit values (Max_ScaleX, Max_ScaleY) about the design point
// `about`, which stays where it is. `keep`, a child that must keep the design's own scale
// (the overlay), undoes it about the same point.
void fitToScreen(eng::Node* layer, eng::Vec2 about, eng::Node* keep = nullptr);

// The scene's `create`: a new layer of T, built by its init().
template <class T, class... A>
eng::RefPtr<T> createLayer(A&&... args) {
  eng::RefPtr<T> layer = eng::make<T>(std::forward<A>(args)...);
  layer->init();
  return layer;
}

// A scene named after the built layer's class, holding it.
eng::RefPtr<eng::Scene> wrapInScene(eng::Node* layer);

// The scene's `createScene`: a scene named after the layer's class, holding a new layer of T.
template <class T, class... A>
eng::RefPtr<eng::Scene> createScene(A&&... args) {
  eng::RefPtr<T> layer = createLayer<T>(std::forward<A>(args)...);
  return wrapInScene(layer.get());
}

}  // namespace kit
