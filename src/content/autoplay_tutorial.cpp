// The automated player's part in the first level's tutorial and at jump fences: it reads what the
// current step waits for (the step's input relays and zone that are switched on) and does it,
// and it jumps a fence that lies straight ahead.
#include <cmath>

#include "px/actors/obstacles.h"
#include "px/content/autoplay.h"
#include "px/game_object.h"
#include "px/input.h"
#include "px/menus/tutorial.h"
#include "px/physics.h"
#include "mainscene/tutorial.h"

namespace px::content {
namespace {

constexpr InputSource kSrc = InputSource::Automation;

// A relay or zone that the current step waits on: switched on, and wired to move the tutorial on.
bool Waits(const Component& c, const Event& e) {
  if (!c.IsActiveAndEnabled()) return false;
  for (const auto& p : e.PersistentListeners())
    if (p.op == "NextTut" && p.target) return true;
  return false;
}

}  // namespace

GameObject* AutoPlayer::TutorialZone() const {
  for (TutorialEventsHandler* zone : FindObjectsOfType<TutorialEventsHandler>())
    if (zone->tutorialEvents == TutorialEventsHandler::Events::Trigger && zone->triggerTag == "Player" &&
        (Waits(*zone, zone->OnTrigger) || mainscene::LessonZoneWaits(zone->gameObject())))
      return &zone->gameObject();
  return nullptr;
}

void AutoPlayer::DoWhatTheTutorialAsks() {
  // Keys are let go now and then, so that a key already held for galloping is pressed anew.
  ++tutorialPulse_;
  const bool pressNow = tutorialPulse_ % 8 >= 3;
  float look = 0.f;
  for (AxisEvent* axis : FindObjectsOfType<AxisEvent>()) {
    const bool plus = Waits(*axis, axis->positiveEvent), minus = Waits(*axis, axis->negativeEvent);
    if (!plus && !minus) continue;
    const float push = plus ? 1.f : -1.f;
    if (axis->axisName == "Mouse X") look = push;
    else Input::SetAxis(axis->axisName, kSrc, push);
  }
  Input::SetAxis("Mouse X", kSrc, look);
  bool slow = false;
  for (KeyPressEvent* key : FindObjectsOfType<KeyPressEvent>()) {
    if (!Waits(*key, key->keyEvent)) continue;
    if (key->keyCode == Key::E) slow = pressNow;
    else Input::SetKey(key->keyCode, kSrc, pressNow);
  }
  Input::SetKey(Key::E, kSrc, slow);
  for (ButtonPressEvent* button : FindObjectsOfType<ButtonPressEvent>())
    if (Waits(*button, button->buttonEvent)) Input::SetButton(button->buttonName, kSrc, pressNow);
}

bool AutoPlayer::FenceAhead(const GameObject& animal) const {
  const Transform& t = animal.transform();
  Vector3 heading = t.Forward();
  heading.y = 0.f;
  if (glm::length(heading) < 1e-4f) return false;
  heading = glm::normalize(heading);
  for (ObstaclesCollisionManager* fence : FindObjectsOfType<ObstaclesCollisionManager>()) {
    if (fence->isRod) continue;
    auto* trigger = fence->GetComponent<BoxCollider>();
    if (!trigger || !trigger->Enabled()) continue;  // judged already
    Vector3 to = fence->transform().Position() - t.Position();
    to.y = 0.f;
    const float along = glm::dot(to, heading);
    const float across = std::abs(glm::dot(to, Vector3(heading.z, 0.f, -heading.x)));
    // Taken off a few strides before the bars, so the horse is at its highest above them.
    if (along > 3.5f && along < 6.f && across < 2.5f) return true;
  }
  return false;
}

}  // namespace px::content
