// User interface: canvases drawn over the 3D view in sort order, rectangles laid out against a
// 1280x720 reference and scaled to the window, images, texts, buttons, sliders, scroll views and
// press areas for on-screen controls. The engine lays them out, hit-tests the pointer (mouse and
// touch, topmost first) and draws them; headless it keeps the same state and still delivers
// clicks, so tests and the automated player press buttons through the input layer.
//
// Layout, per object under a canvas (parent first, children in sibling order):
//  - the parent's rectangle (the canvas: the whole window in reference units) gives the anchor
//    corners: anchorMin and anchorMax, fractions of the parent's size;
//  - size = anchor span + sizeDelta; the pivot sits at the anchor point (anchors blended by the
//    pivot) moved by anchoredPosition; units are reference pixels, +Y up;
//  - the object's Transform adds its local scale (x, y) and rotation about Z around the pivot;
//    its local position is not used: anchoredPosition places the element.
// An object under a canvas without a RectTransform fills its parent.
//
// Hit testing: the topmost element under the pointer that is a raycast target (an Image, a Text
// that asks for it, or any Button, Slider, ScrollRect or PointerArea) takes the press, and so
// blocks what lies beneath; the press goes to the nearest control on that element or above it.
// A control that is not interactable ignores it. While the pointer is over an interactable
// control, or holds one, Input::PointerTakenByUI() is true.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "px/component.h"
#include "px/event.h"
#include "px/math.h"
#include "px/texture.h"

namespace px {

namespace engine {
struct TextLayout;
}

inline constexpr float kReferenceWidth = 1280.f;
inline constexpr float kReferenceHeight = 720.f;

// A root of user interface. Shown while its object is active and the component is enabled
// (Component::SetEnabled). A canvas inside another canvas groups its subtree and hides it when
// disabled; only root canvases are sorted.
class Canvas : public Component {
 public:
  Canvas();
  ~Canvas() override;

  // How the reference rectangle meets the window. Expand keeps all of it in view at any window
  // shape: the smaller of the width and height ratios, the longer side getting the room to
  // spare, so a screen laid out for 1280x720 holds in a squarer or a wider window.
  // MatchWidthOrHeight blends the two ratios by matchWidthOrHeight.
  enum class ScreenMatch : std::uint8_t { Expand, MatchWidthOrHeight };

  int sortOrder = 0;                // higher is drawn later (on top) and hit first
  ScreenMatch screenMatch = ScreenMatch::Expand;
  float matchWidthOrHeight = 0.5f;  // with MatchWidthOrHeight: 0 the window's width, 1 its height

  // Window pixels per reference pixel at the current window size.
  float ScaleFactor() const;
};

class RectTransform : public Component {
 public:
  RectTransform() { SetUiKind(detail::UiKind::Rect); }
  Vector2 anchorMin{0.5f, 0.5f};  // fractions of the parent's rectangle, (0,0) lower left
  Vector2 anchorMax{0.5f, 0.5f};
  Vector2 pivot{0.5f, 0.5f};      // fraction of own rectangle
  Vector2 anchoredPosition{0.f, 0.f};
  Vector2 sizeDelta{100.f, 100.f};

  // Scene-building shorthands.
  // Fixed size at one anchor point of the parent; the pivot is the anchor too, so (1,1) puts the
  // element's upper-right corner `position` away from the parent's upper-right corner.
  void Place(const Vector2& anchor, const Vector2& position, const Vector2& size);
  // Stretches over the parent, inset by the given margins (reference pixels).
  void Stretch(float left = 0.f, float right = 0.f, float bottom = 0.f, float top = 0.f);

  // From the latest layout (the frame's input step or drawing, or ui::ScreenPoint).
  Vector2 RectSize() const { return size_; }        // reference pixels
  Vector2 ScreenMin() const { return screenMin_; }  // window pixels, origin bottom-left, bounds
  Vector2 ScreenMax() const { return screenMax_; }

  // Engine bookkeeping
  void EngineSetLayout(const Vector2& size, const Vector2& screenMin, const Vector2& screenMax) {
    size_ = size;
    screenMin_ = screenMin;
    screenMax_ = screenMax;
  }

 private:
  Vector2 size_{0.f, 0.f};
  Vector2 screenMin_{0.f, 0.f};
  Vector2 screenMax_{0.f, 0.f};
};

// Something drawn: a colour multiplied over its pixels, and whether it catches the pointer.
class Graphic : public Component {
 public:
  Color color = Color::White();
  bool raycastTarget = true;  // catches the pointer, so controls beneath it are not pressed
};

enum class FillMethod : std::uint8_t { None, Horizontal, Vertical, Radial360 };

class Image : public Graphic {
 public:
  Image() { SetUiKind(detail::UiKind::Image); }
  TexturePtr sprite;  // null: a plain rectangle of `color`
  bool preserveAspect = false;  // fits the sprite's aspect inside the rectangle, centred

