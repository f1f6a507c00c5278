// The road parts of "MainScene" (road.cpp): the animals, trucks and helicopter made whole, and
// the world of the fully built levels.
#pragma once

#include "parts.h"
#include "px/ui.h"

namespace px::content::mainscene {

struct ParkingUi {
  Ref<GameObject> indicator;
  Ref<Image> fill;
};
ParkingUi BuildParkingUi();

// Bodies, models, animation, sounds and the boarding parts of the animals and vehicles; after
// BuildAnimals.
void DressPlayers(Parts& parts);
// Ground, sun, cameras that draw, and the scenery, hazards and parking of the level being
// played; after the checkpoint courses.
void BuildWorld(Parts& parts);

// Scenery pieces of the level records (scenery.cpp).
float DistanceToSegment(const Vector3& p, const Vector3& a, const Vector3& b);  // on the ground plane
inline constexpr Color kTrailColor{0.55f, 0.42f, 0.28f, 1.f};
// A dirt track through fields or woods: no markings.
GameObject* BuildTrail(Transform* parent, const Vector3& from, const Vector3& to, float width);
GameObject* BuildBridge(Transform* parent, const Vector3& from, const Vector3& to, float width);
// The record's traffic, if it has any, on its road (traffic.cpp).
void BuildTraffic(Transform* level, const LevelRecord& r);
// kind: "bale", "rock", "crate" or "house"; each with a collider.
GameObject* BuildProp(Transform* parent, const std::string& kind, const Vector3& at, float yaw);

}  // namespace px::content::mainscene
