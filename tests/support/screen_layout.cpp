#include "px/test/screen_layout.h"

#include <fmt/format.h>

#include <algorithm>
#include <map>
#include <optional>

#include "px/game_object.h"
#include "text_layout.h"
#include "ui_system.h"

namespace px::test {
namespace {

struct Box {
  Vector2 min, max;
  bool Empty() const { return max.x - min.x < 0.5f || max.y - min.y < 0.5f; }
  bool Contains(const Vector2& p) const { return p.x >= min.x && p.y >= min.y && p.x <= max.x && p.y <= max.y; }
  bool Contains(const Box& b) const {
    constexpr float kSlack = 0.5f;
    return b.min.x >= min.x - kSlack && b.min.y >= min.y - kSlack && b.max.x <= max.x + kSlack && b.max.y <= max.y + kSlack;
  }
};

Box Cut(const Box& a, const Box& b) { return {glm::max(a.min, b.min), glm::min(a.max, b.max)}; }

// Its rectangle as last laid out, cut to every clipping view around it (a mask, a scroll view
// without a viewport of its own, or a scroll view's viewport).
Box Visible(const RectTransform& rect) {
  Box box{rect.ScreenMin(), rect.ScreenMax()};
  std::vector<const RectTransform*> viewports;
  for (const Transform* t = rect.transform().Parent(); t; t = t->Parent())
    if (const auto* scroll = t->gameObject().GetComponent<ScrollRect>(); scroll && scroll->viewport)
      viewports.push_back(scroll->viewport.Get());
  for (const Transform* t = rect.transform().Parent(); t; t = t->Parent()) {
    const GameObject& go = t->gameObject();
    const auto* r = go.GetComponent<RectTransform>();
    if (!r) continue;
    const auto* scroll = go.GetComponent<ScrollRect>();
    const bool clips = go.GetComponent<RectMask>() || (scroll && !scroll->viewport) ||
                       std::find(viewports.begin(), viewports.end(), r) != viewports.end();
    if (clips) box = Cut(box, {r->ScreenMin(), r->ScreenMax()});
  }
  return box;
}

bool Inside(const Transform& t, const Component& owner) {
  for (const Transform* p = &t; p; p = p->Parent())
    if (p == &owner.transform()) return true;
  return false;
}

std::string Where(const Box& b) {
  return fmt::format("({:.0f},{:.0f})-({:.0f},{:.0f})", b.min.x, b.min.y, b.max.x, b.max.y);
}

// The order the UI draws (and, backwards, hit-tests) what is laid out: canvases by sort order,
// each parent before its children.
std::map<const GameObject*, int> DrawOrder() {
  std::vector<Canvas*> roots;
  for (Canvas* c : engine::LiveCanvases()) {
    bool nested = false;
    for (const Transform* t = c->transform().Parent(); t && !nested; t = t->Parent())
      nested = t->gameObject().GetComponent<Canvas>() != nullptr;
    if (!nested && c->IsActiveAndEnabled() && !c->gameObject().DestroyRequested()) roots.push_back(c);
  }
  std::stable_sort(roots.begin(), roots.end(), [](const Canvas* a, const Canvas* b) { return a->sortOrder < b->sortOrder; });
  std::map<const GameObject*, int> order;
  std::function<void(const GameObject&, bool)> visit = [&](const GameObject& go, bool root) {
    if (!go.ActiveSelf() || go.DestroyRequested()) return;
    if (const auto* c = go.GetComponent<Canvas>(); c && !root && !c->Enabled()) return;
    order[&go] = int(order.size());
    for (const Transform* child : go.transform().Children()) visit(child->gameObject(), false);
  };
  for (const Canvas* c : roots) visit(c->gameObject(), true);
  return order;
}

// What catches the pointer at `p` among what is drawn after `order`, outside `control`: the
// topmost, and whether one of them covers all of `under`.
struct Cover {
  const GameObject* top = nullptr;
  bool coversUnder = false;
};
Cover CoverAt(const Vector2& p, int order, const Component& control, const Box& under,
              const std::map<const GameObject*, int>& draw) {
  Cover cover;
  int best = order;
  const Vector2 window = engine::UiSystem::Current()->ScreenSize();
  for (const auto& [go, at] : draw) {
    if (at <= order || Inside(go->transform(), control)) continue;
    const auto* image = go->GetComponent<Image>();
    const auto* text = go->GetComponent<Text>();
    const bool catches = (image && image->Enabled() && image->raycastTarget) || (text && text->Enabled() && text->raycastTarget);
    if (!catches) continue;
    const auto* rect = go->GetComponent<RectTransform>();
    const Box box = Cut(rect ? Visible(*rect) : Box{Vector2(0.f), window}, {Vector2(0.f), window});
    if (!box.Contains(p)) continue;
    if (box.Contains(under)) cover.coversUnder = true;
    if (at > best) cover.top = go, best = at;
  }
  return cover;
}

// Whether anything of the object or under it is drawn: an image that is not clear, or a text.
bool Drawn(const GameObject& go, const std::map<const GameObject*, int>& draw) {
  if (!draw.contains(&go)) return false;
  const auto* image = go.GetComponent<Image>();
  const auto* text = go.GetComponent<Text>();
  if ((image && image->Enabled() && image->color.a > 0.f) || (text && text->Enabled() && !text->GetText().empty())) return true;
  return std::any_of(go.transform().Children().begin(), go.transform().Children().end(),
                     [&](const Transform* child) { return Drawn(child->gameObject(), draw); });
}

struct Candidates {
  std::vector<ShownControl> shown;
  std::vector<std::string> hidden;  // faults of controls: hidden by mistake, or invisible
};

Candidates Survey() {
  Candidates out;
  engine::UiSystem* ui = engine::UiSystem::Current();
  if (!ui) return out;
  ui->Layout();
  const std::map<const GameObject*, int> draw = DrawOrder();
  std::vector<const Component*> controls;
  for (const Button* b : FindObjectsOfType<Button>()) controls.push_back(b);
  for (const Slider* s : FindObjectsOfType<Slider>()) controls.push_back(s);
  for (const PointerArea* a : FindObjectsOfType<PointerArea>()) controls.push_back(a);
  const Box window{Vector2(0.f), ui->ScreenSize()};
  for (const Component* c : controls) {
    const auto* rect = c->GetComponent<RectTransform>();
    const auto at = draw.find(&c->gameObject());
    if (!c->Enabled() || !rect || at == draw.end()) continue;  // not laid out: hidden
    const Box whole = Visible(*rect);
    const Box seen = Cut(whole, window);
    if (seen.Empty()) continue;  // scrolled out of its view, or off the window
    bool reached = false;
    constexpr int kGrid = 6;
    for (int i = 0; i < kGrid && !reached; ++i)
      for (int j = 0; j < kGrid && !reached; ++j) {
        const Vector2 p = seen.min + (seen.max - seen.min) * Vector2((float(i) + 0.5f) / kGrid, (float(j) + 0.5f) / kGrid);
        const Component* target = ui->PressTargetAt(p);
        reached = target && Inside(target->transform(), *c);
      }
    if (reached) {
      out.shown.push_back({c->gameObject().Name(), c, whole.min, whole.max, seen.min, seen.max});
      if (!Drawn(c->gameObject(), draw)) out.hidden.push_back(fmt::format("{} takes presses but shows nothing", c->gameObject().Name()));
      continue;
    }
    // Wholly covered: by a dialog or a panel laid over the panel it sits on, as screens are
    // shown one over another; but a panel that covers it and not its own panel hides it by
    // mistake.
    const Transform* parent = c->transform().Parent();
    const auto* panel = parent ? parent->gameObject().GetComponent<RectTransform>() : nullptr;
    const Box under = panel ? Cut(Visible(*panel), window) : window;
    const Cover cover = CoverAt((seen.min + seen.max) * 0.5f, at->second, *c, under, draw);
    if (!cover.coversUnder)
      out.hidden.push_back(fmt::format("{} is hidden under {}", c->gameObject().Name(), cover.top ? cover.top->Name() : "a control"));
  }
  return out;
}

// The letters of a shown text, in window pixels (bottom-left), from the layout the drawing made.
std::optional<Box> Ink(Text& text) {
  const auto* rect = text.GetComponent<RectTransform>();
  const engine::TextLayout& layout = text.EngineLayout();
  if (!rect || layout.quads.empty()) return std::nullopt;
  const Vector2 topLeft{rect->ScreenMin().x, rect->ScreenMax().y};
  Box ink{Vector2(1e9f), Vector2(-1e9f)};
  for (const engine::TextLayout::Quad& q : layout.quads) {
    ink.min = glm::min(ink.min, Vector2(topLeft.x + q.x0, topLeft.y - q.y1));
    ink.max = glm::max(ink.max, Vector2(topLeft.x + q.x1, topLeft.y - q.y0));
  }
  return ink;
}

}  // namespace

std::vector<ShownControl> ShownControls() { return Survey().shown; }

std::vector<std::string> LayoutFaults() {
  engine::UiSystem* ui = engine::UiSystem::Current();
  if (!ui) return {"no user interface"};
  ui->BuildDrawList();  // lays out the texts too
  const Box window{Vector2(0.f), ui->ScreenSize()};
  Candidates survey = Survey();
  const std::vector<ShownControl>& shown = survey.shown;
  std::vector<std::string> faults = std::move(survey.hidden);
  for (std::size_t i = 0; i < shown.size(); ++i) {
    const ShownControl& a = shown[i];
    const Box box{a.min, a.max};
    if (!window.Contains(box)) faults.push_back(fmt::format("{} leaves the window at {}", a.name, Where(box)));
    for (std::size_t j = i + 1; j < shown.size(); ++j) {
      const ShownControl& b = shown[j];
      if (Inside(a.control->transform(), *b.control) || Inside(b.control->transform(), *a.control)) continue;
      const Box both = Cut(box, {b.min, b.max});
      if (!both.Empty()) faults.push_back(fmt::format("{} and {} overlap at {}", a.name, b.name, Where(both)));
    }
    // Covered in part by a panel drawn over it (a control over it is an overlap, above).
    constexpr int kGrid = 6;
    for (int gi = 0; gi < kGrid; ++gi)
      for (int gj = 0; gj < kGrid; ++gj) {
        const Vector2 p = a.seenMin + (a.seenMax - a.seenMin) * Vector2((float(gi) + 0.5f) / kGrid, (float(gj) + 0.5f) / kGrid);
        const Component* target = ui->PressTargetAt(p);
        if (target && Inside(target->transform(), *a.control)) continue;
        const bool counted = target && std::any_of(shown.begin(), shown.end(), [&](const ShownControl& s) { return s.control == target; });
        if (counted) continue;
        faults.push_back(fmt::format("{} is partly under {}", a.name, target ? target->gameObject().Name() : "a panel drawn over it"));
        gi = gj = kGrid;  // once per control
      }
  }
  for (Text* t : FindObjectsOfType<Text>()) {
    const auto* rect = t->GetComponent<RectTransform>();
    Vector2 at;
    if (!t->Enabled() || t->GetText().empty() || t->color.a <= 0.f || !rect || !ui->ScreenPointOf(*rect, {0.5f, 0.5f}, at))
      continue;
    const std::optional<Box> ink = Ink(*t);
    if (!ink) continue;
    const Box seen = Cut(*ink, Visible(*rect));
    if (!seen.Empty() && !window.Contains(seen))
      faults.push_back(fmt::format("the text \"{}\" of {} leaves the window at {}", t->GetText(), t->gameObject().Name(), Where(seen)));
  }
  return faults;
}

std::vector<std::string> LayoutFaultsAtEveryScroll() {
  std::vector<std::string> faults = LayoutFaults();
  std::vector<std::string> seen = faults;  // each fault once, at the first place it shows
  for (ScrollRect* scroll : FindObjectsOfType<ScrollRect>()) {
    const Vector2 kept = scroll->NormalizedPosition();
    for (const float at : {0.f, 0.25f, 0.5f, 0.75f, 1.f}) {
      scroll->SetNormalizedPosition({at, at});
      for (const std::string& fault : LayoutFaults()) {
        if (std::find(seen.begin(), seen.end(), fault) != seen.end()) continue;
        seen.push_back(fault);
        faults.push_back(fault + fmt::format(" (with {} scrolled to {})", scroll->gameObject().Name(), at));
      }
    }
    scroll->SetNormalizedPosition(kept);
  }
  return faults;
}

}  // namespace px::test
