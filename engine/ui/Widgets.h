// Touchable widgets: Button, ScrollView, Menu with image items, and Label.
// A widget reacts only while it and every widget containing it are enabled, and it and
// every ancestor are visible.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/input/Events.h"
#include "engine/scene/Sprite.h"

namespace eng {

class ScrollView;

class Widget : public Node {
 public:
  void setEnabled(bool e) { enabled_ = e; }
  bool enabled() const { return enabled_; }
  // Enabled and visible up the whole chain.
  bool interactive() const;
  const char* className() const override { return "Widget"; }
  void cleanup() override;

 protected:
  bool enabled_ = true;
};

enum class TouchPhase { Began, Moved, Ended, Canceled };

class Button : public Widget {
 public:
  static RefPtr<Button> create(const std::string& normal, const std::string& pressed = "",
                               const std::string& disabled = "");
  Button();
  ~Button() override;
  // Changes the pictures (and the content size to the normal picture's).
  void loadTextures(const std::string& normal, const std::string& pressed = "", const std::string& disabled = "");
  const std::string& normalFile() const { return normal_; }
  std::string imageFile() const override { return normal_; }
  // Extra scale while pressed (0 = does not grow). Default 0.1.
  void setPressZoom(float z) { pressZoom_ = z; }
  float pressZoom() const { return pressZoom_; }
  // Default true: a touch that begins on the button goes to nothing behind it.
  void setSwallowTouches(bool s);
  using Handler = std::function<void(Button*, TouchPhase)>;
  void setTouchHandler(Handler h) { handler_ = std::move(h); }
  // Design-space points of the current touch.
  Vec2 touchBeganPosition() const { return began_; }
  Vec2 touchMovePosition() const { return moved_; }
  Vec2 touchEndPosition() const { return ended_; }
  bool highlighted() const { return down_; }
  void onEnter() override;
  void cleanup() override;
  void draw(Renderer& r, const Affine& world, int opacity) override;
  const char* className() const override { return "Button"; }

 private:
  bool hit(Vec2 world) const;
  void press(bool on);
  ScrollView* enclosingScrollView() const;
  std::string normal_, pressed_, disabled_;
  Texture* normalTex_ = nullptr;
  Texture* pressedTex_ = nullptr;
  Texture* disabledTex_ = nullptr;
  bool transferred_ = false;  // the enclosing scroll view took the current touch over
  // The scroll view that saw this touch begin; it hears the end even if the button was
  // moved out of it meanwhile (dragged out of its view), so its drag never hangs.
  RefPtr<ScrollView> touchView_;
  int touchId_ = -1;
  float pressZoom_ = 0.1f;
  bool down_ = false;
  Handler handler_;
  RefPtr<TouchListener> listener_;
  Vec2 began_, moved_, ended_;
  bool swallow_ = true;
};

enum class ScrollDirection { Horizontal, Vertical, Both };
enum class ScrollEvent {
  ScrolledToLeft, ScrolledToRight, ScrolledToTop, ScrolledToBottom,
  Scrolling, ScrollingEnded, ContainerMoved, AutoScrollEnded,
  BounceLeft, BounceRight, BounceTop, BounceBottom
};

// A viewport over an inner container. The container's position is the content offset
// (0 at the left end; -(innerWidth - viewWidth) at the right end).
class ScrollView : public Widget {
 public:
  static RefPtr<ScrollView> create();
  ScrollView();
  ~ScrollView() override;
  void setDirection(ScrollDirection d) { direction_ = d; }
  // The view's size is its content size.
  void setViewSize(Size s) { setContentSize(s); }
  Node* innerContainer() const { return inner_.get(); }
  void setInnerSize(Size s);
  Size innerSize() const;
  void setBounceEnabled(bool b) { bounce_ = b; }
  void setScrollBarEnabled(bool b) { scrollBar_ = b; }
  bool scrollBarEnabled() const { return scrollBar_; }
  // The bars being drawn, in the view's own space (empty when hidden or faded out): shown
  // while the content moves, held for a moment after it stops, then faded.
  std::vector<Rect> scrollBarRects() const;
  float scrollBarShown() const { return barShown_; }
  void setClippingEnabled(bool c) { clipping_ = c; }
  bool clippingEnabled() const { return clipping_; }

  void jumpToLeft();
  void jumpToRight();
  void jumpToTop();
  void jumpToBottom();
  void jumpToPercentHorizontal(float percent);
  // Animated scroll of the container; attenuated eases out.
  void scrollToLeft(float time, bool attenuated);
  void scrollToRight(float time, bool attenuated);
  void scrollToTop(float time, bool attenuated);
  void scrollToBottom(float time, bool attenuated);
  void scrollToPercentHorizontal(float percent, float time, bool attenuated);
  void scrollToContainerPosition(Vec2 pos, float time, bool attenuated);
  void stopAutoScroll();
  bool isAutoScrolling() const { return autoScrolling_; }
  // The touch in progress stops dragging the content (until it ends).
  void stopDragScroll();
  bool isDragging() const { return dragging_; }