  // Partial drawing, for bars and round timers.
  FillMethod fillMethod = FillMethod::None;
  float fillAmount = 1.f;  // 0..1
  // Horizontal: 0 from the left, 1 from the right. Vertical: 0 from the bottom, 1 from the top.
  // Radial360: the edge the sweep starts from, 0 bottom, 1 right, 2 top, 3 left.
  int fillOrigin = 0;
  bool fillClockwise = true;  // Radial360

  // Nine-slice (with no fill): the sprite's outer sliceBorder texture pixels keep their size,
  // drawn at sliceBorder x sliceScale reference pixels, while the middle stretches.
  float sliceBorder = 0.f;
  float sliceScale = 1.f;
};

enum class TextAnchor : std::uint8_t {
  UpperLeft, UpperCenter, UpperRight,
  MiddleLeft, MiddleCenter, MiddleRight,
  LowerLeft, LowerCenter, LowerRight
};
enum class FontStyle : std::uint8_t { Normal, Bold };

// A label in DejaVu Sans. Setting the same text again costs nothing; a changed text keeps its
// buffer and is laid out again once, when next drawn.
class Text : public Graphic {
 public:
  Text();
  ~Text() override;

  int fontSize = 28;  // reference pixels
  FontStyle fontStyle = FontStyle::Normal;
  TextAnchor alignment = TextAnchor::UpperLeft;
  bool wrap = true;  // breaks lines at the rectangle's width; false lets them run over
  float lineSpacing = 1.f;
  // A dark copy drawn under the glyphs, a little down and right, so a label over the moving scene
  // reads on bright sky, road paint and snow alike. Clear: none.
  Color shadowColor = Color::Clear();
  Vector2 shadowOffset{2.f, -2.f};  // reference pixels, y up

  const std::string& GetText() const { return text_; }
  void SetText(std::string_view text) {
    if (text_ == text) return;
    text_.assign(text.data(), text.size());
    ++revision_;
  }
  std::uint64_t Revision() const { return revision_; }

  // Engine bookkeeping: the laid-out glyphs, kept between frames.
  engine::TextLayout& EngineLayout();

 private:
  std::string text_;
  std::uint64_t revision_ = 1;
  std::unique_ptr<engine::TextLayout> layout_;
};

struct ColorBlock {
  Color normalColor{1.f, 1.f, 1.f, 1.f};
  Color highlightedColor{0.96f, 0.96f, 0.96f, 1.f};  // mouse over it
  Color pressedColor{0.78f, 0.78f, 0.78f, 1.f};
  Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};    // not interactable
};

// A control the pointer works: tinted by its state.
class Selectable : public Component {
 public:
  Selectable() { SetUiKind(detail::UiKind::Selectable); }
  bool interactable = true;
  ColorBlock colors;
  Ref<Graphic> targetGraphic;  // tinted; unset: the Image on this object

  enum class State : std::uint8_t { Normal, Highlighted, Pressed, Disabled };
  // Interactable, enabled and on an active object.
  bool IsInteractable() const;
  State CurrentState() const;
  Color Tint() const;

  // Engine bookkeeping: pointer state kept by the UI.
  struct PointerState {
    bool hovered = false;
    int presses = 0;  // pointers holding it down
  };
  PointerState& EnginePointer() { return pointer_; }
  const PointerState& EnginePointer() const { return pointer_; }

 private:
  PointerState pointer_;
};

// Pressed and released over it: onClick.
class Button : public Selectable {
 public:
  Button() { SetUiKind(detail::UiKind::Button); }
  Event onClick;
};

// A value in minValue..maxValue picked by pressing or dragging along the slider, left to right.
// fillRect's right edge and handleRect follow the value; dragging works over handleRect's
// parent (else fillRect's parent, else the slider's own rectangle).
class Slider : public Selectable {
 public:
  Slider() { SetUiKind(detail::UiKind::Slider); }
  float minValue = 0.f;
  float maxValue = 1.f;
  bool wholeNumbers = false;
  Ref<RectTransform> fillRect;
  Ref<RectTransform> handleRect;
  EventOf<float> onValueChanged;

  float Value() const { return value_; }
  void SetValue(float value);  // clamped; onValueChanged when it changed
  void SetValueWithoutNotify(float value);
  float NormalizedValue() const;
  void SetNormalizedValue(float normalized);

