#include "px/menus/focus.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "px/ads.h"
#include "px/application.h"
#include "px/game_object.h"
#include "px/input.h"
#include "px/texture.h"
#include "px/time.h"

using px::Vector2;

namespace {

// The open scopes, in the order they opened. A scope leaves the list when it closes.
std::vector<px::Ref<FocusScope>>& Scopes() {
  static std::vector<px::Ref<FocusScope>> scopes;
  return scopes;
}
long openings = 0;
// The frame whose key press was taken, and its run: a new run counts its frames from 0 again.
struct {
  std::uint64_t run = 0;
  long frame = -1;
} pressTaken;

// The canvas a scope draws on: the outermost one, whose sort order places it among the others.
const px::Canvas* RootCanvas(const px::Transform& at) {
  const px::Canvas* root = nullptr;
  for (const px::Transform* t = &at; t; t = t->Parent())
    if (const auto* c = t->gameObject().GetComponent<px::Canvas>()) root = c;
  return root;
}

bool IsUnder(const px::Transform& child, const px::Transform& ancestor) {
  for (const px::Transform* t = &child; t; t = t->Parent())
    if (t == &ancestor) return true;
  return false;
}

// A ring with a dark outer edge and a light inner one, so it shows on any face: a nine-slice
// sprite whose corners keep their round shape at any size.
px::TexturePtr RingSprite() {
  static const px::TexturePtr sprite = px::ui::RoundedSprite("ui focus ring", 24, [](float inward) {
    const float outer = std::clamp(inward + 0.5f, 0.f, 1.f);
    const float inner = std::clamp(11.5f - inward, 0.f, 1.f);  // a band 11 pixels wide
    const float alpha = std::min(outer, inner);
    const bool dark = inward < 4.f;
    const float shade = dark ? 0.08f : 1.f;
    return dark ? px::PackRGBA(shade, shade, shade + 0.04f, alpha) : px::PackRGBA(1.f, 0.86f, 0.2f, alpha);
  });
  return sprite;
}

Vector2 Centre(const px::RectTransform& r) { return (r.ScreenMin() + r.ScreenMax()) * 0.5f; }

// The ring is for players on keys or a pad; a mouse or a finger points at what it presses.
bool KeysInUse() {
  const px::InputSource device = px::Input::DeviceInUse();
  return device == px::InputSource::Keyboard || device == px::InputSource::Gamepad;
}

}  // namespace

FocusScope* FocusScope::Top() {
  FocusScope* best = nullptr;
  int bestOrder = 0;
  for (const px::Ref<FocusScope>& ref : Scopes()) {
    FocusScope* s = ref.Get();
    if (!s || !s->Open()) continue;
    const px::Canvas* canvas = RootCanvas(s->transform());
    const int order = canvas ? canvas->sortOrder : 0;
    if (!best || order > bestOrder ||
        (order == bestOrder &&
         (IsUnder(s->transform(), best->transform()) ||
          (!IsUnder(best->transform(), s->transform()) && s->openedAt_ > best->openedAt_)))) {
      best = s;
      bestOrder = order;
    }
  }
  return best;
}

bool FocusScope::Reaches(const px::Component& control) {
  const FocusScope* top = Top();
  return !top || top->Holds(control);
}

bool FocusScope::TakePress() {
  if (px::Ads::FullScreenShowing()) return false;  // the ad on screen has the keys (it closes on Esc)
  const long frame = px::Time::FrameCount();
  const std::uint64_t run = px::Application::Run();
  if (pressTaken.run == run && pressTaken.frame == frame) return false;
  pressTaken = {run, frame};
  return true;
}

bool FocusScope::Open() const {
  if (!IsActiveAndEnabled()) return false;
  for (const px::Transform* t = &transform(); t; t = t->Parent())
    if (const auto* c = t->gameObject().GetComponent<px::Canvas>(); c && !c->Enabled()) return false;
  return true;
}

// Under this scope and not under a scope inside it.
bool FocusScope::Holds(const px::Component& c) const {
  for (const px::Transform* t = &c.transform(); t; t = t->Parent()) {
    if (t == &transform()) return true;
    if (const auto* inner = t->gameObject().GetComponent<FocusScope>(); inner && inner != this) return false;
  }
  return false;
}

namespace {
// One with nothing drawn is pressed by code only.
bool Pressable(const px::Selectable& s) {
  return s.IsInteractable() && s.GetComponent<px::RectTransform>() && (s.targetGraphic || s.GetComponent<px::Graphic>());
}
}  // namespace

