#include "px/content/autoplay_flight.h"

#include <cmath>

#include "px/game_object.h"
#include "px/input.h"
#include "px/level/gameplay.h"
#include "px/log.h"
#include "px/time.h"

namespace px::content {
namespace {

constexpr InputSource kSrc = InputSource::Automation;
constexpr float kCabin = 1.6f;  // ring centres are aimed at with the cabin, not the skids

float SignedYawDeg(const Vector3& from, const Vector3& to) {
  float d = (std::atan2(to.x, to.z) - std::atan2(from.x, from.z)) * mathf::Rad2Deg;
  while (d > 180.f) d -= 360.f;
  while (d < -180.f) d += 360.f;
  return d;
}

// The next ring, nearest first; the landing pad once every ring is taken.
GameObject* NextGoal(const Vector3& from, bool& isPad) {
  GameObject* best = nullptr;
  GameObject* pad = nullptr;
  float bestD = 1e30f;
  for (GameObject* g : GameObject::FindGameObjectsWithTag("PickUp")) {
    if (g->Name() == "LandingPad") {
      pad = g;
      continue;
    }
    const float d = glm::length(g->transform().Position() - from);
    if (d < bestD) {
      bestD = d;
      best = g;
    }
  }
  isPad = !best && pad;
  return best ? best : pad;
}

}  // namespace

void AutoFlight::Release() {
  if (!holding_) return;
  holding_ = false;
  Input::SetAxis("Horizontal", kSrc, 0.f);
  Input::SetAxis("Vertical", kSrc, 0.f);
  for (Key k : {Key::U, Key::I, Key::L}) Input::SetKey(k, kSrc, false);
}

bool AutoFlight::Step(GamePlay& gp) {
  GameObject* heli = gp.players.PlayerVehicle.size() > 2 ? gp.players.PlayerVehicle[2].Get() : nullptr;
  GameObject* chosen = gp.ChosenVehicle();
  const bool helicopterLevel = gp.table.indexLevel >= 0 && gp.table.indexLevel < int(gp.table.levels.size()) &&
                               gp.table.CurrentLevel().levelType == GamePlay::LevelType::helicopter;
  // A helicopter the shop brought out beside a truck that is still driven is not flown.
  const bool flying = heli && heli->ActiveInHierarchy() && gp.cameras.helicamera && gp.cameras.helicamera->ActiveInHierarchy() &&
                      (helicopterLevel || !chosen || !chosen->ActiveInHierarchy());
  if (!flying) {
    Release();
    return false;
  }
  holding_ = true;
  const float dt = Time::DeltaTime();
  const Vector3 pos = heli->transform().Position();
  bool isPad = false;
  GameObject* goal = NextGoal(pos, isPad);
  if (!goal) {
    Release();
    holding_ = true;
    return true;
  }
  Vector3 aim = goal->transform().Position();
  if (!isPad) aim.y -= kCabin;
  Vector3 to = aim - pos;
  const float dy = to.y;
  to.y = 0.f;
  const float dist = glm::length(to);
  Vector3 forward = heli->transform().Forward();
  forward.y = 0.f;
  const float angle = dist > 0.5f ? SignedYawDeg(forward, to) : 0.f;

  float turn = mathf::Clamp(angle / 35.f, -1.f, 1.f);
  float ahead = 1.f;
  if (std::abs(angle) > 50.f) ahead = 0.2f;             // turn nearly on the spot
  else if (dist < 25.f) ahead = mathf::Clamp(dist / 25.f, 0.45f, 1.f);
  bool up = dy > 1.f, down = dy < -1.f;
  if (isPad && dist > 6.f) down = false;                 // hold the height until over the pad
  if (isPad && dist <= 6.f) ahead = dist > 1.f ? 0.35f : 0.f;
  if (!isPad && dist < 30.f && std::abs(dy) > 3.f) ahead = 0.f;  // line up the height first
  const bool boost = dist > 140.f && std::abs(angle) < 12.f && std::abs(dy) < 6.f;

  // Pressed against a slope: climb away from it for a moment.
  const float moved = glm::length(pos - lastPosition_);
  lastPosition_ = pos;
  const bool pushing = ahead > 0.3f || up || (down && !isPad);
  if (dt > 0.f && pushing && moved / dt < 1.f) stuckSeconds_ += dt;
  else stuckSeconds_ = 0.f;
  if (stuckSeconds_ > 1.5f) {
    climbOutSeconds_ = 1.5f;
    stuckSeconds_ = 0.f;
  }
  if (climbOutSeconds_ > 0.f) {
    climbOutSeconds_ -= dt;
    up = true;
    down = false;
  }

  Input::SetAxis("Horizontal", kSrc, turn);
  Input::SetAxis("Vertical", kSrc, ahead);
  Input::SetKey(Key::U, kSrc, up);
  Input::SetKey(Key::I, kSrc, down && !up);
  Input::SetKey(Key::L, kSrc, boost);
  return true;
}

}  // namespace px::content