  using EventHandler = std::function<void(ScrollView*, ScrollEvent)>;
  void setEventHandler(EventHandler h) { onEvent_ = std::move(h); }

  // Buttons inside forward their touches here, so dragging across a button scrolls too.
  // Returns true when the view has taken the touch over (the button then gets Canceled).
  bool interceptChildTouch(TouchPhase phase, const Touch& t);

  void update(float dt) override;
  void onEnter() override;
  void visit(Renderer& r, const Affine& parentWorld, int parentOpacity) override;
  const char* className() const override { return "ScrollView"; }

 private:
  void setContainerPosition(Vec2 p);
  Vec2 clampPosition(Vec2 p) const;
  void drawScrollBars(Renderer& r, const Affine& world);
  static constexpr float kScrollBarHold = 0.6f, kScrollBarFade = 0.4f;
  static constexpr float kScrollBarWidth = 8.f, kScrollBarMargin = 4.f, kScrollBarAlpha = 170.f;
  float barShown_ = 0.f, barRest_ = 0.f;
  void emit(ScrollEvent e);
  void dragBegin(const Touch& t);
  void dragMove(const Touch& t);
  void dragEnd(const Touch& t);
  RefPtr<Node> inner_;
  RefPtr<TouchListener> listener_;
  ScrollDirection direction_ = ScrollDirection::Both;
  bool bounce_ = false, scrollBar_ = true, clipping_ = true;
  bool autoScrolling_ = false, autoAttenuated_ = false;
  float autoTime_ = 0, autoElapsed_ = 0;
  Vec2 autoFrom_, autoTo_;
  bool dragging_ = false, dragStopped_ = false, dragMoved_ = false;
  bool takenOver_ = false;  // a child's touch became a drag of the view
  int dragTouch_ = -1;
  Vec2 dragLast_;
  EventHandler onEvent_;
};

class MenuItem : public Node {
 public:
  using Callback = std::function<void(MenuItem*)>;
  static RefPtr<MenuItem> create(const std::string& normal, const std::string& selected, Callback cb);
  MenuItem();
  ~MenuItem() override;
  void setEnabled(bool e) { enabled_ = e; }
  bool enabled() const { return enabled_; }
  void setSelected(bool s) { selected_ = s; }
  bool selected() const { return selected_; }
  void activate();
  std::string imageFile() const override { return normal_; }
  void draw(Renderer& r, const Affine& world, int opacity) override;
  const char* className() const override { return "MenuItem"; }

 private:
  std::string normal_, selected_file_;
  Texture* normalTex_ = nullptr;
  Texture* selectedTex_ = nullptr;
  Callback cb_;
  bool enabled_ = true, selected_ = false;
};

// Holds items; at (568, 320) unless placed; its origin is where items at (0, 0) sit.
// An item fires when a touch that began on it ends on it. Swallows the touches it claims.
class Menu : public Node {
 public:
  static RefPtr<Menu> create(const std::vector<MenuItem*>& items);
  Menu();
  ~Menu() override;
  void setEnabled(bool e) { enabled_ = e; }
  bool enabled() const { return enabled_; }
  void onEnter() override;
  const char* className() const override { return "Menu"; }

 private:
  MenuItem* itemAt(Vec2 world) const;
  bool enabled_ = true;
  MenuItem* tracked_ = nullptr;
  RefPtr<TouchListener> listener_;
};

// Text from a TTF/OTF font; the renderer rasterises it. Without a renderer the content
// size is estimated from the font size so layout still works.
class Label : public Node {
 public:
  static RefPtr<Label> create(const std::string& text, const std::string& font, float size);
  Label();
  ~Label() override;
  void setString(const std::string& s);
  const std::string& string() const { return text_; }
  const std::string& font() const { return font_; }
  float fontSize() const { return size_; }
  void setTextColor(Color3 c) { setColor(c); dirty_ = true; }
  void enableOutline(Color3 c, int width) { outlineColor_ = c; outline_ = width; dirty_ = true; }
  Color3 outlineColor() const { return outlineColor_; }
  int outlineWidth() const { return outline_; }
  void draw(Renderer& r, const Affine& world, int opacity) override;
  const char* className() const override { return "Label"; }

 private:
  std::string text_, font_;
  float size_ = 12;
  Color3 outlineColor_;
  int outline_ = 0;
  bool dirty_ = true;
  Texture* tex_ = nullptr;
  const Renderer* madeWith_ = nullptr;
  void refresh(Renderer& r);
};

}  // namespace eng
