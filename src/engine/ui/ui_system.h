// The UI system: each frame it lays out the shown canvases into a flat list of elements in
// drawing order, works the pointers (mouse and touches) against it in the input step, and
// fills the draw list for the renderer.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "font.h"
#include "layout.h"
#include "px/engine/engine.h"
#include "px/engine/ui_draw.h"
#include "px/ui.h"

namespace px::engine {

// Every Canvas alive, in creation order (a canvas registers itself while it exists).
std::vector<Canvas*>& LiveCanvases();

class UiSystem final : public System, public UiDrawSource {
 public:
  UiSystem();
  ~UiSystem() override;

  // The running engine's UI system, if installed.
  static UiSystem* Current();

  void SetScreenSize(int width, int height) override;
  const UiDrawList& BuildDrawList() override;
  void OnInput() override;
  void OnSceneUnloaded() override;

  Vector2 ScreenSize() const { return {float(width_), float(height_)}; }
  // DejaVu Sans, read on first use (a headless run that draws nothing never reads it).
  FontAtlas& Font();

  // Lays out every shown canvas now (also refreshes each RectTransform's screen bounds): the
  // whole tree when it may have changed, else only what moved since the last layout.
  void Layout();
  // The next layout walks the whole tree again.
  void MarkLayoutChanged() { layoutChanged_ = true; }
  // Layouts that placed anything, and those that walked the whole tree.
  std::uint64_t LayoutsDone() const { return layouts_; }
  std::uint64_t TreeWalks() const { return treeWalks_; }
  // Index of the element on top at `point` (window pixels, origin bottom-left) that catches the
  // pointer, or -1.
  int HitTest(const Vector2& point) const;
  // The control (Button, Slider, PointerArea) a press at `point` would reach, or null.
  Component* PressTargetAt(const Vector2& point) const;
  // Screen point of a normalized place in the rectangle's latest layout; false if not shown.
  bool ScreenPointOf(const RectTransform& rect, const Vector2& normalized, Vector2& out) const;

  std::uint64_t TextLayoutsDone() const { return textLayouts_; }

  // The player's text size (ui::SetTextScale), clamped to 1..ui::kMaxTextScale. Every text is laid
  // out again at a new size.
  void SetTextScale(float scale);
  float TextScale() const { return textScale_; }

 private:
  // A rectangle as it was laid out, to see whether it has changed since.
  struct RectSeen {
    Vector2 anchorMin{0.f}, anchorMax{0.f}, pivot{0.f}, anchoredPosition{0.f}, sizeDelta{0.f};
    Vector3 scale{1.f};
    Quaternion rotation{1.f, 0.f, 0.f, 0.f};
    bool operator==(const RectSeen& o) const;
  };
  static RectSeen SeenOf(const RectTransform& rt);
  struct Node {
    GameObject* object = nullptr;
    RectTransform* rect = nullptr;
    Image* image = nullptr;
    Text* text = nullptr;
    Component* control = nullptr;  // Button, Slider, PointerArea or ScrollRect here
    Slider* slider = nullptr;
    ScrollRect* scroll = nullptr;
    LayoutGroup* group = nullptr;
    const RectTransform* scrollContent = nullptr;  // the scroll view's, when laid out
    const RectTransform* scrollViewport = nullptr;
    RectSeen seen;
    int parent = -1;
    int pressTarget = -1;  // nearest node, this or above, with a Button, Slider or PointerArea
    int dragTarget = -1;   // nearest with a Slider or ScrollRect
    Affine2 toScreen;      // own space to window pixels, origin bottom-left
    Affine2 fromScreen;    // its inverse
    bool invertible = false;
    Vector2 min{0.f}, max{0.f};
    float scale = 1.f;     // the canvas's window pixels per reference pixel
    bool clipped = false;
    Vector2 clipMin{0.f}, clipMax{0.f};  // window pixels, origin bottom-left
    bool clipsChildren = false;
    int end = 0;  // one past the last node under this one
  };
  struct Root {
    Canvas* canvas;
    int sortOrder;  // as laid out
    Canvas::ScreenMatch screenMatch;
    float match;
  };
  struct Pointer {
    int id = 0;  // -1 the mouse, else a touch's finger
    bool live = false;
    Vector2 position{0.f}, pressPosition{0.f};
    Ref<Component> press;  // the control it pressed
    Ref<Component> drag;   // the scroll view or slider it may drag
    bool dragging = false;
    bool clickable = false;
    Vector2 dragStartValue{0.f};  // scroll position when the drag began
    Vector2 dragOrigin{0.f};
  };

  void BuildTree();
  bool SameOrder() const;
  void Refresh();
  void Visit(GameObject& object, int parent, const Affine2& parentToScreen, const Vector2& parentMin,
             const Vector2& parentMax, float scale);
  void Place(Node& n, const Node& parent);
  static void Clip(Node& n, const Node& parent);
  static void Settle(Node& n);
  void PlaceScrollContent(ScrollRect& scroll, const Vector2& ownSize);
  static bool Hittable(const Node& node);
  bool Contains(const Node& node, const Vector2& point) const;
  int NodeOf(const GameObject* object) const;

  void PointerDown(Pointer& p);
  void PointerMove(Pointer& p);
  void ScrollByWheel(ScrollRect& scroll, const Vector2& wheel);
  void PointerUp(Pointer& p);
  void SetSliderFrom(Slider& slider, const Vector2& point);
  void ReleasePress(Pointer& p);
  bool Interactable(Component* control) const;

  void EmitImage(const Node& node, const Image& image, const Color& tint);
  void EmitText(const Node& node, Text& text, const Color& tint);
  void EmitQuad(const Texture* texture, const Node& node, const Vector2 (&pos)[4], const Vector2 (&uv)[4],
                std::uint32_t color);

  int width_ = 1280, height_ = 720;
  FontAtlas font_;
  std::vector<Node> nodes_;
  std::vector<Root> roots_;
  std::vector<char> moved_;  // per node, during a refresh
  bool layoutChanged_ = true;
  std::uint64_t laidOutRevision_ = 0;
  std::uint64_t laidOutOrder_ = 0;
  std::uint64_t layouts_ = 0;
  std::uint64_t treeWalks_ = 0;
  std::vector<const RectTransform*> viewports_;  // of scroll views being visited
  std::vector<Pointer> pointers_;
  Ref<Selectable> hovered_;
  std::unordered_map<const Graphic*, Color> tints_;  // looked up once for each node drawn
  std::vector<Corner> corners_;
  UiDrawList list_;
  std::uint64_t textLayouts_ = 0;
  float textScale_ = 1.f;
  bool fontLoaded_ = false;
  bool lastTaken_ = false;  // what we last told the input layer
};

}  // namespace px::engine
