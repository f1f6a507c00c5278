// Minimap markers and the map area in the corner of the screen.
#include "px/kits/map.h"

#include <algorithm>
#include <cmath>

#include "kit_util.h"
#include "px/application.h"
#include "px/game_object.h"
#include "px/render.h"
#include "px/ui.h"

namespace px {

namespace {
std::vector<MinimapMarker*>& Registry() {
  static std::vector<MinimapMarker*> markers;
  return markers;
}
}  // namespace

// ---------------------------------------------------------------------------------------------
// Markers

const std::vector<MinimapMarker*>& MinimapMarker::All() { return Registry(); }

// Listed from construction to destruction; whether it shows is asked each frame.
MinimapMarker::MinimapMarker() { Registry().push_back(this); }

MinimapMarker::~MinimapMarker() {
  auto& r = Registry();
  r.erase(std::remove(r.begin(), r.end(), this), r.end());
}

void MinimapMarker::Awake() {
  if (!told_) active_ = startActive;
  awake_ = true;
}

void MinimapMarker::OnDestroy() {}

bool MinimapMarker::IsShown() const {
  // Until its creation step, a marker that was not told otherwise goes by startActive.
  const bool active = (awake_ || told_) ? active_ : startActive;
  return (active || isPlayer) && IsActiveAndEnabled();
}

// ---------------------------------------------------------------------------------------------
// Map

Transform* Minimap::Followed() const {
  if (GameObject* f = follow.Get()) return &f->transform();
  for (MinimapMarker* m : MinimapMarker::All())
    if (m->isPlayer && m->IsShown()) return &m->transform();
  return nullptr;
}

bool Minimap::IconPosition(const MinimapMarker& marker, Vector2& out) const {
  if (!marker.IsShown()) return false;
  const Transform* centre = Followed();
  if (!centre) return false;
  const Vector3 rel = marker.transform().Position() - centre->Position();
  Vector2 p(rel.x, rel.z);
  if (rotateWithFollowed) {
    // Turned so that the followed object's heading points up the map.
    const float yaw = kits::YawOf(kits::Flat(centre->Forward())) * mathf::Deg2Rad;
    const float c = std::cos(yaw), s = std::sin(yaw);
    p = Vector2(c * rel.x - s * rel.z, s * rel.x + c * rel.z);
  }
  p /= std::max(worldRadius, 1e-3f);
  const float edge = std::max(std::fabs(p.x), std::fabs(p.y));
  if (edge > 1.f) {
    if (!marker.clampToEdge) return false;
    p /= edge;
  }
  out = p;
  return true;
}

void Minimap::LateUpdate() {
  const Transform* centre = Followed();
  if (GameObject* cam = mapCamera.Get(); cam && centre) {
    const float yaw = rotateWithFollowed ? kits::YawOf(kits::Flat(centre->Forward())) : 0.f;
    cam->transform().SetPositionAndRotation(centre->Position() + vec::Up * cameraHeight,
                                            quat::Euler(90.f, yaw, 0.f));
  }

  const RectTransform* rect = GetComponent<RectTransform>();
  // The top-down camera draws the ground into the map's own rectangle, as far out as the icons.
  if (GameObject* cam = mapCamera.Get())
    if (Camera* c = cam->GetComponent<Camera>()) {
      c->orthographic = true;
      c->orthographicSize = worldRadius;
      const float w = float(std::max(1, Screen::Width())), h = float(std::max(1, Screen::Height()));
      if (rect && rect->ScreenMax().x > rect->ScreenMin().x) {
        const Vector2 lo = rect->ScreenMin(), hi = rect->ScreenMax();
        c->rect = Vector4(lo.x / w, lo.y / h, (hi.x - lo.x) / w, (hi.y - lo.y) / h);
      }
    }
  Vector2 half = rect ? rect->RectSize() * 0.5f : Vector2(0.f);
  if (rect && half.x <= 0.f) half = rect->sizeDelta * 0.5f;  // before the first layout

  shown_ = 0;
  for (MinimapMarker* m : MinimapMarker::All()) {
    Vector2 p;
    if (!IconPosition(*m, p)) continue;
    if (static_cast<std::size_t>(shown_) == icons_.size() || !icons_[std::size_t(shown_)]) {
      GameObject* go = GameObject::Create("MapIcon", &transform());
      go->AddComponent<RectTransform>();
      Image* img = go->AddComponent<Image>();
      img->raycastTarget = false;
      if (static_cast<std::size_t>(shown_) == icons_.size()) icons_.emplace_back(img);
      else icons_[std::size_t(shown_)] = img;
    }
    Image* img = icons_[std::size_t(shown_)].Get();
    GameObject& go = img->gameObject();
    if (!go.ActiveSelf()) go.SetActive(true);
    img->color = m->color;
    img->sprite = m->icon;
    RectTransform* r = go.GetComponent<RectTransform>();
    r->sizeDelta = Vector2(m->iconSize);
    r->anchoredPosition = p * half;
    float turn = 0.f;
    if (m->rotateWithObject) {
      turn = -kits::YawOf(kits::Flat(m->transform().Forward()));
      if (rotateWithFollowed && centre) turn += kits::YawOf(kits::Flat(centre->Forward()));
    }
    go.transform().SetLocalEulerAngles(Vector3(0.f, 0.f, turn));
    // The player's icon on top of the rest.
    if (m->isPlayer) go.transform().SetAsLastSibling();
    ++shown_;
  }
  for (std::size_t i = std::size_t(shown_); i < icons_.size(); ++i)
    if (Image* img = icons_[i].Get(); img && img->gameObject().ActiveSelf()) img->gameObject().SetActive(false);
}

}  // namespace px
