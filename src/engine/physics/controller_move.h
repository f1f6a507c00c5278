// The character controller's move: an upright capsule swept through a Bullet world with sliding,
// step climbing, slope limit and a skin gap. Knows nothing of scene objects: what blocks the
// capsule is decided by a filter.
#pragma once

#include <cstdint>

#include "px/math.h"

class btCollisionWorld;
class btCollisionObject;
class btConvexShape;

namespace px::engine::physics {

// Decides what the capsule collides with. `child` is the index of the part of a compound body
// that was touched, or -1.
class SweepFilter {
 public:
  virtual ~SweepFilter() = default;
  virtual bool Blocks(const btCollisionObject& object) const = 0;
  virtual bool BlocksPart(const btCollisionObject& object, int child) const = 0;
  int mask = -1;  // broadphase groups the capsule meets
};

struct CapsuleMoveSettings {
  float slopeLimitDeg = 45.f;
  float stepOffset = 0.3f;
  float skinWidth = 0.08f;
  float minMoveDistance = 0.001f;
};

struct MoveHit {
  const btCollisionObject* object = nullptr;
  int child = -1;
  Vector3 point{0.f};
  Vector3 normal{0.f};
};

enum MoveFlag : std::uint8_t { kMoveSides = 1, kMoveAbove = 2, kMoveBelow = 4 };

struct CapsuleMoveResult {
  Vector3 position{0.f};  // new centre of the capsule
  std::uint8_t flags = 0;
  int hitCount = 0;  // hits written (at most maxHits)
};

// Moves the capsule whose centre is at `start` by `delta`. `capsule` is an upright capsule shape
// with the controller's radius and height. `wasGrounded` enables climbing steps.
CapsuleMoveResult MoveCapsule(btCollisionWorld& world, const SweepFilter& filter,
                              const btConvexShape& capsule, float radius, float halfHeight,
                              const Vector3& start, const Vector3& delta, const CapsuleMoveSettings& settings,
                              bool wasGrounded, MoveHit* hits, int maxHits);

// Pushes the capsule out of solid geometry it overlaps (after the world moved into it).
Vector3 Depenetrate(btCollisionWorld& world, const SweepFilter& filter, const btConvexShape& capsule,
                    const Vector3& center);

}  // namespace px::engine::physics
