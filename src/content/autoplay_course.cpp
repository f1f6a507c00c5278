/*
 * Keeps the truck's speed under the lower of two limits: one for how far its nose points away from
 * the target, one for braking in time for the turn there.
 */
#include "autoplay_course.h"

#include <algorithm>
#include <cmath>

#include "px/level/checkpoint.h"
#include "px/level/level_handler.h"

namespace px::content::autoplay {
namespace {

// Unsigned angle on the ground plane; a vector of almost no length counts as no turn, since
// normalizing it would divide by zero.
float TurnDeg(const Vector3& from, const Vector3& to) {
  const Vector2 a(from.x, from.z), b(to.x, to.z);
  if (glm::length(a) < 1e-3f || glm::length(b) < 1e-3f) return 0.f;
  const float c = std::clamp(glm::dot(glm::normalize(a), glm::normalize(b)), -1.f, 1.f);
  return std::acos(c) * mathf::Rad2Deg;
}

// A safe speed through a turn of this many degrees, metres per second.
float CornerSpeed(float turnDeg) {
  if (turnDeg > 60.f) return 7.f;
  if (turnDeg > 35.f) return 10.f;
  if (turnDeg > 20.f) return 14.f;
  return 40.f;
}

}  // namespace

float CourseThrottle(float throttle, const Vector3& pos, const Vector3& forward, const Vector3& target, float speed) {
  if (throttle <= 0.f) return throttle;
  float limit = CornerSpeed(TurnDeg(forward, target - pos));
  const LevelHandler* course = LevelHandler::ins.Get();
  if (course && course->gameObject().ActiveInHierarchy()) {
    const int next = course->currentCheckPoint + 1;
    if (next < int(course->checkpoints.size()) && course->checkpoints[std::size_t(next)]) {
      const Vector3 after = course->checkpoints[std::size_t(next)]->transform().Position();
      const float corner = CornerSpeed(TurnDeg(target - pos, after - target));
      // Braking at about 5 m/s², starting a few metres early.
      const float distance = std::max(0.f, glm::length(target - pos) - 6.f);
      // From v² = u² + 2ad: a 7 m/s corner with the gate 26 m off leaves 20 m to brake, allowing
      // about 15.8 m/s.
      limit = std::min(limit, std::sqrt(corner * corner + 2.f * 5.f * distance));
    }
  }
  // With a limit of 10, it brakes above 11.5 and coasts between the two.
  if (speed > limit + 1.5f) return -0.6f;
  if (speed > limit) return 0.f;
  return throttle;
}

}  // namespace px::content::autoplay