 private:
  float Clamp(float value) const;
  float value_ = 0.f;
};

// A window onto a larger content rectangle, dragged with the pointer (clamped at the ends) and
// clipped to the viewport. Positions: 0 shows the left (bottom) end of the content, 1 the right
// (top) end. A position set from code is kept as given and read back unchanged; the content is
// placed with it clamped to 0..1.
class ScrollRect : public Component {
 public:
  ScrollRect() { SetUiKind(detail::UiKind::ScrollRect); }
  Ref<RectTransform> content;
  Ref<RectTransform> viewport;  // unset: this object's rectangle
  bool horizontal = true;
  bool vertical = false;
  EventOf<float> onValueChanged;  // the horizontal position, when a drag moved it

  float HorizontalNormalizedPosition() const { return position_.x; }
  void SetHorizontalNormalizedPosition(float value) { position_.x = value; }
  float VerticalNormalizedPosition() const { return position_.y; }
  void SetVerticalNormalizedPosition(float value) { position_.y = value; }
  Vector2 NormalizedPosition() const { return position_; }
  void SetNormalizedPosition(const Vector2& value) { position_ = value; }

 private:
  Vector2 position_{0.f, 1.f};
};

// Clips everything under this object to its rectangle.
class RectMask : public Component {
 public:
  RectMask() { SetUiKind(detail::UiKind::RectMask); }
};

// Places the children of this object in a row (left to right) or a column (top to bottom) at
// their own sizes, centred across, and sizes this object to fit them along the row.
class LayoutGroup : public Component {
 public:
  LayoutGroup() { SetUiKind(detail::UiKind::LayoutGroup); }
  bool horizontal = true;
  float spacing = 0.f;
  float padding = 0.f;  // before the first and after the last child
  bool fitContent = true;
};

// A press area for controls held down (pedals, joystick, steering wheel, hold-to-act buttons):
// down / up events and the state of the pointer holding it. Each touch is its own pointer, so
// two areas can be held at once.
class PointerArea : public Component {
 public:
  PointerArea() { SetUiKind(detail::UiKind::PointerArea); }
  bool interactable = true;
  Event onPointerDown;
  Event onPointerUp;  // the pointer holding it was released, wherever it is now
  Event onClick;      // released over it

  bool IsHeld() const { return held_; }
  Vector2 PressPosition() const { return pressPosition_; }    // window pixels, bottom-left
  Vector2 PointerPosition() const { return pointerPosition_; }  // this frame

  // Engine bookkeeping
  void EngineSetHeld(bool held, const Vector2& press, const Vector2& now) {
    held_ = held;
    pressPosition_ = press;
    pointerPosition_ = now;
  }

 private:
  bool held_ = false;
  Vector2 pressPosition_{0.f, 0.f};
  Vector2 pointerPosition_{0.f, 0.f};
};

namespace ui {
// Window pixels (origin bottom-left, as Input::MousePosition) of a point of an element's
// rectangle, (0,0) its lower-left corner and (1,1) its upper-right, from a fresh layout.
Vector2 ScreenPoint(const RectTransform& rect, const Vector2& normalized = {0.5f, 0.5f});
// The layout is kept between frames and made again when something it depends on changes (the
// objects, their activity, parents and order, the rectangles, the window size). Anything else
// that changes how the interface is laid out, such as a text size setting, calls this.
void MarkLayoutChanged();
// Clicks the middle of the button at once, through hit testing as a player's press would:
// true when the button was on top there, interactable, and its onClick ran.
bool Click(Button& button);
// Gives the image smooth rounded corners of `radius` reference pixels at any size (a shared
// white nine-slice sprite: the image's colour still tints it). A square image of twice the
// radius is a circle.
void MakeRounded(Image& image, float radius);
// A square nine-slice sprite with round corners of `radius` texture pixels around a 2-pixel
// middle that stretches: `paint(inward)` gives each pixel's packed colour from how many pixels
// inside the rounded edge its centre lies (negative outside). Set `sliceBorder` to radius + 1.
TexturePtr RoundedSprite(const char* name, int radius, const std::function<std::uint32_t(float inward)>& paint);

// The player's text size, 1 (as built) to kMaxTextScale: every text is drawn that many times
// its font size where its rectangle holds it (wrapping at spaces), shrinking as far as needed
// to fit but never below its own size. Rectangles keep their places, so no screen grows past
// the window. Heard by the running engine's UI at once; a new engine starts at 1.
inline constexpr float kMaxTextScale = 1.75f;
void SetTextScale(float scale);
float TextScale();
}  // namespace ui

}  // namespace px
