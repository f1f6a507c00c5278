// Minimap markers and the map area in the corner of the screen.
#include "px/kits/map.h"

#include <algorithm>
#include <cmath>

#include "kit_util.h"
#include "px/application.h"
#include "px/game_object.h"
#include "px/kits/level_link.h"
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

// Off the list as soon as it is destroyed: its memory may outlive the frame it went in.
void MinimapMarker::OnDestroy() {
  auto& r = Registry();
  r.erase(std::remove(r.begin(), r.end(), this), r.end());
}

bool MinimapMarker::IsShown() const {
  // Until its creation step, a marker that was not told otherwise goes by startActive.
  const bool active = (awake_ || told_) ? active_ : startActive;
  return active && IsActiveAndEnabled();
}

// ---------------------------------------------------------------------------------------------
// Map

const MinimapMarker* Minimap::PlayerMarker() const {
  GameObject* wanted = follow.Get();
  if (!wanted)
    if (const LevelChoices* level = LevelChoices::Current()) wanted = level->PlayerObject();
  const MinimapMarker* first = nullptr;
  for (const MinimapMarker* m : MinimapMarker::All()) {
    if (!m->isPlayer || !m->IsActiveAndEnabled()) continue;
    if (wanted && &m->gameObject() == wanted) return m;
    if (!first) first = m;
  }
  // The one asked for may have no marker, or be switched off (a truck left for the helicopter).
  return wanted && wanted->ActiveInHierarchy() ? nullptr : first;
}

// Whether the map leaves `m` out for the player it follows: not shown, or the goal of an animal
// while the player drives (or the other way round).
static bool LeftOut(const MinimapMarker& m, bool onFoot) {
  return !m.IsShown() || (m.goalFor == MapGoal::OnFoot && !onFoot) || (m.goalFor == MapGoal::InVehicle && onFoot);
}

MinimapMarker* Minimap::NextOnTheWay(int course) const {
  const MinimapMarker* player = PlayerMarker();
  const bool onFoot = player && player->onFoot;
  for (MinimapMarker* m : MinimapMarker::All())
    if (m != player && m->course == course && !LeftOut(*m, onFoot)) return m;
  return nullptr;
}

Transform* Minimap::Followed() const {
  if (GameObject* f = follow.Get()) return &f->transform();
  const MinimapMarker* player = PlayerMarker();
  if (player) return &const_cast<MinimapMarker*>(player)->transform();
  if (const LevelChoices* level = LevelChoices::Current())
    if (GameObject* p = level->PlayerObject(); p && p->ActiveInHierarchy()) return &p->transform();
  return nullptr;
}

float Minimap::Heading(const Transform* centre) const {
  return rotateWithFollowed && centre ? kits::YawOf(kits::Flat(centre->Forward())) : 0.f;
}

void Minimap::SetPicture(TexturePtr picture, const Vector2& worldMin, const Vector2& worldMax) {
  pictureMin_ = worldMin;
  pictureMax_ = glm::max(worldMax, worldMin + Vector2(1e-3f));
  if (!picture_) {
    GameObject* go = GameObject::Create("Picture", &transform());
    go->AddComponent<RectTransform>();
    // Made with the level, before the first frame makes any icon: the first child, under them.
    Image* img = go->AddComponent<Image>();
    img->raycastTarget = false;
    picture_ = img;
  }
  picture_->sprite = std::move(picture);
}

Image* Minimap::PictureImage() const { return picture_.Get(); }

bool Minimap::IconPosition(const MinimapMarker& marker, Vector2& out) const {
  if (!marker.IsShown() && &marker != PlayerMarker()) return false;
  const Transform* centre = Followed();
  return Place(marker, centre, Heading(centre), out);
}

bool Minimap::Place(const MinimapMarker& marker, const Transform* centre, float heading, Vector2& out) const {
  if (!centre) return false;
  const Vector3 rel = marker.transform().Position() - centre->Position();
  // Turned so that the followed object's heading points up the map (heading 0: north up).
  const float yaw = heading * mathf::Deg2Rad;
  const float c = std::cos(yaw), s = std::sin(yaw);
  Vector2 p(c * rel.x - s * rel.z, s * rel.x + c * rel.z);
  p /= std::max(worldRadius, 1e-3f);
  const float edge = std::max(std::fabs(p.x), std::fabs(p.y));
  if (edge > 1.f) {
    if (!marker.clampToEdge) return false;
    p /= edge;
  }
  out = p;
  return true;
}

