// The helicopter mode's levels: each its own place (meadows, rolling hills, a valley, a lake among
// hills, a farm up on a ridge), won by flying through its rings and setting down on the farm's
// landing pad before the clock runs out. All of it comes from the level's record.
#include "flight_scenery.h"
#include "parts.h"

namespace px::content::mainscene {

void BuildFlightLevels(Parts& parts) {
  GamePlay& gp = *parts.gp;
  const LevelRecord& r = *parts.current;
  // Only the level being played is made: the land and its height field are large.
  if (r.type != GamePlay::LevelType::helicopter || parts.currentSlot >= int(gp.table.levels.size())) return;
  GamePlay::Levels& level = gp.table.levels[std::size_t(parts.currentSlot)];
  Transform* root = &level.levelObj->transform();
  // The record's map targets stand on flat ground; the landing pad takes their place.
  for (auto& target : level.lookAtObjects)
    if (target) target->SetActive(false);
  level.lookAtObjects.clear();

  const Land land = LandOf(r);
  BuildFlightLand(root, r, land, parts.map);

  Transform& startPos = level.vehicleStartPos->transform();
  const Vector2 startAt{startPos.Position().x, startPos.Position().z};
  const Vector3 start = OnLand(land, startAt);
  BuildHelipad(root, start, startPos.EulerAngles().y);
  parts.map.Dot(start, 6.f, kMapPad);
  parts.map.Include(start);
  startPos.SetPosition(start + Vector3(0.f, 0.2f, 0.f));

  level.lookAtObjects.push_back(BuildFlightWay(root, r, land, startAt, parts.map));
  // Taking every ring and the pad wins the level.
  level.checkpointsCount.clear();
  for (Transform* child : root->Children())
    if (child->gameObject().CompareTag("PickUp")) level.checkpointsCount.push_back(&child->gameObject());
}

}  // namespace px::content::mainscene