void FocusScope::Collect(px::Transform& at, std::vector<px::Selectable*>& out) const {
  px::GameObject& go = at.gameObject();
  if (!go.ActiveInHierarchy()) return;
  if (&at != &transform() && go.GetComponent<FocusScope>()) return;
  for (px::Selectable* s : go.GetComponents<px::Selectable>())
    if (Pressable(*s)) out.push_back(s);
  for (int i = 0; i < at.ChildCount(); ++i) Collect(*at.GetChild(i), out);
}

// What Focusable() would hold it, asked of one control: its own branch, not the whole screen.
bool FocusScope::CanFocus(const px::Selectable& s) const {
  return s.gameObject().ActiveInHierarchy() && Holds(s) && Pressable(s);
}

std::vector<px::Selectable*> FocusScope::Focusable() const {
  std::vector<px::Selectable*> out;
  Collect(transform(), out);
  return out;
}

void FocusScope::Focus(px::Selectable* control, bool scroll) {
  focused_ = control;
  if (control) {
    hadFocus_ = true;
    if (const auto* rect = control->GetComponent<px::RectTransform>()) lastCentre_ = px::ui::ScreenPoint(*rect);
    if (scroll) KeepInSight();
  }
  ShowRing();
}

void FocusScope::OnEnable() {
  Scopes().emplace_back(this);
  openedAt_ = ++openings;
  focused_ = nullptr;  // an opening dialog starts at its first control
  hadFocus_ = false;
}

void FocusScope::OnDisable() {
  auto& scopes = Scopes();
  scopes.erase(std::remove_if(scopes.begin(), scopes.end(),
                              [this](const px::Ref<FocusScope>& s) { return !s || s.Get() == this; }),
               scopes.end());
  if (ring_) ring_->SetActive(false);
}

void FocusScope::OnDestroy() { OnDisable(); }

void FocusScope::Update() {
  if (Top() != this) {
    if (ring_ && ring_->ActiveInHierarchy()) ring_->SetActive(false);  // a dialog over this one has the ring
    return;
  }
  px::Selectable* now = focused_.Get();
  if (!now || !CanFocus(*now)) {
    const std::vector<px::Selectable*> controls = Focusable();
    // Gone (hidden or no longer pressable): the first control on opening, else the nearest one.
    px::Selectable* pick = nullptr;
    if (!hadFocus_) {
      for (const px::Ref<px::Selectable>& f : first)
        if (!pick && f && std::find(controls.begin(), controls.end(), f.Get()) != controls.end()) pick = f.Get();
      if (!pick && !controls.empty()) pick = controls.front();
    } else if (!controls.empty()) {
      if (auto* rect = controls.front()->GetComponent<px::RectTransform>()) px::ui::ScreenPoint(*rect);  // a fresh layout
      float best = 0.f;
      for (px::Selectable* c : controls) {
        const Vector2 off = Centre(*c->GetComponent<px::RectTransform>()) - lastCentre_;
        const float d = off.x * off.x + off.y * off.y;
        if (!pick || d < best) pick = c, best = d;
      }
    }
    Focus(pick, hadFocus_);  // an opening screen shows what it scrolled to itself
    now = pick;
  } else if (!ring_ || ring_->ActiveInHierarchy() != KeysInUse()) {
    ShowRing();
  }

  using px::Input;
  // A click moves the focus to the control clicked, so keys go on from there.
  if (Input::GetMouseButtonDown(0)) {
    const Vector2 at = Input::MousePosition();
    for (px::Selectable* c : Focusable()) {  // walked only on a click
      const auto* rect = c->GetComponent<px::RectTransform>();
      if (c != now && rect && at.x >= rect->ScreenMin().x && at.x <= rect->ScreenMax().x && at.y >= rect->ScreenMin().y &&
          at.y <= rect->ScreenMax().y) {
        Focus(c, false);
        now = c;
      }
    }
  }
  const bool backPressed = Input::GetKeyDown(px::Key::Escape) || Input::GetButtonDown("UiCancel");
  if (backPressed && back && back->IsInteractable() && TakePress()) {
    back->onClick.Invoke();
    return;
  }
  if (!now) return;
  Vector2 direction{0.f, 0.f};
  if (Input::GetButtonDown("UiUp")) direction = {0.f, 1.f};
  else if (Input::GetButtonDown("UiDown")) direction = {0.f, -1.f};
  else if (Input::GetButtonDown("UiLeft")) direction = {-1.f, 0.f};
  else if (Input::GetButtonDown("UiRight")) direction = {1.f, 0.f};
  if (direction.x != 0.f || direction.y != 0.f) {
    if (!TakePress()) return;
    if (auto* slider = dynamic_cast<px::Slider*>(now); slider && direction.x != 0.f) {
      const float step = slider->wholeNumbers ? 1.f : (slider->maxValue - slider->minValue) / 10.f;
      slider->SetValue(slider->Value() + direction.x * step);
      return;
    }
    Move(direction);
    return;
  }
  if (Input::GetButtonDown("UiSubmit") && TakePress()) {
    if (auto* button = dynamic_cast<px::Button*>(now); button && button->IsInteractable()) button->onClick.Invoke();
  }
}