bool Minimap::Drew(const MinimapMarker& marker) const {
  for (int i = 0; i < shown_ && std::size_t(i) < drawn_.size(); ++i)
    if (drawn_[std::size_t(i)].Get() == &marker) return true;
  return false;
}

void Minimap::LateUpdate() {
  const Transform* centre = Followed();
  const float heading = Heading(centre);
  if (GameObject* cam = mapCamera.Get(); cam && centre)
    cam->transform().SetPositionAndRotation(centre->Position() + vec::Up * cameraHeight, quat::Euler(90.f, heading, 0.f));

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
  const float pixelsPerMetre = half.x / std::max(worldRadius, 1e-3f);

  // The picture turns about the followed place, which sits in the middle of the map.
  if (Image* img = picture_.Get()) {
    const bool show = centre != nullptr;
    if (img->gameObject().ActiveSelf() != show) img->gameObject().SetActive(show);
    if (show) {
      RectTransform* r = img->gameObject().GetComponent<RectTransform>();
      const Vector2 span = pictureMax_ - pictureMin_;
      const Vector3 at = centre->Position();
      r->anchorMin = r->anchorMax = Vector2(0.5f);
      r->sizeDelta = span * pixelsPerMetre;
      r->pivot = (Vector2(at.x, at.z) - pictureMin_) / span;
      r->anchoredPosition = Vector2(0.f);
      img->gameObject().transform().SetLocalEulerAngles(Vector3(0.f, 0.f, heading));
    }
  }

  const MinimapMarker* player = PlayerMarker();
  const bool onFoot = player && player->onFoot;
  std::uint64_t coursesShown = 0;  // one bit per course number drawn so far this frame
  shown_ = 0;
  for (MinimapMarker* m : MinimapMarker::All()) {
    const bool isPlayer = m == player;
    if (!isPlayer) {
      if (LeftOut(*m, onFoot)) continue;
      if (m->course > 0) {
        const std::uint64_t bit = std::uint64_t(1) << (m->course % 64);
        if (coursesShown & bit) continue;
        coursesShown |= bit;
      }
    }
    Vector2 p;
    if (!Place(*m, centre, heading, p)) continue;
    const std::size_t slot = std::size_t(shown_);
    if (slot == icons_.size() || !icons_[slot]) {
      GameObject* go = GameObject::Create("MapIcon", &transform());
      go->AddComponent<RectTransform>();
      Image* img = go->AddComponent<Image>();
      img->raycastTarget = false;
      if (slot == icons_.size()) {
        icons_.emplace_back(img);
        drawn_.emplace_back();
      } else {
        icons_[slot] = img;
      }
    }
    Image* img = icons_[slot].Get();
    drawn_[slot] = m;
    GameObject& go = img->gameObject();
    if (!go.ActiveSelf()) go.SetActive(true);
    img->color = isPlayer ? playerColor : m->color;
    img->sprite = isPlayer && playerIcon ? playerIcon : m->icon;
    RectTransform* r = go.GetComponent<RectTransform>();
    r->sizeDelta = Vector2(isPlayer ? playerIconSize : m->iconSize);
    r->pivot = isPlayer ? Vector2(0.5f) : m->iconPivot;
    r->anchoredPosition = p * half;
    float turn = 0.f;
    if (m->rotateWithObject || isPlayer) turn = heading - kits::YawOf(kits::Flat(m->transform().Forward()));
    go.transform().SetLocalEulerAngles(Vector3(0.f, 0.f, turn));
    ++shown_;
  }
  for (std::size_t i = std::size_t(shown_); i < icons_.size(); ++i)
    if (Image* img = icons_[i].Get(); img && img->gameObject().ActiveSelf()) img->gameObject().SetActive(false);
  // The player's icon on top of the rest: the last of the shown ones.
  for (int i = 0; i < shown_; ++i)
    if (drawn_[std::size_t(i)].Get() == player && player) {
      if (Image* img = icons_[std::size_t(i)].Get()) img->gameObject().transform().SetAsLastSibling();
      break;
    }
  // North, wherever the map has turned it, over the icons.
  if (RectTransform* north = northMark.Get()) {
    const float a = heading * mathf::Deg2Rad;
    north->anchorMin = north->anchorMax = Vector2(0.5f);
    north->anchoredPosition = Vector2(-std::sin(a), std::cos(a)) * std::max(0.f, half.x - northInset);
    north->transform().SetAsLastSibling();
  }
}

}  // namespace px
