// Simple-mode level 9, the hand-over: drive the loaded truck through its gates to the helipad,
// hold it still in the hand-over zone until the helicopter takes over, then fly through the
// rings over the hills beyond and land on the farm's pad.
#include <cmath>

#include "flight_scenery.h"
#include "parts.h"
#include "px/content/models.h"
#include "px/level/checkpoint.h"
#include "px/level/level_handler.h"
#include "px/physics.h"
#include "px/render.h"

namespace px::content::mainscene {

namespace {
constexpr std::size_t kHandOverSlot = 8;
constexpr float kClearance = 12.f;

Vector3 OnLand(const Land& land, const Vector2& p, float above = 0.f) { return {p.x, land.HeightAt(p.x, p.y) + above, p.y}; }
float YawFrom(const Vector2& from, const Vector2& to) { return std::atan2(to.x - from.x, to.y - from.y) * mathf::Rad2Deg; }
}  // namespace

void BuildHandOverLevel(Parts& parts) {
  GamePlay& gp = *parts.gp;
  if (parts.currentSlot != int(kHandOverSlot) || gp.levels.size() <= kHandOverSlot || parts.vehicles.size() < 3 ||
      !parts.vehicles[2])
    return;
  GamePlay::Levels& level = gp.levels[kHandOverSlot];
  if (level.levelType != GamePlay::LevelType::Vehicle) return;
  Transform* root = &level.levelObj->transform();
  auto* course = level.levelObj->GetComponentInChildren<LevelHandler>(true);
  if (!course) return;

  const Transform& start = level.vehicleStartPos->transform();
  const Vector3 ahead = start.Forward(), side = start.Right();
  Vector3 lastGate = start.Position();
  for (auto& gate : course->checkpoints)
    if (gate) lastGate = gate->transform().Position();
  const Vector3 zoneAt = Vector3(start.Position().x, 0.f, lastGate.z) + ahead * 35.f;

  // The hand-over zone stands on its own holder, which the hand-over switches off.
  GameObject* holder = GameObject::Create("HandOverPad", root);
  holder->transform().SetPosition(zoneAt);
  holder->transform().SetRotation(start.Rotation());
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
  BuildRoad(root, start.Position() - ahead * 10.f, zoneAt + ahead * 10.f, 9.f);
  MapSketch& map = parts.map;
  map.Line(start.Position() - ahead * 10.f, zoneAt + ahead * 10.f, 9.f, kMapAsphalt);
  map.Box(zoneAt, {8.f, 14.f}, start.EulerAngles().y, kMapGold);
  map.Box(zoneAt, {7.2f, 13.2f}, start.EulerAngles().y, kMapPad);

  // The helicopter waits on a helipad beside the zone, facing on.
  const float yaw = start.EulerAngles().y;
  const Vector3 heliAt = zoneAt + side * 17.f;
  BuildHelipad(root, heliAt, yaw);
  map.Dot(heliAt, 6.f, kMapPad);
  Transform& heli = parts.vehicles[2]->transform();
  heli.SetPosition(heliAt + Vector3(0.f, 0.2f, 0.f));
  heli.SetRotation(start.Rotation());

  // Beyond the helipad the land rises into hills; the farm lies behind them.
  const Vector2 pad2(heliAt.x, heliAt.z), on(ahead.x, ahead.z), across(side.x, side.z);
  auto at = [&](float forward, float right) { return pad2 + on * forward + across * right; };
  Land land;
  land.hills = {{at(140.f, -60.f), {80.f, 60.f}, 40.f, 0.f},
                {at(120.f, 80.f), {70.f, 70.f}, 50.f, 0.f},
                {at(230.f, 10.f), {120.f, 45.f}, 30.f, 0.f}};
  BuildLand(root, land);
  SketchLand(map, land);
  for (int i = 0; i < 40; ++i) {
    const float f = 70.f + float((i * 37) % 230), r = float((i * 53) % 260) - 130.f;
    const Vector2 p = at(f, r);
    if (std::abs(r) < 12.f) continue;
    BuildTree(root, OnLand(land, p), 1.1f + 0.2f * float(i % 3));
    map.Dot(OnLand(land, p), 2.5f, kMapTree);
  }

  const Vector2 rings[] = {at(70.f, 0.f), at(140.f, 15.f), at(205.f, -10.f)};
  const Vector2 farm = at(290.f, 0.f);
  Vector2 from = pad2;
  for (std::size_t i = 0; i < 3; ++i) {
    const Vector2 to = i + 1 < 3 ? rings[i + 1] : farm;
    float y = land.HeightAt(rings[i].x, rings[i].y) + 12.f;
    y = std::max({y, land.HighestBetween(from, rings[i]) + kClearance, land.HighestBetween(rings[i], to) + kClearance});
    BuildFlightRing(root, {rings[i].x, y, rings[i].y}, YawFrom(from, rings[i]));
    map.Include({rings[i].x, 0.f, rings[i].y});
    from = rings[i];
  }
  BuildLandingPad(root, OnLand(land, farm));
  map.Dot(OnLand(land, farm), 7.f, kMapPad);
  map.Include(OnLand(land, farm));
  BuildBarn(root, OnLand(land, farm + across * 24.f), yaw + 90.f);
  // The rings and the pad are the pickups that win the level.
  level.checkpointsCount.clear();
  for (Transform* child : root->Children())
    if (child->gameObject().CompareTag("PickUp")) level.checkpointsCount.push_back(&child->gameObject());
}

}  // namespace px::content::mainscene
