// A truck level with a hand-over (its record's "handOver"): drive the loaded truck through its
// gates to the helipad, hold it still in the hand-over zone until the helicopter takes over, then
// fly through the rings over the land beyond and land on the farm's pad.
#include "flight_scenery.h"
#include "parts.h"
#include "px/content/models.h"
#include "px/physics.h"
#include "px/render.h"

namespace px::content::mainscene {

void BuildHandOverLevel(Parts& parts) {
  GamePlay& gp = *parts.gp;
  const LevelRecord& r = *parts.current;
  if (!r.handOver || parts.currentSlot >= int(gp.table.levels.size())) return;
  if (parts.vehicles.size() < 3 || !parts.vehicles[2]) throw SceneError(r.file + ": the hand-over has no helicopter to hand over to");
  GamePlay::Levels& level = gp.table.levels[std::size_t(parts.currentSlot)];
  Transform* root = &level.levelObj->transform();
  MapSketch& map = parts.map;

  // The hand-over zone stands on its own holder, which the hand-over switches off.
  const LevelPose& zoneAt = r.handOver->zone;
  GameObject* holder = GameObject::Create("HandOverPad", root);
  holder->transform().SetPosition(zoneAt.at);
  holder->transform().SetEulerAngles({0.f, zoneAt.yaw, 0.f});
  GameObject* zone = GameObject::Create("HandOverZone", &holder->transform());
  zone->SetTag("insideheli");
  auto* box = zone->AddComponent<BoxCollider>();
  box->isTrigger = true;
  box->size = {8.f, 4.f, 14.f};
  box->center = {0.f, 2.f, 0.f};
  AddPart(&holder->transform(), "Pad", Mesh::Box({8.f, 0.06f, 14.f}), Paint({0.98f, 0.85f, 0.2f, 1.f}), {0.f, 0.03f, 0.f});
  AddPart(&holder->transform(), "PadInner", Mesh::Box({7.2f, 0.07f, 13.2f}), Paint({0.35f, 0.35f, 0.38f, 1.f}), {0.f, 0.04f, 0.f});
  // After the gates (made before it) and before the rings: the map's way goes on from here.
  MarkOnTheWay(holder, MapIcon::Parking)->startActive = false;  // the level switches it on
  level.lookAtObjects.clear();
  level.lookAtObjects.push_back(holder);
  map.Box(zoneAt.at, {8.f, 14.f}, zoneAt.yaw, kMapGold);
  map.Box(zoneAt.at, {7.2f, 13.2f}, zoneAt.yaw, kMapPad);

  // The helicopter waits on its helipad.
  const Land land = LandOf(r);
  const LevelPose& helipad = r.handOver->helipad;
  const Vector2 heliAt{helipad.at.x, helipad.at.z};
  BuildHelipad(root, OnLand(land, heliAt), helipad.yaw);
  map.Dot(OnLand(land, heliAt), 6.f, kMapPad);
  Transform& heli = parts.vehicles[2]->transform();
  heli.SetPosition(OnLand(land, heliAt, 0.2f));
  heli.SetEulerAngles({0.f, helipad.yaw, 0.f});

  BuildFlightLand(root, r, land, map);
  BuildFlightWay(root, r, land, heliAt, map);
  // The rings and the pad are the pickups that win the level.
  level.checkpointsCount.clear();
  for (Transform* child : root->Children())
    if (child->gameObject().CompareTag("PickUp")) level.checkpointsCount.push_back(&child->gameObject());
}

}  // namespace px::content::mainscene
