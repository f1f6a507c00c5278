// The scenery the helicopter flies over and through: rolling land with a height field under it,
// lakes, the rings and the landing pad that are its pickups, and the pads it starts from.
#pragma once

#include <vector>

#include "px/content/level_records.h"
#include "px/game_object.h"
#include "px/kits/map.h"
#include "px/math.h"

namespace px::content::mainscene {

// A rise of the land: `height` metres at its middle, falling off smoothly to nothing at `size`
// (half widths across X and Z) from it; inside `flat` (a share of the size) its top is level,
// a place to build on.
struct Hill {
  Vector2 at{0.f};
  Vector2 size{100.f};
  float height = 30.f;
  float flat = 0.f;
};

struct Land {
  std::vector<Hill> hills;
  float HeightAt(float x, float z) const;  // metres above the ground plane
  // The highest land under the straight line between two points (sampled every few metres).
  float HighestBetween(const Vector2& a, const Vector2& b) const;
};

// The land's mesh (coloured by height and slope) and its height-field collider, over the whole
// square ground of a level.
GameObject* BuildLand(Transform* parent, const Land& land);
// The land on the minimap's picture.
void SketchLand(MapSketch& map, const Land& land);
// A lake: an oval of water, `size` its half widths, on level land.
GameObject* BuildLake(Transform* parent, const Vector3& center, const Vector2& size);
// A ring to fly through, standing across `yaw`: a "PickUp" trigger with a map marker.
GameObject* BuildFlightRing(Transform* parent, const Vector3& center, float yaw);
// The landing pad at the goal ("LandingPadGround") and the "PickUp" named "LandingPad" whose
// trigger sits low over it, so the helicopter must come down onto it; returns the trigger.
GameObject* BuildLandingPad(Transform* parent, const Vector3& at);
// A plain helipad where a helicopter stands: a disc with an H.
GameObject* BuildHelipad(Transform* parent, const Vector3& at, float yaw);

// The land of a level's record: flat ground with its hills.
Land LandOf(const LevelRecord& r);
// A place on the land, `above` metres over it.
Vector3 OnLand(const Land& land, const Vector2& p, float above = 0.f);
// The yaw (degrees, 0 facing +Z) of the way from one place to another.
float YawFrom(const Vector2& from, const Vector2& to);
// The record's land, lakes and scattered trees, built and sketched on the map.
void BuildFlightLand(Transform* root, const LevelRecord& r, const Land& land, MapSketch& map);
// The record's rings flown from `from` and the landing pad after them (with its farm, if it has
// one); each ring high enough that the straight way to it and on from it clears the land. The
// rings and the pad are the level's "PickUp"s; returns the pad.
GameObject* BuildFlightWay(Transform* root, const LevelRecord& r, const Land& land, const Vector2& from, MapSketch& map);

}  // namespace px::content::mainscene