// To the nearest control whose middle lies that way, nearness along and across the way counting
// alike, so the next row down is reached before a control straight below it two rows on (the
// settings' text sizes under the effects slider). Controls within 45 degrees of the way come
// first: right from a card goes to the button up on the right, not to one far below it.
void FocusScope::Move(const Vector2& direction) {
  px::Selectable* now = focused_.Get();
  const auto* from = now ? now->GetComponent<px::RectTransform>() : nullptr;
  if (!from) return;
  const px::ScrollRect* home = now->GetComponentInParent<px::ScrollRect>();
  Vector2 origin = px::ui::ScreenPoint(*from);  // lays the screen out afresh for the rest
  // A focused control scrolled out of its list counts from the list's edge, where it was seen.
  if (home) {
    const auto* view = home->viewport ? home->viewport.Get() : home->GetComponent<px::RectTransform>();
    if (view) origin = glm::clamp(origin, view->ScreenMin(), view->ScreenMax());
  }
  // The best control that way, among those `within` allows.
  auto best = [&](bool inHomeOnly, bool& inCone) {
    px::Selectable* pick = nullptr;
    float bestScore = 0.f;
    inCone = false;
    for (px::Selectable* c : Focusable()) {
      if (c == now || (inHomeOnly && c->GetComponentInParent<px::ScrollRect>() != home)) continue;
      const Vector2 d = Centre(*c->GetComponent<px::RectTransform>()) - origin;
      const float along = d.x * direction.x + d.y * direction.y;
      if (along < 1.f) continue;
      const float across = std::fabs(d.x * direction.y - d.y * direction.x);
      const bool cone = across <= along;
      const float score = along + across;
      if (!pick || (cone && !inCone) || (cone == inCone && score < bestScore)) pick = c, bestScore = score, inCone = cone;
    }
    return pick;
  };
  bool inCone = false;
  // Inside a list, its own controls that way come first; then the list scrolls on to show what
  // lies beyond (the locked levels past the last one open), a third of the view a press; at its
  // end the focus may leave it.
  if (home) {
    if (px::Selectable* pick = best(true, inCone); pick && inCone) return Focus(pick);
    if (ScrollOn(*now, direction)) return;
  }
  px::Selectable* pick = best(false, inCone);
  if (!pick) return;
  // Out of a list at its end, only to a control past its edge that way (its Done button below),
  // not to one beside it (the screen's back button above a row).
  if (home && !inCone) {
    const auto* view = home->viewport ? home->viewport.Get() : home->GetComponent<px::RectTransform>();
    const Vector2 c = Centre(*pick->GetComponent<px::RectTransform>());
    const bool past = !view || (direction.x > 0.f && c.x > view->ScreenMax().x) || (direction.x < 0.f && c.x < view->ScreenMin().x) ||
                      (direction.y > 0.f && c.y > view->ScreenMax().y) || (direction.y < 0.f && c.y < view->ScreenMin().y);
    if (!past) return;
  }
  Focus(pick);
}

