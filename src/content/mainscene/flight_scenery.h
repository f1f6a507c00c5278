// The scenery the helicopter flies over and through: rolling land with a height field under it,
// lakes, the rings and the landing pad that are its pickups, and the pads it starts from.
#pragma once

#include <vector>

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
// The landing pad at the goal: the "PickUp" named "LandingPad" whose trigger sits low over it,
// so the helicopter must come down onto it.
GameObject* BuildLandingPad(Transform* parent, const Vector3& at);
// A plain helipad where a helicopter stands: a disc with an H.
GameObject* BuildHelipad(Transform* parent, const Vector3& at, float yaw);

}  // namespace px::content::mainscene
