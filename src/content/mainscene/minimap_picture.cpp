// The minimap of the level being played: the places on its way, and its picture, drawn once from
// the sketch the scene's parts made as they built the level.
#include <cmath>

#include "parts.h"
#include "px/ui.h"

namespace px::content::mainscene {

namespace {
constexpr float kMargin = 120.f;          // metres of ground around the level's places
constexpr float kTexelsPerMetre = 2.f;    // a road's width shows as a road
constexpr int kMaxTexels = 1024;
constexpr float kFlightRadius = 160.f;    // metres to the map's edge in flight: rings lie far apart
}  // namespace

MinimapMarker* MarkOnTheWay(GameObject* place, MapIcon icon) {
  auto* marker = place->AddComponent<MinimapMarker>();
  marker->course = 1;
  marker->icon = MinimapIcon(icon);
  marker->iconSize = 24.f;
  marker->color = kMapGold;
  if (icon == MapIcon::Pin) marker->iconPivot = {0.5f, 0.06f};  // stands on its tip, clear of a truck there
  return marker;
}

void FinishMinimap(Parts& parts) {
  Minimap* map = parts.minimap.Get();
  if (!map || !parts.current) return;
  MapSketch& sketch = parts.map;
  const LevelRecord& r = *parts.current;
  // The places the player goes, so that the picture reaches past each of them.
  sketch.Include(r.vehicleStart.at);
  sketch.Include(r.animalStart.at);
  for (const Vector3& at : r.mapTargets) sketch.Include(at);
  for (const LevelPose& gate : r.gates) sketch.Include(gate.at);
  for (const LevelPose& pickup : r.pickups) sketch.Include(pickup.at);
  if (r.training)
    for (const Vector3& ring : r.training->rings) sketch.Include(ring);
  if (r.type == GamePlay::LevelType::helicopter) map->worldRadius = kFlightRadius;
  const float half = kGroundSize * 0.5f;
  const MapSketch::Picture picture = sketch.Draw(kMargin, kTexelsPerMetre, kMaxTexels, {-half, -half}, {half, half});
  map->SetPicture(picture.texture, picture.min, picture.max);
  // Past the picture's edge the map's own square shows: the same ground.
  if (auto* square = map->GetComponent<Image>()) square->color = {sketch.ground.r, sketch.ground.g, sketch.ground.b, 1.f};
}

}  // namespace px::content::mainscene
