// The dentist's pieces that keep state of their own, each owning its nodes: the side panel of
// tools with the tick that flies to them, the diamond panel, the plate, the mouth close-up,
// and what the picked tool carries. Dentist_View composes them and runs the steps.
#pragma once
#include <functional>
#include <string>

#include "engine/Engine.h"

namespace care {

// A scale a little off the item scale, the offset added in double as the art's numbers were.
inline float offsetScale(float base, double by) { return float(double(base) + by); }

// A tool's effect: behind the tool at its own scale, turned with its tip.
eng::ParticleSystem* toolEffect(eng::Node* tool, const char* file, eng::Vec2 at, float rotation = 0);

// The tools in their panel at the right edge, eight in two sets of four, each with a done
// icon, and the tick that flies from the finished work to the icon.
class DentistSidePanel {
 public:
  static constexpr int kTools = 8;
  // What a tool (1..8) looks like in the finger.
  struct InHand {
    const char* file;
    eng::Vec2 anchor;
  };
  static const InHand& inHand(int tool);

  // The panel waits off the right edge with the first four tools.
  void build(eng::Node* layer);
  void buildTick(eng::Node* layer);
  void slideIn();
  // Leaves, and comes back with tools 5..8 when `comeBack`.
  void swap(bool comeBack);
  // The tool's thumbnail (1..8) is shown, idle and under the world point.
  bool hit(int tool, eng::Vec2 world) const;
  eng::Sprite* thumb(int tool) const { return thumbs_[tool]; }

  // Puts the tick where the work was finished.
  void tickFrom(eng::Vec2 at);
  // The tick grows, flies to `to`, then done icon `icon` shows and `arrived` is called.
  void tickFly(eng::Vec2 to, int icon, std::function<void()> arrived);
  bool busy() const;

 private:
  eng::Sprite* panel_ = nullptr;
  eng::Sprite* thumbs_[kTools + 1] = {};  // numbered from 1
  eng::Sprite* done_[kTools + 1] = {};
  eng::Sprite* tick_ = nullptr;
};

// Ten diamond designs in a panel that rises from below the screen for the last step.
class DentistDiamondPanel {
 public:
  static constexpr int kDesigns = 10;

  void build(eng::Node* layer);
  void rise();
  void sink();
  // The design (1..10) shown, idle and under the world point; 0 for none.
  int hit(eng::Vec2 world) const;
  eng::Sprite* thumb(int design) const { return thumbs_[design]; }
  bool busy() const;

 private:
  eng::Sprite* panel_ = nullptr;
  eng::Sprite* thumbs_[kDesigns + 1] = {};
};

// The plate that slides in from the left for the plucked trash and the dentures.
class DentistPlate {
 public:
  void build(eng::Node* layer);
  // Slides in (cleared, with the clean dentures for the dentures' step) or out; `arrived`
  // is called at the end.
  void slide(bool withCleanTeeth, std::function<void()> arrived);
  void showTrash(int piece) { trash_[piece]->setVisible(true); }
  void showDirtyTeeth() { dirtyTeeth_->setVisible(true); }
  eng::Sprite* cleanTeeth() const { return cleanTeeth_; }
  // The clean dentures are shown, idle, not taken yet and under the world point.
  bool cleanTeethHit(eng::Vec2 world) const;
  bool busy() const;

 private:
  eng::Sprite* plate_ = nullptr;
  eng::Sprite* dirtyTeeth_ = nullptr;
  eng::Sprite* cleanTeeth_ = nullptr;
  eng::Sprite* trash_[4] = {};  // numbered from 1
};

// The mouth close-up: a layer over the head with the tongue, the trash, the teeth and their
// dirt, and the sixteen diamond slots, which fill in a fixed order.
class DentistMouth {
 public:
  static constexpr int kItems = 4;   // cracks and each kind of dirt, numbered from 1
  static constexpr int kSlots = 16;  // numbered from 1
  enum class Dirt { Cracks, Green, Yellow };

  explicit DentistMouth(eng::Node& scene) : scene_(scene) {}
  void build();
  // Grows from half height, then `opened`.
  void open(std::function<void()> opened);
  void close();

  eng::Layer* layer() const { return layer_; }
  eng::Sprite* const* items(Dirt d) const;
  eng::Sprite* firstDirty(Dirt d) const;  // nullptr when clean
  eng::Sprite* const* yellowTeeth() const { return yellowTeeth_; }  // 1..2
  eng::Sprite* dirtyYellow() const { return dirtyYellow_; }
  eng::Sprite* tongueDirt() const { return tongueDirt_; }
  eng::Sprite* freshnerGlow() const { return freshnerGlow_; }
  eng::Sprite* trash(int piece) const { return trash_[piece]; }  // 1..3
  eng::Sprite* dirtyTeeth() const { return dirtyTeeth_; }
  eng::Sprite* teethTarget() const { return teethTarget_; }
  // True when the dirty dentures are shown, idle, not taken and under the world point.
  bool dirtyTeethHit(eng::Vec2 world) const;

  // ---- the diamond slots ----
  eng::Sprite* slot(int i) const { return slots_[i]; }
  // 1..17; 17 once all sixteen are set.
  int nextSlot() const { return nextSlot_; }
  bool slotsFull() const { return nextSlot_ == kSlots + 1; }
  // The next slot blinks with the design in the finger.
  void previewNext(const std::string& file);
  // The blinking slot goes dark again (the design went back).
  void clearPreview();
  // The design lands in the next slot; the one after becomes next.
  eng::Sprite* setNext(const std::string& file);

 private:
  eng::Node& scene_;
  eng::Layer* layer_ = nullptr;
  eng::Sprite* tongueDirt_ = nullptr;
  eng::Sprite* freshnerGlow_ = nullptr;
  eng::Sprite* trash_[4] = {};
  eng::Sprite* teethTarget_ = nullptr;
  eng::Sprite* dirtyTeeth_ = nullptr;
  eng::Sprite* dirtyYellow_ = nullptr;
  eng::Sprite* yellowTeeth_[3] = {};
  eng::Sprite* cracks_[kItems + 1] = {};
  eng::Sprite* yellowDirt_[kItems + 1] = {};
  eng::Sprite* greenDirt_[kItems + 1] = {};
  eng::Sprite* slots_[kSlots + 1] = {};
  int nextSlot_ = 1;
};

// What the picked tool carries: the freshener's spray, the yellow-dirt remover's spinning
// head and the four tools' effects.
class DentistToolRig {
 public:
  enum class Effect { Crack, Brush, Green, Yellow };

  void build(eng::Node* dragTool);
  // A new pick: neither spray nor head shows.
  void reset();
  void spinHead();
  eng::ParticleSystem* effect(Effect e) const;
  eng::Sprite* spray() const { return spray_; }
  // Stops the head and every effect (and `alsoStop`, the tongue's cotton).
  void stop(eng::ParticleSystem* alsoStop);

 private:
  eng::Sprite* spray_ = nullptr;
  eng::Sprite* head_ = nullptr;
  eng::ParticleSystem* yellow_ = nullptr;
  eng::ParticleSystem* crack_ = nullptr;
  eng::ParticleSystem* brush_ = nullptr;
  eng::ParticleSystem* green_ = nullptr;
};

}  // namespace care
