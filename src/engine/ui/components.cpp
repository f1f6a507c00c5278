// The UI components' own operations, and the helpers tests and the automated player use.
#include <algorithm>
#include <cmath>

#include "px/game_object.h"
#include "px/ui.h"
#include "text_layout.h"
#include "ui_system.h"

namespace px {

// Implements the small operations of the UI components and a set of free helpers over the current
// UiSystem. Canvases enter themselves in a shared live list for as long as they exist. Components
// mostly hold plain values: rectangles store anchors and offsets, selectables derive their state
// when asked, and sliders pass changes through one clamp. The helpers that need screen positions
// run Layout first, and those called without a UiSystem do nothing or return a fallback.
Canvas::Canvas() {
  SetUiKind(detail::UiKind::Canvas);
  engine::LiveCanvases().push_back(this);
}
// The list holds raw pointers, so leaving the entry would make it dangle.
Canvas::~Canvas() { std::erase(engine::LiveCanvases(), this); }

float Canvas::ScaleFactor() const {
  const engine::UiSystem* ui = engine::UiSystem::Current();
  const Vector2 screen = ui ? ui->ScreenSize() : Vector2(kReferenceWidth, kReferenceHeight);
  return engine::CanvasScale(screen.x, screen.y, *this);
}

// With both anchors on one point the size does not follow the parent, and sizeDelta is the size
// itself.
void RectTransform::Place(const Vector2& anchor, const Vector2& position, const Vector2& size) {
  anchorMin = anchorMax = pivot = anchor;
  anchoredPosition = position;
  sizeDelta = size;
}

void RectTransform::Stretch(float left, float right, float bottom, float top) {
  anchorMin = {0.f, 0.f};
  anchorMax = {1.f, 1.f};
  pivot = {0.5f, 0.5f};
  // Insets left 10 and right 30 give an offset of -10 and a sizeDelta of -40: in a parent 100
  // wide, the rectangle runs from 10 to 70.
  anchoredPosition = {(left - right) * 0.5f, (bottom - top) * 0.5f};
  sizeDelta = {-(left + right), -(bottom + top)};
}

Text::Text() {
  SetUiKind(detail::UiKind::Text);
  raycastTarget = false;
}
// Destroying layout_ needs the full TextLayout type, which is known here.
Text::~Text() = default;

engine::TextLayout& Text::EngineLayout() {
  if (!layout_) layout_ = std::make_unique<engine::TextLayout>();
  return *layout_;
}

bool Selectable::IsInteractable() const { return interactable && IsActiveAndEnabled(); }

// The order of the tests is the priority: a disabled control shows as disabled even while held,
// and a press wins over hovering.
Selectable::State Selectable::CurrentState() const {
  if (!IsInteractable()) return State::Disabled;
  if (pointer_.presses > 0) return State::Pressed;
  if (pointer_.hovered) return State::Highlighted;
  return State::Normal;
}

Color Selectable::Tint() const {
  switch (CurrentState()) {
    case State::Normal: return colors.normalColor;
    case State::Highlighted: return colors.highlightedColor;
    case State::Pressed: return colors.pressedColor;
    case State::Disabled: return colors.disabledColor;
  }
  return colors.normalColor;
}

float Slider::Clamp(float value) const {
  // The ends may be given in reverse; std::clamp needs the lower one first.
  const float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
  value = std::clamp(value, lo, hi);
  return wholeNumbers ? std::round(value) : value;
}

void Slider::SetValue(float value) {
  value = Clamp(value);
  // Compared after clamping, so dragging on past an end raises no more events. A listener that
  // sets the same value again also stops here.
  if (value == value_) return;
  value_ = value;
  onValueChanged.Invoke(value_);
}

void Slider::SetValueWithoutNotify(float value) { value_ = Clamp(value); }

// Works for reversed ranges too: from 10 to 0, the value 8 gives 0.2, and SetNormalizedValue turns
// 0.2 back into 8.
float Slider::NormalizedValue() const {
  if (maxValue == minValue) return 0.f;
  return mathf::Clamp01((value_ - minValue) / (maxValue - minValue));
}

void Slider::SetNormalizedValue(float normalized) {
  SetValue(minValue + mathf::Clamp01(normalized) * (maxValue - minValue));
}

namespace ui {

void MarkLayoutChanged() {
  if (engine::UiSystem* system = engine::UiSystem::Current()) system->MarkLayoutChanged();
}

Vector2 ScreenPoint(const RectTransform& rect, const Vector2& normalized) {
  if (engine::UiSystem* system = engine::UiSystem::Current()) {
    system->Layout();
    Vector2 at;
    if (system->ScreenPointOf(rect, normalized, at)) return at;
  }
  // Used with no UiSystem or when it cannot place the rectangle; (0,0) is ScreenMin and (1,1) is
  // ScreenMax.
  return rect.ScreenMin() + (rect.ScreenMax() - rect.ScreenMin()) * normalized;
}

bool Click(Button& button) {
  engine::UiSystem* system = engine::UiSystem::Current();
  if (!system) return false;
  system->Layout();
  const RectTransform* rect = button.GetComponent<RectTransform>();
  Vector2 at;
  if (!rect || !system->ScreenPointOf(*rect, {0.5f, 0.5f}, at)) return false;
  // The button must itself be what a press at its centre would reach, so one covered by something
  // else there is not clicked.
  if (system->PressTargetAt(at) != &button || !button.IsInteractable()) return false;
  button.onClick.Invoke();
  return true;
}

void SetTextScale(float scale) {
  if (engine::UiSystem* system = engine::UiSystem::Current()) system->SetTextScale(scale);
}

float TextScale() {
  const engine::UiSystem* system = engine::UiSystem::Current();
  return system ? system->TextScale() : 1.f;
}

TexturePtr RoundedSprite(const char* name, int radius, const std::function<std::uint32_t(float inward)>& paint) {
  // Two corner radii plus two middle pixels, which give a flat strip to stretch: radius 32 makes a
  // 66 pixel square.
  const int size = 2 * radius + 2;
  auto t = Texture::Create(size, size, 0x00ffffffu);
  t->name = name;
  t->repeat = false;
  const float lo = float(radius), hi = float(size - radius);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const float px = float(x) + 0.5f, py = float(y) + 0.5f;
      // Distance past the corner circles' centres, zero in the middle strip; paint thus gets the
      // depth inside the rounded edge, negative outside and at most the radius.
      const float dx = px < lo ? lo - px : (px > hi ? px - hi : 0.f);
      const float dy = py < lo ? lo - py : (py > hi ? py - hi : 0.f);
      t->SetPixel(x, y, paint(float(radius) - std::sqrt(dx * dx + dy * dy)));
    }
  return t;
}

void MakeRounded(Image& image, float radius) {
  // One shared white sprite, antialiased at its edge.
  constexpr int kRadius = 32;
  static const TexturePtr sprite = [] {
    // Alpha ramps over one pixel across the edge: 0 at half a pixel outside, 0.5 on it, 1 at half
    // a pixel inside.
    auto t = RoundedSprite("ui rounded", kRadius, [](float inward) { return PackRGBA(1.f, 1.f, 1.f, mathf::Clamp01(inward + 0.5f)); });
    t->smooth = true;
    return t;
  }();
  image.sprite = sprite;
  // 33 is half of the 66 pixel sprite, so the slices meet in its flat middle.
  image.sliceBorder = float(kRadius + 1);
  // The shared sprite serves every radius by scaling: 8 gives 0.25, and a negative radius counts
  // as 0.
  image.sliceScale = std::max(radius, 0.f) / float(kRadius);
}

}  // namespace ui
}  // namespace px