bool FocusScope::ScrollOn(px::Selectable& now, const Vector2& direction) {
  auto* scroll = now.GetComponentInParent<px::ScrollRect>();
  auto* view = scroll ? (scroll->viewport ? scroll->viewport.Get() : scroll->GetComponent<px::RectTransform>()) : nullptr;
  if (!view || !scroll->content) return false;
  bool moved = false;
  for (int axis = 0; axis < 2; ++axis) {
    const float way = axis == 0 ? direction.x : direction.y;
    if (way == 0.f || (axis == 0 && !scroll->horizontal) || (axis == 1 && !scroll->vertical)) continue;
    const float content = axis == 0 ? scroll->content->ScreenMax().x - scroll->content->ScreenMin().x
                                    : scroll->content->ScreenMax().y - scroll->content->ScreenMin().y;
    const float viewSize = axis == 0 ? view->ScreenMax().x - view->ScreenMin().x : view->ScreenMax().y - view->ScreenMin().y;
    const float travel = content - viewSize;
    if (travel <= 0.f) continue;
    const float step = viewSize / 3.f / travel;
    const float before = axis == 0 ? scroll->HorizontalNormalizedPosition() : scroll->VerticalNormalizedPosition();
    const float after = std::clamp(before + way * step, 0.f, 1.f);
    if (after == before) continue;  // at that end already
    if (axis == 0) scroll->SetHorizontalNormalizedPosition(after);
    else scroll->SetVerticalNormalizedPosition(after);
    moved = true;
  }
  return moved;
}

void FocusScope::ShowRing() {
  px::Selectable* target = focused_.Get();
  if (!target) {
    if (ring_) ring_->SetActive(false);
    return;
  }
  if (!ring_) {
    px::GameObject* ring = px::GameObject::Create("FocusRing", &target->transform());
    auto* rect = ring->AddComponent<px::RectTransform>();
    constexpr float kOut = 7.f;  // reference pixels outside the control's edge
    rect->Stretch(-kOut, -kOut, -kOut, -kOut);
    auto* image = ring->AddComponent<px::Image>();
    image->sprite = RingSprite();
    image->sliceBorder = 25.f;
    image->sliceScale = 0.8f;
    image->raycastTarget = false;
    ring_ = ring;
  } else if (ring_->transform().Parent() != &target->transform()) {
    ring_->transform().SetParent(&target->transform(), false);
  }
  ring_->SetActive(KeysInUse());
}

// Scrolls the nearest scroll view round the focused control just enough to show it whole.
void FocusScope::KeepInSight() {
  px::Selectable* target = focused_.Get();
  if (!target) return;
  auto* scroll = target->GetComponentInParent<px::ScrollRect>();
  auto* rect = target->GetComponent<px::RectTransform>();
  if (!scroll || !scroll->content || !rect) return;
  auto* view = scroll->viewport ? scroll->viewport.Get() : scroll->GetComponent<px::RectTransform>();
  if (!view) return;
  px::ui::ScreenPoint(*rect);  // a fresh layout
  // The whole entry of the list that holds the control (a settings section with its title and
  // captions) where it fits the view, else the control with a little room round it.
  const px::RectTransform* entry = nullptr;
  for (const px::Transform* t = &target->transform(); t && t->Parent(); t = t->Parent())
    if (t->Parent() == &scroll->content->transform()) entry = t->gameObject().GetComponent<px::RectTransform>();
  for (int axis = 0; axis < 2; ++axis) {
    if ((axis == 0 && !scroll->horizontal) || (axis == 1 && !scroll->vertical)) continue;
    auto lo = [axis](const Vector2& v) { return axis == 0 ? v.x : v.y; };
    const float content = lo(scroll->content->ScreenMax()) - lo(scroll->content->ScreenMin());
    const float viewSize = lo(view->ScreenMax()) - lo(view->ScreenMin());
    const float travel = content - viewSize;
    if (travel <= 0.f) continue;
    const bool whole = entry && lo(entry->ScreenMax()) - lo(entry->ScreenMin()) <= viewSize;
    const px::RectTransform& shown = whole ? *entry : *rect;
    const float margin = whole ? 0.f : 0.25f * (lo(rect->ScreenMax()) - lo(rect->ScreenMin()));
    float shift = 0.f;  // window pixels the content must move (+ up or right)
    if (lo(shown.ScreenMin()) - margin < lo(view->ScreenMin())) shift = lo(view->ScreenMin()) - (lo(shown.ScreenMin()) - margin);
    else if (lo(shown.ScreenMax()) + margin > lo(view->ScreenMax())) shift = lo(view->ScreenMax()) - (lo(shown.ScreenMax()) + margin);
    if (shift == 0.f) continue;
    if (axis == 1) {
      // Position 1 shows the top of the content; moving the content up shows what lies lower.
      scroll->SetVerticalNormalizedPosition(std::clamp(scroll->VerticalNormalizedPosition() - shift / travel, 0.f, 1.f));
    } else {
      // Position 0 shows the left end; moving the content right shows what lies further left.
      scroll->SetHorizontalNormalizedPosition(std::clamp(scroll->HorizontalNormalizedPosition() - shift / travel, 0.f, 1.f));
    }
  }
}
