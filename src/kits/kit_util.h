// Small helpers shared by the kits.
#pragma once

#include <cmath>

#include "px/game_object.h"
#include "px/math.h"

namespace px::kits {

// The active object tagged "MainCamera", kept in `cache` until it goes away or inactive.
inline GameObject* MainCameraObject(Ref<GameObject>& cache) {
  GameObject* cam = cache.Get();
  if (!cam || !cam->ActiveInHierarchy()) {
    cam = GameObject::FindWithTag("MainCamera");
    cache = cam;
  }
  return cam;
}

// The horizontal part of a direction, normalised; zero when it is (nearly) vertical.
inline Vector3 Flat(const Vector3& v) {
  Vector3 f(v.x, 0.f, v.z);
  const float len = glm::length(f);
  return len > 1e-5f ? f / len : Vector3(0.f);
}

// Heading in degrees (0 along +Z, 90 along +X) of a direction.
inline float YawOf(const Vector3& v) { return std::atan2(v.x, v.z) * mathf::Rad2Deg; }

inline float WrapDegrees(float a) {
  a = std::fmod(a + 180.f, 360.f);
  if (a < 0.f) a += 360.f;
  return a - 180.f;
}

inline float MoveTowardsAngle(float current, float target, float maxDelta) {
  const float d = WrapDegrees(target - current);
  if (std::fabs(d) <= maxDelta) return target;
  return current + (d > 0.f ? maxDelta : -maxDelta);
}

// Frame-rate independent easing factor for a rate in 1/s.
inline float Ease(float ratePerSecond, float dt) { return 1.f - std::exp(-ratePerSecond * dt); }

// A heading eased towards another at a rate in 1/s, the short way round the circle, so a
// half-turn swings round instead of through the middle. Both follow cameras swing behind so.
inline float EaseAngle(float current, float target, float ratePerSecond, float dt) {
  return current + WrapDegrees(target - current) * Ease(ratePerSecond, dt);
}

}  // namespace px::kits
