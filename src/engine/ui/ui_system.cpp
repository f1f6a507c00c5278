// Layout, pointer handling and drawing of the canvases.
#include "ui_system.h"

#include <algorithm>
#include <cmath>

#include "px/game_object.h"
#include "px/engine/world.h"
#include "px/input.h"
#include "text_layout.h"

namespace px::engine {

namespace {
// A press that moves this far (window pixels at the reference height) starts dragging a view.
constexpr float kDragThreshold = 10.f;

using Kind = detail::UiKind;
Kind KindOf(const Component& c) { return c.UiKindOf(); }
bool IsSelectable(Kind k) { return k == Kind::Selectable || k == Kind::Button || k == Kind::Slider; }
// Null passes through as null. Buttons and sliders are accepted too, since both are handled as
// selectables here; pointer areas and scroll views give null.
Selectable* AsSelectable(Component* c) { return c && IsSelectable(KindOf(*c)) ? static_cast<Selectable*>(c) : nullptr; }
PointerArea* AsPointerArea(Component* c) {
  return c && KindOf(*c) == Kind::PointerArea ? static_cast<PointerArea*>(c) : nullptr;
}
Slider* AsSlider(Component* c) { return c && KindOf(*c) == Kind::Slider ? static_cast<Slider*>(c) : nullptr; }
ScrollRect* AsScrollRect(Component* c) { return c && KindOf(*c) == Kind::ScrollRect ? static_cast<ScrollRect*>(c) : nullptr; }
Button* AsButton(Component* c) { return c && KindOf(*c) == Kind::Button ? static_cast<Button*>(c) : nullptr; }

// The object's first live component of a UI kind, as GetComponent finds it.
template <class T>
T* FindKind(const GameObject& go, Kind kind) {
  for (const auto& c : go.Components())
    if (KindOf(*c) == kind && !c->BeingDestroyed()) return static_cast<T*>(c.get());
  return nullptr;
}

Color Multiply(const Color& a, const Color& b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

RectInput InputOf(const RectTransform& rt, const Transform& t) {
  RectInput in;
  in.anchorMin = rt.anchorMin;
  in.anchorMax = rt.anchorMax;
  in.pivot = rt.pivot;
  in.anchoredPosition = rt.anchoredPosition;
  in.sizeDelta = rt.sizeDelta;
  const Vector3 s = t.LocalScale();
  in.scale = {s.x, s.y};
  const Quaternion& q = t.LocalRotation();
  // An unturned transform skips the trigonometry. For a quarter turn, z = w = 0.7071 gives
  // atan2(1, 0), which is 90 degrees.
  if (q.x != 0.f || q.y != 0.f || q.z != 0.f) {
    // Only the turn about Z shows in a flat interface.
    in.rotationDeg = std::atan2(2.f * (q.w * q.z + q.x * q.y), 1.f - 2.f * (q.y * q.y + q.z * q.z)) * mathf::Rad2Deg;
  }
  return in;
}

// Sets the children of a layout group along its row or column and fits the group to them.
void ArrangeGroup(GameObject& object, RectTransform& own, const LayoutGroup& group) {
  // `along` is the running edge where the next child starts, and a child's sizeDelta counts as its
  // size because its anchors are drawn together to one point. In a row with padding 10, spacing 5
  // and centred pivots, children 100 and 50 wide land at 60 and 140, and the row ends at 175.
  float along = group.padding;
  float across = 0.f;
  int placed = 0;
  for (Transform* child : object.transform().Children()) {
    GameObject& go = child->gameObject();
    // A child that is switched off, or has no rectangle, takes neither room nor spacing, so the
    // row closes up over it.
    if (!go.ActiveSelf()) continue;
    RectTransform* rt = FindKind<RectTransform>(go, Kind::Rect);
    if (!rt) continue;
    if (placed++ > 0) along += group.spacing;
    const Vector2 size = rt->sizeDelta;
    if (group.horizontal) {
      rt->anchorMin = rt->anchorMax = {0.f, 0.5f};
      // The pivot terms cancel the pivot out: the child's left edge sits at `along` and its middle
      // on the group's middle line, whatever its pivot. With pivot.y 0 and height 40 the offset is
      // -20, so it spans -20 to 20.
      rt->anchoredPosition = {along + rt->pivot.x * size.x, (rt->pivot.y - 0.5f) * size.y};
      along += size.x;
      across = std::max(across, size.y);
    } else {
      rt->anchorMin = rt->anchorMax = {0.5f, 1.f};
      // Y points up, so a column runs from the top edge into negative y. At `along` 10, a child 40
      // high with a centred pivot goes to -30.
      rt->anchoredPosition = {(rt->pivot.x - 0.5f) * size.x, -along - (1.f - rt->pivot.y) * size.y};
      along += size.y;
      across = std::max(across, size.x);
    }
  }
  along += group.padding;
  if (!group.fitContent) return;
  // sizeDelta is the size itself only where the two anchors coincide. Between stretched anchors it
  // is added to a share of the parent's size, so a stretched group is left as it is.
  if (group.horizontal && own.anchorMin.x == own.anchorMax.x) own.sizeDelta.x = along;
  if (!group.horizontal && own.anchorMin.y == own.anchorMax.y) own.sizeDelta.y = along;
}

// The slider's fill and handle follow its value.
void PlaceSliderParts(const Slider& slider) {
  // Just the x anchors are written, as shares of each part's own parent. At 0.25 the fill covers
  // the left quarter of its parent and the handle stands at that quarter.
  const float v = slider.NormalizedValue();
  if (RectTransform* fill = slider.fillRect.Get()) {
    fill->anchorMin.x = 0.f;
    fill->anchorMax.x = v;
  }
  if (RectTransform* handle = slider.handleRect.Get()) handle->anchorMin.x = handle->anchorMax.x = v;
}

// The search starts at the parent, so a canvas does not count itself. A disabled canvas above
// still counts, which keeps a canvas nested in it from turning into a root of its own.
bool HasCanvasAbove(const GameObject& go) {
  for (const Transform* t = go.transform().Parent(); t; t = t->Parent())
    if (FindKind<Canvas>(t->gameObject(), Kind::Canvas)) return true;
  return false;
}

// Counts the changes of which objects exist, are on, enabled, parented and ordered: a layout
// made at the same count has the same tree.
std::uint64_t SceneRevision() {
  Engine* e = Engine::TryCurrent();
  return e ? CurrentWorld().ChangeRevision() : 0;
}
std::uint64_t OrderRevision() {
  Engine* e = Engine::TryCurrent();
  return e ? CurrentWorld().OrderRevision() : 0;
}

// An object the layout walk leaves out, with everything under it.
bool LeftOut(const GameObject& go) {
  // These tests have to match the ones by which Visit turns an object away. If they drift apart,
  // SameOrder compares against a tree the walk would not build.
  if (!go.ActiveSelf() || go.DestroyRequested()) return true;
  const Canvas* canvas = FindKind<Canvas>(go, Kind::Canvas);
  return canvas && !canvas->Enabled();
}
}  // namespace

bool UiSystem::RectSeen::operator==(const RectSeen& o) const {
  return anchorMin == o.anchorMin && anchorMax == o.anchorMax && pivot == o.pivot && anchoredPosition == o.anchoredPosition &&
         sizeDelta == o.sizeDelta && scale == o.scale && rotation == o.rotation;
}

UiSystem::RectSeen UiSystem::SeenOf(const RectTransform& rt) {
  const Transform& t = rt.transform();
  return {rt.anchorMin, rt.anchorMax, rt.pivot, rt.anchoredPosition, rt.sizeDelta, t.LocalScale(), t.LocalRotation()};
}

// The list is made at the first call, so it exists whoever asks first. It holds plain pointers
// that BuildTree follows, so a canvas must be out of it before it is destroyed.
std::vector<Canvas*>& LiveCanvases() {
  static std::vector<Canvas*> canvases;
  return canvases;
}

UiSystem::UiSystem() {
  nodes_.reserve(256);
  list_.vertices.reserve(4096);
  list_.batches.reserve(64);
}
UiSystem::~UiSystem() = default;

FontAtlas& UiSystem::Font() {
  // The flag goes up before the load, so the defaults are loaded once and a load that finds
  // nothing is not repeated every frame.
  if (!fontLoaded_) {
    fontLoaded_ = true;
    font_.LoadDefaults();
  }
  return font_;
}

// Null when there is no engine, or when the engine has no UiSystem added to it.
UiSystem* UiSystem::Current() {
  Engine* e = Engine::TryCurrent();
  return e ? e->GetSystem<UiSystem>() : nullptr;
}

void UiSystem::SetTextScale(float scale) {
  const float was = textScale_;
  // The text can be enlarged but not shrunk: 0.5 becomes 1. NaN and infinity are caught first,
  // because a clamp would let NaN through into every text size.
  textScale_ = std::isfinite(scale) ? std::clamp(scale, 1.f, ui::kMaxTextScale) : 1.f;
  if (textScale_ != was) MarkLayoutChanged();
}

void UiSystem::SetScreenSize(int width, int height) {
  // At least one pixel each way keeps the canvas scale and the divisions by it away from zero. An
  // unchanged size returns early, so calling this every frame does not force a new walk.
  width = std::max(1, width);
  height = std::max(1, height);
  if (width == width_ && height == height_) return;
  width_ = width;
  height_ = height;
  MarkLayoutChanged();
}

// ---------------------------------------------------------------------------------------------
// Layout
//
// The tree is walked again only when objects came, went, were switched on or off, enabled,
// parented or reordered, or the window or the canvases' scaling changed. Otherwise the nodes of
// the last walk are gone through in order, and a node is placed again only when its own
// rectangle, scale or turn changed or its parent moved.

void UiSystem::Layout() {
  // Read before the walk and stored after it, so a change made during the walk shows up as a
  // difference at the next call.
  const std::uint64_t revision = SceneRevision();
  bool rebuild = layoutChanged_ || revision != laidOutRevision_;
  // The kept canvas pointers are followed only while the scene revision is unchanged; after a
  // change one of them may belong to a destroyed canvas.
  for (std::size_t i = 0; !rebuild && i < roots_.size(); ++i)
    rebuild = roots_[i].canvas->sortOrder != roots_[i].sortOrder || roots_[i].canvas->screenMatch != roots_[i].screenMatch ||
              roots_[i].canvas->matchWidthOrHeight != roots_[i].match;
  // Objects moved among their siblings, as the map puts its player's icon on top every frame,
  // often end in the order they had.
  const std::uint64_t order = OrderRevision();
  // SameOrder follows the object pointers in the nodes, so it runs only once the tree is known to
  // hold the same objects.
  if (!rebuild && order != laidOutOrder_) rebuild = !SameOrder();
  // Stored even when the order turned out the same, so the comparison is not repeated until
  // something is moved again.
  laidOutOrder_ = order;
  if (rebuild) {
    BuildTree();
    laidOutRevision_ = revision;
    layoutChanged_ = false;
    ++layouts_;
    return;
  }
  Refresh();
}

// Fills nodes_ depth first: a parent stands before its children, and its `end` is the index just
// past its last descendant. Refresh, drawing and hit testing rely on this order. Indexes and
// references into nodes_ taken before a call do not hold after it.
void UiSystem::BuildTree() {
  ++treeWalks_;
  nodes_.clear();
  roots_.clear();
  // A canvas beneath another one is reached by the walk of the outer canvas; listing it here as
  // well would lay it out and draw it twice.
  for (Canvas* c : LiveCanvases())
    if (c->IsActiveAndEnabled() && !c->gameObject().DestroyRequested() && !HasCanvasAbove(c->gameObject()))
      roots_.push_back({c, c->sortOrder, c->screenMatch, c->matchWidthOrHeight});
  // Lower sortOrder comes first, so it is drawn first and hit last. The sort is stable, so
  // canvases with equal orders keep their places from LiveCanvases and do not swap from walk to
  // walk.
  std::stable_sort(roots_.begin(), roots_.end(), [](const Root& a, const Root& b) { return a.sortOrder < b.sortOrder; });
  for (const Root& r : roots_) {
    // `s` is screen pixels per canvas unit, and the root rectangle is the window divided by it: a
    // 1920 by 1080 window at 1.5 is 1280 by 720 units.
    const float s = CanvasScale(float(width_), float(height_), *r.canvas);
    viewports_.clear();
    Visit(r.canvas->gameObject(), -1, Affine2{s, 0.f, 0.f, s, 0.f, 0.f}, {0.f, 0.f}, {float(width_) / s, float(height_) / s}, s);
  }
}

// Whether a walk now would meet the nodes in the order of the last one, the tree being the same.
bool UiSystem::SameOrder() const {
  for (std::size_t i = 0; i < nodes_.size(); ++i) {
    const std::vector<Transform*>& kids = nodes_[i].object->transform().Children();
    std::size_t k = 0;
    // Jumping by `end` goes from one direct child to the next over whole subtrees. If node 0 has
    // children at 1 (end 3) and 3 (end 5), `j` takes the values 1 and 3.
    for (std::size_t j = i + 1; j < std::size_t(nodes_[i].end); j = std::size_t(nodes_[j].end)) {
      // Children the walk leaves out have no node and may stand anywhere between the others.
      // Passing over a child that should have a node means the order changed.
      while (k < kids.size() && &kids[k]->gameObject() != nodes_[j].object) {
        if (!LeftOut(kids[k]->gameObject())) return false;
        ++k;
      }
      if (k == kids.size()) return false;
      ++k;
    }
    for (; k < kids.size(); ++k)
      if (!LeftOut(kids[k]->gameObject())) return false;
  }
  return true;
}

// One pass from front to back is enough: a parent is handled before its children, so its entry in
// moved_ is final when they read it, and a move travels down the whole subtree.
void UiSystem::Refresh() {
  moved_.assign(nodes_.size(), 0);
  bool any = false;
  for (std::size_t i = 0; i < nodes_.size(); ++i) {
    Node& n = nodes_[i];
    // BuildTree clears nodes_, which `n` refers into, so the pass has to stop there. The new walk
    // has placed everything anyway.
    if (n.scroll && (n.scroll->content.Get() != n.scrollContent || n.scroll->viewport.Get() != n.scrollViewport)) {
      // Another view or content: the clipping changes with it.
      BuildTree();
      ++layouts_;
      return;
    }
    const bool parentMoved = n.parent >= 0 && moved_[std::size_t(n.parent)];
    // The group is arranged before its rectangle is compared, so a size it has just fitted to its
    // children counts as a move in this same pass. The children it moved come later and are
    // compared in their turn.
    if (n.parent >= 0 && n.rect && n.group && n.group->Enabled()) ArrangeGroup(*n.object, *n.rect, *n.group);
    // Roots are not placed here, as they depend on the window size and canvas scale alone, and a
    // change of those leads to a full walk.
    const bool move = parentMoved || (n.parent >= 0 && n.rect && !(SeenOf(*n.rect) == n.seen));
    if (move) {
      Place(n, nodes_[std::size_t(n.parent)]);
      moved_[i] = 1;
      any = true;
    }
    // A control's parts follow it (they come later in the list, and see the change there).
    if (n.slider) PlaceSliderParts(*n.slider);
    // Done every pass, moved or not, because the scroll position or the content's size can change
    // without the view moving. It uses the size settled just above.
    if (n.scroll) PlaceScrollContent(*n.scroll, n.max - n.min);
  }
  if (any) ++layouts_;
}

// Places a node under a canvas from its parent's placement.
void UiSystem::Place(Node& n, const Node& p) {
  // A node without a rectangle is transparent to layout: its children are anchored to the nearest
  // placed rectangle above it.
  if (n.rect) {
    n.seen = SeenOf(*n.rect);
    const RectResult r = LayoutRect(InputOf(*n.rect, n.object->transform()), p.min, p.max);
    n.min = r.min;
    n.max = r.max;
    // The node's own step applies first and the parent's after it, so toScreen leads from the
    // node's coordinates straight to window pixels with y up.
    n.toScreen = p.toScreen * r.toParent;
  } else {
    n.min = p.min;
    n.max = p.max;
    n.toScreen = p.toScreen;
  }
  Clip(n, p);
  Settle(n);
}

// A node inherits its parent's clip, narrowed by the parent's rectangle if the parent clips its
// children. A mask therefore does not clip its own image. The clip is an upright box, so a turned
// mask clips to the bounds of its four corners.
void UiSystem::Clip(Node& n, const Node& p) {
  n.clipped = p.clipped;
  n.clipMin = p.clipMin;
  n.clipMax = p.clipMax;
  if (!p.clipsChildren) return;
  Vector2 c[4] = {p.toScreen.Apply(p.min), p.toScreen.Apply({p.max.x, p.min.y}), p.toScreen.Apply(p.max),
                  p.toScreen.Apply({p.min.x, p.max.y})};
  Vector2 lo = c[0], hi = c[0];
  for (const Vector2& v : c) lo = glm::min(lo, v), hi = glm::max(hi, v);
  if (n.clipped) {
    // `hi` is kept from falling below `lo`, so boxes that do not meet give an empty clip and not a
    // negative one: 0 to 100 against 150 to 200 becomes 150 to 150.
    lo = glm::max(lo, n.clipMin);
    hi = glm::max(lo, glm::min(hi, n.clipMax));
  }
  n.clipped = true;
  n.clipMin = lo;
  n.clipMax = hi;
}

// What follows from the placement: the inverse for hit testing and the rectangle's screen bounds.
void UiSystem::Settle(Node& n) {
  // A node scaled to zero has no inverse, and Contains then reports no hit on it.
  n.invertible = n.toScreen.Invert(n.fromScreen);
  if (!n.rect) return;
  // All four corners are needed, since after a turn any of them can be the outermost. The
  // rectangle gets its size in its own units but its bounds in window pixels.
  Vector2 c[4] = {n.toScreen.Apply(n.min), n.toScreen.Apply({n.max.x, n.min.y}), n.toScreen.Apply(n.max),
                  n.toScreen.Apply({n.min.x, n.max.y})};
  Vector2 lo = c[0], hi = c[0];
  for (const Vector2& v : c) lo = glm::min(lo, v), hi = glm::max(hi, v);
  n.rect->EngineSetLayout(n.max - n.min, lo, hi);
}

// Turns the scroll position into the content's anchoredPosition. Position 0 lines up the left or
// bottom edges, 1 the right or top ones. With a centred view 200 high and content 500 high, 300
// are hidden: position 1 puts the content at -400 to 100, level with the view's top at 100, and
// position 0 at -100 to 400.
void UiSystem::PlaceScrollContent(ScrollRect& scroll, const Vector2& ownSize) {
  RectTransform* content = scroll.content.Get();
  if (!content) return;
  // The viewport's size inside the scroll view, and the content's inside the viewport.
  Vector2 viewSize = ownSize, viewPivot{0.5f};
  // The size is worked out from the anchors, as for a direct child of the scroll view, because the
  // viewport's own node comes later in the walk and is not placed yet.
  if (RectTransform* vp = scroll.viewport.Get(); vp && &vp->gameObject() != &scroll.gameObject()) {
    viewSize = (vp->anchorMax - vp->anchorMin) * ownSize + vp->sizeDelta;
    viewPivot = vp->pivot;
  } else if (RectTransform* own = FindKind<RectTransform>(scroll.gameObject(), Kind::Rect)) {
    viewPivot = own->pivot;
  }
  // Has to come before the size is read: a group that fits its content writes the sizeDelta used
  // next.
  if (const LayoutGroup* g = FindKind<LayoutGroup>(content->gameObject(), Kind::LayoutGroup); g && g->Enabled())
    ArrangeGroup(content->gameObject(), *content, *g);
  const Vector2 size = (content->anchorMax - content->anchorMin) * viewSize + content->sizeDelta;
  const Vector2 viewMin = -viewPivot * viewSize;
  const Vector2 position = glm::clamp(scroll.NormalizedPosition(), Vector2(0.f), Vector2(1.f));
  for (int axis = 0; axis < 2; ++axis) {
    // On an axis that does not scroll, the content keeps the position it was given.
    if (axis == 0 ? !scroll.horizontal : !scroll.vertical) continue;
    // Content smaller than the view has nothing hidden and stays at the view's min edge at any
    // scroll position.
    const float hidden = std::max(0.f, size[axis] - viewSize[axis]);
    const float targetMin = viewMin[axis] - position[axis] * hidden;
    const float lo = viewMin[axis] + content->anchorMin[axis] * viewSize[axis];
    const float hi = viewMin[axis] + content->anchorMax[axis] * viewSize[axis];
    // The bracket is where the content's min edge would lie with anchoredPosition 0, so the
    // difference is the offset needed. In the example above, anchors and pivot at 1 give 100 - 500
    // = -400, hence an offset of 0 at position 1 and 300 at position 0.
    content->anchoredPosition[axis] = targetMin - (lo + (hi - lo) * content->pivot[axis] - content->pivot[axis] * size[axis]);
  }
}

// Adds the object and everything under it to nodes_. The order of steps matters: parts of controls
// are set before their nodes are laid out, and the node is pushed before its children so that they
// can refer to it by index.
void UiSystem::Visit(GameObject& object, int parent, const Affine2& parentToScreen, const Vector2& parentMin,
                     const Vector2& parentMax, float scale) {
  if (!object.ActiveSelf() || object.DestroyRequested()) return;
  Node n;
  n.object = &object;
  n.parent = parent;
  n.scale = scale;
  bool nestedCanvasOff = false;
  bool mask = false;
  for (const auto& owned : object.Components()) {
    Component* c = owned.get();
    if (c->BeingDestroyed()) continue;
    switch (KindOf(*c)) {
      case Kind::Rect: n.rect = static_cast<RectTransform*>(c); break;
      case Kind::Image: n.image = static_cast<Image*>(c); break;
      case Kind::Text: n.text = static_cast<Text*>(c); break;
      case Kind::Slider: n.slider = static_cast<Slider*>(c), n.control = c; break;
      case Kind::Selectable:
      case Kind::Button:
      case Kind::PointerArea: n.control = c; break;
      // A scroll view takes the control slot only while it is free, and a control found later on
      // the same object replaces it. n.scroll keeps the view in either case.
      case Kind::ScrollRect: n.scroll = static_cast<ScrollRect*>(c), n.control = n.control ? n.control : c; break;
      case Kind::LayoutGroup: n.group = static_cast<LayoutGroup*>(c); break;
      case Kind::RectMask: mask = true; break;
      case Kind::Canvas:
        if (parent >= 0 && !c->Enabled()) nestedCanvasOff = true;
        break;
      case Kind::None: break;
    }
  }
  // Returning before the node is pushed leaves out the whole subtree. Root canvases were already
  // checked for being enabled in BuildTree.
  if (nestedCanvasOff) return;

  if (parent < 0) {
    // A root canvas is the whole window.
    n.min = parentMin;
    n.max = parentMax;
    n.toScreen = parentToScreen;
  } else if (n.rect) {
    if (n.group && n.group->Enabled()) ArrangeGroup(object, *n.rect, *n.group);
    // Recorded after the group has fitted its size; otherwise the next Refresh would take that
    // fitting for a move.
    n.seen = SeenOf(*n.rect);
    const RectResult r = LayoutRect(InputOf(*n.rect, object.transform()), parentMin, parentMax);
    n.min = r.min;
    n.max = r.max;
    n.toScreen = parentToScreen * r.toParent;
  } else {
    n.min = parentMin;
    n.max = parentMax;
    n.toScreen = parentToScreen;
  }

  // Controls set up their parts before the parts are laid out.
  if (n.slider) PlaceSliderParts(*n.slider);
  // viewports_ works as a stack of the viewports named by the scroll views on the way down. The
  // mark lets this node drop its own entry once its subtree is done.
  const std::size_t viewportMark = viewports_.size();
  if (n.scroll) {
    n.scrollContent = n.scroll->content.Get();
    n.scrollViewport = n.scroll->viewport.Get();
    PlaceScrollContent(*n.scroll, n.max - n.min);
    // The viewport does the clipping when there is one, at the time its own node is visited.
    // Without one the scroll view clips its children itself.
    if (n.scrollViewport) viewports_.push_back(n.scrollViewport);
    else mask = true;
  }
  // Entries below the mark come from scroll views above this object, so a match means one of them
  // names this rectangle as its viewport.
  if (n.rect && std::find(viewports_.begin(), viewports_.begin() + std::ptrdiff_t(viewportMark), n.rect) !=
                    viewports_.begin() + std::ptrdiff_t(viewportMark))
    mask = true;
  n.clipsChildren = mask;

  if (parent >= 0) Clip(n, nodes_[std::size_t(parent)]);
  const int self = int(nodes_.size());
  // Each node carries the nearest control at or above it, so a press on a button's label reaches
  // the button. Scroll views are left out here and serve as drag targets instead, which lets a
  // finger hold a button and the view around it at once.
  const bool presses = n.control && KindOf(*n.control) != Kind::ScrollRect;
  n.pressTarget = presses ? self : (parent >= 0 ? nodes_[std::size_t(parent)].pressTarget : -1);
  const bool drags = n.slider || n.scroll;
  n.dragTarget = drags ? self : (parent >= 0 ? nodes_[std::size_t(parent)].dragTarget : -1);
  Settle(n);
  // Copies, because the recursion grows nodes_ and may move its storage, so references to the node
  // would not last.
  const Affine2 toScreen = n.toScreen;
  const Vector2 min = n.min, max = n.max;
  nodes_.push_back(n);

  for (Transform* child : object.transform().Children()) Visit(child->gameObject(), self, toScreen, min, max, scale);
  // Written through the index once the subtree is complete, for the same reason.
  nodes_[std::size_t(self)].end = int(nodes_.size());
  viewports_.resize(viewportMark);
}

// ---------------------------------------------------------------------------------------------
// Hit testing

bool UiSystem::Contains(const Node& node, const Vector2& point) const {
  // The clip is compared in window pixels, the rectangle in the node's own units, where it is
  // upright even if the node is turned or scaled. Points on an edge count as inside.
  if (node.clipped && (point.x < node.clipMin.x || point.y < node.clipMin.y || point.x > node.clipMax.x ||
                       point.y > node.clipMax.y))
    return false;
  if (!node.invertible) return false;
  const Vector2 local = node.fromScreen.Apply(point);
  return local.x >= node.min.x && local.x <= node.max.x && local.y >= node.min.y && local.y <= node.max.y;
}

// An image or a text that catches the pointer, or an enabled control.
bool UiSystem::Hittable(const Node& n) {
  // A control that is enabled but not interactable still catches the pointer, so it shields what
  // lies behind it; PointerDown then declines to press it.
  return (n.image && n.image->Enabled() && n.image->raycastTarget) || (n.text && n.text->Enabled() && n.text->raycastTarget) ||
         (n.control && n.control->Enabled());
}

// Goes backwards because later nodes are drawn over earlier ones, so the first match is the one
// seen on top.
int UiSystem::HitTest(const Vector2& point) const {
  for (int i = int(nodes_.size()) - 1; i >= 0; --i)
    if (Hittable(nodes_[std::size_t(i)]) && Contains(nodes_[std::size_t(i)], point)) return i;
  return -1;
}

Component* UiSystem::PressTargetAt(const Vector2& point) const {
  const int hit = HitTest(point);
  if (hit < 0) return nullptr;
  const int target = nodes_[std::size_t(hit)].pressTarget;
  return target >= 0 ? nodes_[std::size_t(target)].control : nullptr;
}

// A linear search of the last walk. -1 means the object was left out of it, for instance because
// it is switched off.
int UiSystem::NodeOf(const GameObject* object) const {
  for (std::size_t i = 0; i < nodes_.size(); ++i)
    if (nodes_[i].object == object) return int(i);
  return -1;
}

// (0, 0) is the rectangle's bottom left and (1, 1) its top right, in window pixels with y up. When
// the rectangle has no node, `out` is left untouched.
bool UiSystem::ScreenPointOf(const RectTransform& rect, const Vector2& normalized, Vector2& out) const {
  const int i = NodeOf(&rect.gameObject());
  if (i < 0) return false;
  const Node& n = nodes_[std::size_t(i)];
  out = n.toScreen.Apply(n.min + (n.max - n.min) * normalized);
  return true;
}

// ---------------------------------------------------------------------------------------------
// Pointers

bool UiSystem::Interactable(Component* c) const {
  if (!c) return false;
  if (Selectable* s = AsSelectable(c)) return s->IsInteractable();
  if (PointerArea* a = AsPointerArea(c)) return a->interactable && a->IsActiveAndEnabled();
  return c->IsActiveAndEnabled();
}

void UiSystem::SetSliderFrom(Slider& slider, const Vector2& point) {
  // The value is measured along the parent of the handle, or else of the fill, since
  // PlaceSliderParts anchors them to that parent; this is what puts the handle under the pointer.
  // On a track from -100 to 100, a pointer at 50 gives 150 / 200 = 0.75.
  const GameObject* track = &slider.gameObject();
  if (RectTransform* h = slider.handleRect.Get(); h && h->transform().Parent()) track = &h->transform().Parent()->gameObject();
  else if (RectTransform* f = slider.fillRect.Get(); f && f->transform().Parent()) track = &f->transform().Parent()->gameObject();
  const int i = NodeOf(track);
  if (i < 0) return;
  const Node& n = nodes_[std::size_t(i)];
  Affine2 inv;
  // A track without width or without an inverse has no position to read, so the value stays as it
  // was.
  if (!n.toScreen.Invert(inv) || n.max.x <= n.min.x) return;
  slider.SetNormalizedValue((inv.Apply(point).x - n.min.x) / (n.max.x - n.min.x));
}

// Ends a press without a click, but leaves the drag in place so that a scroll view can carry on
// with it.
void UiSystem::ReleasePress(Pointer& p) {
  if (Component* c = p.press.Get()) {
    // A count and not a flag, since several fingers can hold one control; it looks released only
    // when the last one lets go.
    if (Selectable* s = AsSelectable(c)) s->EnginePointer().presses = std::max(0, s->EnginePointer().presses - 1);
    if (PointerArea* a = AsPointerArea(c)) {
      a->EngineSetHeld(false, p.pressPosition, p.position);
      a->onPointerUp.Invoke();
    }
  }
  p.press.Reset();
  p.clickable = false;
}

// Press and drag targets are picked separately. A finger on a button inside a scroll view gets
// both, and PointerMove later decides whether it has become a drag.
void UiSystem::PointerDown(Pointer& p) {
  p.live = true;
  p.pressPosition = p.position;
  p.dragging = false;
  p.clickable = false;
  p.press.Reset();
  p.drag.Reset();
  const int hit = HitTest(p.position);
  if (hit < 0) return;
  const int pressAt = nodes_[std::size_t(hit)].pressTarget;
  const int dragAt = nodes_[std::size_t(hit)].dragTarget;
  // A control that is not interactable is not pressed, and the press does not pass to a control
  // further up. The scroll view around it can still be dragged.
  if (pressAt >= 0 && Interactable(nodes_[std::size_t(pressAt)].control)) {
    Component* c = nodes_[std::size_t(pressAt)].control;
    p.press = c;
    p.clickable = true;
    if (Selectable* s = AsSelectable(c)) ++s->EnginePointer().presses;
    if (Slider* slider = AsSlider(c)) {
      p.drag = slider;
      // A slider follows from the first touch, without a threshold. The flag also keeps a scroll
      // view around it from claiming the same pointer below.
      p.dragging = true;
      SetSliderFrom(*slider, p.position);
    }
    if (PointerArea* a = AsPointerArea(c)) {
      a->EngineSetHeld(true, p.position, p.position);
      a->onPointerDown.Invoke();
    }
  }
  if (!p.dragging && dragAt >= 0) {
    if (ScrollRect* scroll = AsScrollRect(nodes_[std::size_t(dragAt)].control); scroll && Interactable(scroll)) {
      p.drag = scroll;
      p.dragStartValue = glm::clamp(scroll->NormalizedPosition(), Vector2(0.f), Vector2(1.f));
    }
  }
}

void UiSystem::PointerMove(Pointer& p) {
  if (PointerArea* a = AsPointerArea(p.press.Get())) a->EngineSetHeld(true, p.pressPosition, p.position);
  Component* d = p.drag.Get();
  if (!d) return;
  if (Slider* slider = AsSlider(d)) {
    // A slider that is switched off during a drag stops following but stays the drag target, so
    // the pointer does not go over to anything else.
    if (Interactable(slider)) SetSliderFrom(*slider, p.position);
    return;
  }
  ScrollRect* scroll = AsScrollRect(d);
  if (!scroll || !Interactable(scroll)) return;
  if (!p.dragging) {
    // The threshold grows with the window: at twice the reference height it takes 20 pixels, which
    // is the same share of the screen.
    if (glm::length(p.position - p.pressPosition) < kDragThreshold * float(height_) / kReferenceHeight) return;
    p.dragging = true;
    p.dragOrigin = p.pressPosition;  // the view catches up with the pointer at once
    // Read again because the view may have scrolled since the press, by code or by another
    // pointer.
    p.dragStartValue = glm::clamp(scroll->NormalizedPosition(), Vector2(0.f), Vector2(1.f));
    // Dragging the view takes the press away from the button it began on: no click.
    if (p.press.Get() != scroll) ReleasePress(p);
  }
  const int at = NodeOf(&scroll->gameObject());
  const RectTransform* content = scroll->content.Get();
  if (at < 0 || !content) return;
  const int contentAt = NodeOf(&content->gameObject());
  if (contentAt < 0) return;
  // The content is measured against the node it hangs under, which is normally the viewport; the
  // scroll view's own node is the fallback.
  const Node& view = nodes_[std::size_t(contentAt)].parent >= 0 ? nodes_[std::size_t(nodes_[std::size_t(contentAt)].parent)]
                                                                  : nodes_[std::size_t(at)];
  const Vector2 viewSize = view.max - view.min;
  const Vector2 contentSize = nodes_[std::size_t(contentAt)].max - nodes_[std::size_t(contentAt)].min;
  // Window pixels become canvas units, the units of the sizes above. At scale 1.5 a drag of 90
  // pixels is 60 units; with 300 hidden the position drops by 0.2, which moves the content by
  // those same 60 units, along with the pointer.
  const Vector2 delta = (p.position - p.dragOrigin) / nodes_[std::size_t(at)].scale;
  Vector2 next = scroll->NormalizedPosition();
  for (int axis = 0; axis < 2; ++axis) {
    if (axis == 0 ? !scroll->horizontal : !scroll->vertical) continue;
    const float hidden = contentSize[axis] - viewSize[axis];
    // Content that fits its view keeps its position, and the division below does not meet zero.
    if (hidden <= 0.f) continue;
    next[axis] = mathf::Clamp01(p.dragStartValue[axis] - delta[axis] / hidden);
  }
  const float before = scroll->HorizontalNormalizedPosition();
  scroll->SetNormalizedPosition(next);
  // The event carries the horizontal position, so a purely vertical move does not raise it.
  if (next.x != before) scroll->onValueChanged.Invoke(next.x);
}

void UiSystem::ScrollByWheel(ScrollRect& scroll, const Vector2& wheel) {
  const int at = NodeOf(&scroll.gameObject());
  const RectTransform* content = scroll.content.Get();
  const int contentAt = content ? NodeOf(&content->gameObject()) : -1;
  if (at < 0 || contentAt < 0) return;
  const Node& view = nodes_[std::size_t(contentAt)].parent >= 0 ? nodes_[std::size_t(nodes_[std::size_t(contentAt)].parent)]
                                                                  : nodes_[std::size_t(at)];
  const Vector2 viewSize = view.max - view.min;
  const Vector2 contentSize = nodes_[std::size_t(contentAt)].max - nodes_[std::size_t(contentAt)].min;
  Vector2 next = scroll.NormalizedPosition();
  // A vertical view takes the wheel as it is; a view that scrolls sideways only takes it sideways.
  const float along[2] = {scroll.vertical ? wheel.x : (wheel.x != 0.f ? wheel.x : -wheel.y), wheel.y};
  for (int axis = 0; axis < 2; ++axis) {
    if (axis == 0 ? !scroll.horizontal : !scroll.vertical) continue;
    const float hidden = contentSize[axis] - viewSize[axis];
    if (hidden <= 0.f || along[axis] == 0.f) continue;
    // One notch moves the content by a sixth of the view. In a view of 300 with 600 hidden that is
    // 50 units, or about 0.083 of the position.
    next[axis] = mathf::Clamp01(next[axis] + along[axis] * viewSize[axis] / 6.f / hidden);
  }
  const float before = scroll.HorizontalNormalizedPosition();
  scroll.SetNormalizedPosition(next);
  if (next.x != before) scroll.onValueChanged.Invoke(next.x);
}

void UiSystem::PointerUp(Pointer& p) {
  if (Component* c = p.press.Get()) {
    // Settled before any callback runs, since a callback may change the controls. A click needs
    // the release to be over the same control that was pressed, and that control to be still
    // interactable.
    const bool over = PressTargetAt(p.position) == c;
    const bool click = p.clickable && over && Interactable(c);
    if (Selectable* s = AsSelectable(c)) s->EnginePointer().presses = std::max(0, s->EnginePointer().presses - 1);
    if (PointerArea* a = AsPointerArea(c)) {
      a->EngineSetHeld(false, p.pressPosition, p.position);
      a->onPointerUp.Invoke();
      if (click) a->onClick.Invoke();
    }
    if (Button* b = AsButton(c); b && click) b->onClick.Invoke();
  }
  p.press.Reset();
  p.drag.Reset();
  p.dragging = false;
  p.clickable = false;
  p.live = false;
}

// Runs once the input of the frame is known. The layout comes first, so that hits are tested
// against where things are now; then mouse, touches, hover and wheel, each relying on the pointer
// states left by the step before.
void UiSystem::OnInput() {
  Layout();
  // The mouse.
  auto mouse = std::find_if(pointers_.begin(), pointers_.end(), [](const Pointer& p) { return p.id == -1; });
  // The mouse is the pointer with id -1. It is added once and stays, since the clean-up further
  // down drops fingers only.
  if (mouse == pointers_.end()) {
    pointers_.push_back({});
    pointers_.back().id = -1;
    mouse = pointers_.end() - 1;
  }
  {
    Pointer& m = *mouse;
    m.position = Input::MousePosition();
    const bool held = Input::GetMouseButton(0);
    if (held && !m.live) PointerDown(m);
    else if (held) PointerMove(m);
    else if (m.live) PointerUp(m);
  }
  // Touches: each finger is a pointer of its own, from the frame it appears to the frame it
  // ends or is gone.
  const int touches = Input::TouchCount();
  // Fingers that vanished without an end phase are released first, at their last known position,
  // so their controls do not stay pressed.
  for (Pointer& p : pointers_) {
    if (p.id < 0 || !p.live) continue;
    bool present = false;
    for (int i = 0; i < touches && !present; ++i) present = Input::GetTouch(i).fingerId == p.id;
    if (!present) PointerUp(p);
  }
  for (int i = 0; i < touches; ++i) {
    const Touch t = Input::GetTouch(i);
    auto it = std::find_if(pointers_.begin(), pointers_.end(), [&](const Pointer& p) { return p.id == t.fingerId && t.fingerId >= 0; });
    const bool ended = t.phase == Touch::Phase::Ended || t.phase == Touch::Phase::Canceled;
    if (it == pointers_.end()) {
      // A negative id could be confused with the mouse's -1. A cancelled finger that was not seen
      // before has nothing to release.
      if (t.fingerId < 0 || t.phase == Touch::Phase::Canceled) continue;
      pointers_.push_back({});
      it = pointers_.end() - 1;
      it->id = t.fingerId;
    }
    Pointer& p = *it;
    p.position = t.position;
    if (ended) {
      // A finger that came and went between two frames is a tap on what lies under it.
      if (!p.live && t.phase == Touch::Phase::Ended) PointerDown(p);
      if (p.live) PointerUp(p);
    } else if (!p.live) {
      PointerDown(p);
    } else {
      PointerMove(p);
    }
  }
  std::erase_if(pointers_, [](const Pointer& p) { return p.id >= 0 && !p.live; });

  // Hover, for the mouse only.
  Selectable* hover = nullptr;
  bool overControl = false;
  // Looked up again, because adding and erasing pointers may have invalidated the earlier
  // iterator.
  mouse = std::find_if(pointers_.begin(), pointers_.end(), [](const Pointer& p) { return p.id == -1; });
  // While the button is held nothing is looked up, so the control loses its hovered state until
  // the release; its press count marks it meanwhile.
  if (!mouse->live) {
    const int hit = HitTest(mouse->position);
    if (hit >= 0) {
      const Node& n = nodes_[std::size_t(hit)];
      if (n.pressTarget >= 0) {
        Component* c = nodes_[std::size_t(n.pressTarget)].control;
        // A control that is not interactable can still be hovered, but it does not by itself claim
        // the pointer for the interface.
        hover = AsSelectable(c);
        overControl = Interactable(c);
      }
      if (!overControl && n.dragTarget >= 0) overControl = Interactable(nodes_[std::size_t(n.dragTarget)].control);
    }
  }
  // The mouse wheel scrolls the nearest scroll view under the pointer, a sixth of a view a notch.
  if (const Vector2 wheel = Input::MouseScrollDelta(); !mouse->live && (wheel.x != 0.f || wheel.y != 0.f)) {
    const int hit = HitTest(mouse->position);
    for (int at = hit >= 0 ? nodes_[std::size_t(hit)].dragTarget : -1; at >= 0;) {
      if (ScrollRect* scroll = AsScrollRect(nodes_[std::size_t(at)].control); scroll && Interactable(scroll)) {
        ScrollByWheel(*scroll, wheel);
        break;
      }
      const int up = nodes_[std::size_t(at)].parent;  // a slider inside the view: on to the view
      at = up >= 0 ? nodes_[std::size_t(up)].dragTarget : -1;
    }
  }

  if (Selectable* old = hovered_.Get(); old && old != hover) old->EnginePointer().hovered = false;
  if (hover) hover->EnginePointer().hovered = true;
  hovered_ = hover;

  // The pointer belongs to the interface while the mouse rests over a usable control or some live
  // pointer holds a press or a drag, even after it has slid off the control.
  bool taken = overControl;
  for (const Pointer& p : pointers_)
    if (p.live && (p.press || p.drag)) taken = true;
  // Only changes are passed on, so a flag set by other code holds until the UI's own changes.
  if (taken != lastTaken_) Input::SetPointerTakenByUI(taken);
  lastTaken_ = taken;
}

void UiSystem::OnSceneUnloaded() {
  // The handles are dropped without release events. `live` stays as it is, so a button held across
  // the change of scene does not press something in the new one until it is let go and pressed
  // again.
  for (Pointer& p : pointers_) {
    p.press.Reset();
    p.drag.Reset();
    p.dragging = false;
    p.clickable = false;
  }
  hovered_.Reset();
}

// ---------------------------------------------------------------------------------------------
// Drawing

void UiSystem::EmitQuad(const Texture* texture, const Node& node, const Vector2 (&pos)[4], const Vector2 (&uv)[4],
                        std::uint32_t color) {
  // The clip is flipped to y down and widened to whole pixels, so partly covered edge pixels stay.
  // In a window 1080 high, clip y from 100.5 to 300.25 becomes top 779 and height 201.
  int cx = 0, cy = 0, cw = 0, ch = 0;
  if (node.clipped) {
    cx = int(std::floor(node.clipMin.x));
    cy = int(std::floor(float(height_) - node.clipMax.y));
    cw = std::max(0, int(std::ceil(node.clipMax.x)) - cx);
    ch = std::max(0, int(std::ceil(float(height_) - node.clipMin.y)) - cy);
    if (cw == 0 || ch == 0) return;
  }
  // A quad can join the last batch alone, and only with the same texture and clip. Joining an
  // earlier one would draw it beneath quads that were emitted before it.
  UiBatch* b = list_.batches.empty() ? nullptr : &list_.batches.back();
  if (!b || b->texture != texture || b->clipped != node.clipped ||
      (node.clipped && (b->clipX != cx || b->clipY != cy || b->clipWidth != cw || b->clipHeight != ch))) {
    UiBatch nb;
    nb.texture = texture;
    nb.firstVertex = std::uint32_t(list_.vertices.size());
    nb.clipped = node.clipped;
    nb.clipX = cx;
    nb.clipY = cy;
    nb.clipWidth = cw;
    nb.clipHeight = ch;
    list_.batches.push_back(nb);
    b = &list_.batches.back();
  }
  for (int i = 0; i < 4; ++i) list_.vertices.push_back({pos[i].x, pos[i].y, uv[i].x, uv[i].y, color});
  b->vertexCount += 4;
}

void UiSystem::EmitImage(const Node& node, const Image& image, const Color& tint) {
  const Color c = Multiply(image.color, tint);
  if (c.a <= 0.f) return;
  Vector2 min = node.min, max = node.max;
  const Texture* tex = image.sprite.get();
  // The rectangle is shrunk or shifted in local copies, so the node's own bounds, used for hit
  // testing, stay whole.
  if (image.preserveAspect && tex && tex->Height() > 0) FitAspect(min, max, float(tex->Width()) / float(tex->Height()));
  corners_.clear();
  // Slicing applies to unfilled images only. The border is a share of the texture in texture
  // coordinates, 16 of 64 pixels being 0.25, while sliceScale changes just its drawn thickness.
  if (tex && image.sliceBorder > 0.f && image.fillMethod == FillMethod::None && tex->Width() > 0 && tex->Height() > 0) {
    SlicedQuads(min, max, image.sliceBorder * image.sliceScale,
                {image.sliceBorder / float(tex->Width()), image.sliceBorder / float(tex->Height())}, corners_);
  } else {
    FillQuads(min, max, {image.fillMethod, image.fillAmount, image.fillOrigin, image.fillClockwise}, corners_);
  }
  const std::uint32_t rgba = PackRGBA(c.r, c.g, c.b, c.a);
  const float h = float(height_);
  for (std::size_t i = 0; i + 3 < corners_.size(); i += 4) {
    Vector2 pos[4], uv[4];
    for (int k = 0; k < 4; ++k) {
      const Vector2 s = node.toScreen.Apply(corners_[i + std::size_t(k)].pos);
      // Node coordinates have y up and the draw list has y down, hence the flip by the window
      // height.
      pos[k] = {s.x, h - s.y};
      uv[k] = corners_[i + std::size_t(k)].uv;
    }
    EmitQuad(tex, node, pos, uv, rgba);
  }
}

namespace {
struct TextFrame {
  float sx, sy;
  int pixelSize;
};
TextFrame FrameOf(const Affine2& m, int fontSize) {
  // The lengths of the two axes give the scale without the turn, so turned text keeps its size.
  // The glyph size follows the vertical scale: font size 20 at 1.5 is 30 pixels.
  const float sx = std::sqrt(m.a * m.a + m.b * m.b);
  const float sy = std::sqrt(m.c * m.c + m.d * m.d);
  return {sx, sy, int(std::lround(float(fontSize) * sy))};
}
}  // namespace

// Draws the quads that BuildDrawList has already laid out; it must not run before that, or the
// atlas coordinates could be out of date.
void UiSystem::EmitText(const Node& node, Text& text, const Color& tint) {
  const Color c = Multiply(text.color, tint);
  const TextLayout& layout = text.EngineLayout();
  if (c.a <= 0.f || layout.quads.empty()) return;
  const TextFrame f = FrameOf(node.toScreen, text.fontSize);
  // Text squeezed to nothing is skipped, as the turned case below divides by both scales.
  if (f.sx <= 0.f || f.sy <= 0.f) return;
  const Texture* atlas = font_.Texture().get();
  const float inv = 1.f / float(font_.Size());
  const float h = float(height_);
  // Upright text is put on whole pixels, as the glyphs were rasterised.
  const bool upright = node.toScreen.AxisAligned() && node.toScreen.a > 0.f && node.toScreen.d > 0.f;
  // The layout counts from the box's top left, which in the node's coordinates is min.x and max.y.
  const Vector2 topLeft = node.toScreen.Apply({node.min.x, node.max.y});
  const Vector2 origin{std::round(topLeft.x), std::round(h - topLeft.y)};
  // `shift` is in the text's own reference pixels, y up.
  const auto glyphs = [&](Vector2 shift, std::uint32_t rgba) {
    const Vector2 screenShift{std::round(shift.x * f.sx), std::round(-shift.y * f.sy)};
    for (const TextLayout::Quad& q : layout.quads) {
      Vector2 pos[4];
      const Vector2 corners[4] = {{q.x0, q.y0}, {q.x1, q.y0}, {q.x1, q.y1}, {q.x0, q.y1}};
      for (int k = 0; k < 4; ++k) {
        if (upright) {
          pos[k] = origin + corners[k] + screenShift;
        } else {
          // Turned text goes the long way: pixels are divided by the scale back into node units
          // and then sent through the full transform, so a corner at 30 pixels and scale 1.5 is 20
          // units in.
          const Vector2 s = node.toScreen.Apply({node.min.x + shift.x + corners[k].x / f.sx, node.max.y + shift.y - corners[k].y / f.sy});
          pos[k] = {s.x, h - s.y};
        }
      }
      const Vector2 uv[4] = {{q.u0 * inv, q.v0 * inv}, {q.u1 * inv, q.v0 * inv}, {q.u1 * inv, q.v1 * inv}, {q.u0 * inv, q.v1 * inv}};
      EmitQuad(atlas, node, pos, uv, rgba);
    }
  };
  const Color shadow = text.shadowColor;
  // Drawn first so that it lies under the text. Its alpha is multiplied by the text's, so both
  // fade together: 0.5 and 0.5 give 0.25.
  if (shadow.a > 0.f) glyphs(text.shadowOffset, PackRGBA(shadow.r, shadow.g, shadow.b, shadow.a * c.a));
  glyphs({0.f, 0.f}, PackRGBA(c.r, c.g, c.b, c.a));
}

const UiDrawList& UiSystem::BuildDrawList() {
  // Laid out again, because callbacks and game code may have changed things since OnInput; with
  // nothing changed this is just the short pass.
  Layout();
  Font();
  // Lay out the texts first: placing glyphs may grow or restart the atlas, which moves every
  // texture coordinate, so nothing is emitted until the atlas has settled.
  for (int pass = 0; pass < 2; ++pass) {
    // If the generation moves during a pass, texts handled earlier in it hold old coordinates. The
    // second pass redoes those, as their recorded generation no longer matches.
    const std::uint64_t generation = font_.Generation();
    for (const Node& n : nodes_) {
      if (!n.text || !n.text->Enabled()) continue;
      Text& t = *n.text;
      const TextFrame f = FrameOf(n.toScreen, t.fontSize);
      // Asked for at the player's text size; laid out at the size its box holds.
      const int asked = textScale_ > 1.f ? int(std::lround(float(t.fontSize) * f.sy * textScale_)) : f.pixelSize;
      TextParams params{asked, (n.max.x - n.min.x) * f.sx, (n.max.y - n.min.y) * f.sy, t.alignment,
                        t.fontStyle, t.wrap, t.lineSpacing};
      TextLayout& layout = t.EngineLayout();
      // The comparison is with what was asked for, not with the fitted size; otherwise a text
      // shrunk to its box would be laid out anew every frame.
      if (layout.revision != t.Revision() || !(layout.asked == params) || layout.atlasGeneration != font_.Generation()) {
        TextParams fitted = params;
        if (asked > f.pixelSize) {
          // Grown text keeps a little air at the sides of its box, so a caption never touches
          // its button's edges.
          TextParams room = params;
          // The margin counts only for choosing the size: at 30 pixels the box is taken as 18
          // narrower. The layout itself still gets the full width, so alignment is unaffected. The
          // result does not go below the size without text scaling.
          room.boxWidth = std::max(0.f, room.boxWidth - 0.6f * float(f.pixelSize));
          fitted.pixelSize = FitPixelSize(font_, t.GetText(), room, f.pixelSize);
        }
        LayoutText(font_, t.GetText(), fitted, layout);
        layout.asked = params;
        layout.revision = t.Revision();
        ++textLayouts_;
      }
    }
    if (font_.Generation() == generation) break;
  }

  // The controls' tints, by the state they are in now.
  tints_.clear();
  for (const Node& n : nodes_)
    if (const Selectable* sel = AsSelectable(n.control)) {
      const Graphic* target = sel->targetGraphic.Get();
      // A control that names no graphic tints the image on its own object.
      if (!target) target = n.image;
      if (target) tints_.emplace(target, sel->Tint());  // the first control tinting a graphic wins
    }
  list_.Clear();
  list_.width = width_;
  list_.height = height_;
  for (const Node& n : nodes_) {
    auto tintOf = [&](const Graphic* g) {
      // White leaves a colour unchanged when multiplied, so it stands for no tint.
      if (tints_.empty() || !g) return Color::White();
      const auto it = tints_.find(g);
      return it == tints_.end() ? Color::White() : it->second;
    };
    // The image goes before the text of the same object, and parents before children, so captions
    // end up on top of their backgrounds.
    if (n.image && n.image->Enabled()) EmitImage(n, *n.image, tintOf(n.image));
    if (n.text && n.text->Enabled()) EmitText(n, *n.text, tintOf(n.text));
  }
  return list_;
}

// Can be called repeatedly: a second call returns the system already there. The engine owns it, so
// the reference holds no longer than the engine keeps the system.
UiDrawSource& InstallUi(Engine& engine) {
  if (UiSystem* s = engine.GetSystem<UiSystem>()) return *s;
  return *engine.AddSystem(std::make_unique<UiSystem>());
}

}  // namespace px::engine
