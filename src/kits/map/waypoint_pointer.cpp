// The on-screen arrow towards the current target.
#include <cmath>
#include <initializer_list>
#include <limits>

#include <fmt/format.h>

#include "kit_util.h"
#include "px/game_object.h"
#include "px/kits/map.h"
#include "px/kits/waypoint.h"
#include "px/time.h"
#include "px/ui.h"

namespace px {

void WaypointPointer::SetTarget(GameObject* object) {
  target = object;
  // The next update that has both a target and a viewer then snaps the arrow to its bearing
  // instead of sweeping there.
  placed_ = false;
}

Transform* WaypointPointer::CurrentTarget() {
  if (GameObject* t = target.Get()) return &t->transform();
  if (targetTag.empty()) {
    MinimapMarker* next = map ? map->NextOnTheWay(1) : nullptr;
    if (next && &next->gameObject() != tagged_.Get()) placed_ = false;
    tagged_ = next ? &next->gameObject() : nullptr;
    return next ? &next->transform() : nullptr;
  }
  retagIn_ -= Time::UnscaledDeltaTime();
  GameObject* tagged = tagged_.Get();
  if (retagIn_ <= 0.f || !tagged || !tagged->ActiveInHierarchy()) {
    retagIn_ = 0.25f;
    tagged = nullptr;
    GameObject* viewerObj = viewer ? viewer.Get() : kits::MainCameraObject(camera_);
    const Vector3 from = viewerObj ? viewerObj->transform().Position() : Vector3(0.f);
    float best = std::numeric_limits<float>::max();
    for (GameObject* g : GameObject::FindGameObjectsWithTag(targetTag)) {
      const float d = glm::length(g->transform().Position() - from);
      if (d < best) {
        best = d;
        tagged = g;
      }
    }
    if (tagged != tagged_.Get()) placed_ = false;
    tagged_ = tagged;
  }
  return tagged ? &tagged->transform() : nullptr;
}

void WaypointPointer::LateUpdate() {
  Transform* t = CurrentTarget();
  GameObject* v = viewer ? viewer.Get() : kits::MainCameraObject(camera_);
  hasTarget_ = t && v;
  // With nothing left to point at (the last gate passed, the pad reached) neither an arrow nor a
  // figure shows, rather than the last ones frozen.
  if (RectTransform* a = arrow.Get(); a && a->gameObject().ActiveSelf() != hasTarget_) a->gameObject().SetActive(hasTarget_);
  for (Text* text : {distanceText.Get(), heightText.Get()})
    if (text && text->gameObject().ActiveSelf() != hasTarget_) text->gameObject().SetActive(hasTarget_);
  // Shown again, or seen from another camera (the truck's, once the dog is up in it), the arrow
  // points straight at the way on: easing round from where it pointed before would point wrong
  // for a quarter of a second. A camera just switched to may be placed only later in its first
  // frame, so the frame after it is not eased either.
  const Canvas* canvas = gameObject().GetComponent<Canvas>();
  const bool shown = !canvas || canvas->Enabled();
  const bool newViewer = v != viewed_.Get();
  viewed_ = v;
  if (newViewer) placed_ = false;
  if (!hasTarget_) return;

  const Vector3 rel = t->Position() - v->transform().Position();
  // How far is how far the player has to go: from what they move, not from the camera behind it,
  // which swings round (a truck backing up) and would make the figure jump.
  const MinimapMarker* player = map ? map->PlayerMarker() : nullptr;
  distance_ = glm::length(t->Position() - (player ? player->transform().Position() : v->transform().Position()));
  const Vector3 fwd = kits::Flat(v->transform().Forward());
  const Vector3 right(fwd.z, 0.f, -fwd.x);
  // Anticlockwise from straight up: a target on the right turns the arrow clockwise.
  const float want = -std::atan2(glm::dot(rel, right), glm::dot(rel, fwd)) * mathf::Rad2Deg;
  angle_ = placed_ ? kits::MoveTowardsAngle(angle_, want, turnDegPerSecond * Time::UnscaledDeltaTime()) : want;
  angle_ = kits::WrapDegrees(angle_);
  placed_ = shown && !newViewer;

  if (RectTransform* a = arrow.Get()) a->transform().SetLocalEulerAngles(Vector3(0.f, 0.f, angle_));
  if (Text* text = distanceText.Get()) {
    char buf[32];
    auto end = fmt::format_to_n(buf, sizeof buf - 1, "{} m", int(std::lround(distance_))).out;
    text->SetText(std::string_view(buf, std::size_t(end - buf)));
  }
  if (Text* text = heightText.Get()) {
    // A ring seen from behind and above the helicopter looks higher than it is: say which way.
    const float rise = player && heightFor && &player->gameObject() == heightFor.Get() ? t->Position().y - player->transform().Position().y : 0.f;
    char buf[32];
    auto end = buf;
    if (std::fabs(rise) > heightShownFrom)
      end = fmt::format_to_n(buf, sizeof buf - 1, "{} m {}", int(std::lround(std::fabs(rise))), rise > 0.f ? "up" : "down").out;
    text->SetText(std::string_view(buf, std::size_t(end - buf)));
  }
}

}  // namespace px
