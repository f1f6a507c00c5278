// The helicopter mode's five levels, each its own place: meadows for a first flight, rolling
// hills, a winding valley, a lake among hills, and a farm up on a ridge. Each is won by flying
// through its rings and setting down on the farm's landing pad before the clock runs out. The
// records (assets/levels/helicopter) hold what a level says and where it starts and ends; the
// land and the rings are made here.
#include <fmt/format.h>

#include <array>
#include <cmath>
#include <vector>

#include "flight_scenery.h"
#include "parts.h"
#include "px/content/models.h"

namespace px::content::mainscene {

namespace {

struct RingAt {
  Vector2 at;
  float above;  // metres above the land under it (raised where the way to it needs more)
};

// What a level's record does not say: the shape of its land and its rings. The record gives the
// name, clock, message, the helicopter's start and the farm (its first map target).
struct FlightPlan {
  int slot = 0;
  Land land;
  std::vector<RingAt> rings;
  std::vector<std::pair<Vector2, Vector2>> lakes;  // centre, half widths
};

constexpr float kClearance = 12.f;  // over the highest land between two rings

Hill H(float x, float z, float sx, float sz, float height, float flat = 0.f) { return {{x, z}, {sx, sz}, height, flat}; }
RingAt R(float x, float z, float above) { return {{x, z}, above}; }

std::vector<FlightPlan> Plans() {
  std::vector<FlightPlan> plans;
  FlightPlan p;
  // Level 1: meadows and a few low knolls, a short hop to the farm.
  p = {};
  p.slot = 20;
  p.land.hills = {H(-160, 40, 90, 70, 14), H(170, -60, 80, 90, 18), H(40, 320, 120, 60, 10)};
  p.rings = {R(0, -210, 12), R(35, -120, 16), R(-15, -20, 20), R(25, 80, 18)};
  plans.push_back(p);
  // Level 2: rolling hills, rings over the crests and down in the saddles.
  p = {};
  p.slot = 21;
  p.land.hills = {H(-250, -200, 90, 90, 45), H(-120, -60, 110, 80, 60), H(60, -180, 100, 100, 40), H(40, 80, 90, 120, 70),
                  H(220, 10, 100, 90, 50),   H(-160, 200, 120, 90, 55), H(180, 240, 70, 70, 35)};
  p.rings = {R(-260, -260, 14), R(-170, -140, 12), R(-60, -70, 10), R(40, 0, 14), R(120, 110, 10), R(200, 160, 12)};
  plans.push_back(p);
  // Level 3: a valley between two long ridges, winding round the spurs; the rings keep low.
  p = {};
  p.slot = 22;
  p.land.hills = {H(-150, 0, 80, 480, 95), H(150, 0, 80, 480, 95), H(-95, -150, 70, 45, 55), H(95, 0, 70, 45, 55),
                  H(-95, 150, 70, 45, 55)};
  p.rings = {R(0, -280, 10), R(30, -150, 8), R(-25, -60, 10), R(-30, 0, 8), R(15, 80, 10), R(30, 150, 8), R(5, 260, 10)};
  plans.push_back(p);
  // Level 4: a lake in a bowl of hills; skim the water through the rings, the farm on the far shore.
  p = {};
  p.slot = 23;
  p.land.hills = {H(0, -330, 320, 90, 50), H(-330, 0, 90, 320, 60), H(330, 0, 90, 320, 55), H(-20, 20, 30, 22, 6, 0.5f)};
  p.rings = {R(-150, -130, 6), R(-80, -70, 5), R(40, -60, 5), R(110, 10, 5), R(60, 90, 5), R(-50, 120, 6)};
  p.lakes = {{{0.f, 20.f}, {190.f, 150.f}}};
  plans.push_back(p);
  // Level 5: a farm up on a ridge; climb the slope through the rings and land on top.
  p = {};
  p.slot = 24;
  p.land.hills = {H(60, 260, 360, 140, 95, 0.55f), H(-220, -120, 90, 90, 40), H(200, -60, 100, 80, 35)};
  p.rings = {R(0, -250, 12), R(-40, -140, 14), R(10, -40, 16), R(40, 50, 18), R(60, 130, 15), R(40, 200, 12)};
  plans.push_back(p);
  return plans;
}

Vector3 OnLand(const Land& land, const Vector2& p, float above = 0.f) { return {p.x, land.HeightAt(p.x, p.y) + above, p.y}; }

float YawFrom(const Vector2& from, const Vector2& to) {
  return std::atan2(to.x - from.x, to.y - from.y) * mathf::Rad2Deg;
}

// A barn, a fenced yard and a few trees beside the landing pad, clear of the way in.
void BuildFarm(Transform* root, const Land& land, const Vector2& pad, float yawIn, MapSketch& map) {
  const float a = yawIn * mathf::Deg2Rad;
  const Vector2 ahead{std::sin(a), std::cos(a)}, side{ahead.y, -ahead.x};
  const Vector2 barn = pad + side * 24.f + ahead * 6.f;
  BuildBarn(root, OnLand(land, barn), yawIn - 90.f);
  map.Box(OnLand(land, barn), {8.f, 10.f}, yawIn - 90.f, kMapBarn);
  const Vector2 yard = pad - side * 26.f;
  const Vector2 corners[] = {yard + ahead * 12.f + side * 9.f, yard + ahead * 12.f - side * 9.f, yard - ahead * 12.f - side * 9.f,
                             yard - ahead * 12.f + side * 9.f};
  for (int i = 0; i < 4; ++i) {
    BuildFence(root, OnLand(land, corners[i]), OnLand(land, corners[(i + 1) % 4]));
    map.Line(OnLand(land, corners[i]), OnLand(land, corners[(i + 1) % 4]), 0.8f, kMapFence);
  }
  for (int i = 0; i < 8; ++i) {
    const float t = float(i) * 0.785f;
    const Vector2 p = pad + Vector2(std::cos(t), std::sin(t)) * (45.f + float(i % 3) * 8.f);
    if (glm::dot(p - pad, ahead) < -20.f) continue;  // keep the way in open
    BuildTree(root, OnLand(land, p), 1.f + 0.2f * float(i % 3));
    map.Dot(OnLand(land, p), 2.5f, kMapTree);
  }
}

// Trees scattered over the land, fewer on the heights.
void Woods(Transform* root, const Land& land, int count, std::uint32_t seed, MapSketch& map) {
  for (int i = 0; i < count; ++i) {
    seed = seed * 1664525u + 1013904223u;
    const float x = float((seed >> 8) % 900u) - 450.f;
    seed = seed * 1664525u + 1013904223u;
    const float z = float((seed >> 8) % 900u) - 450.f;
    const float y = land.HeightAt(x, z);
    if (y > 70.f) continue;
    BuildTree(root, {x, y, z}, 1.1f + float(i % 4) * 0.25f);
    map.Dot({x, y, z}, 2.5f, kMapTree);
  }
}

void BuildFlightLevel(GamePlay::Levels& level, const FlightPlan& plan, MapSketch& map) {
  Transform* root = &level.levelObj->transform();
  // The farm is the record's first map target; the level's own pad replaces the plain target.
  Vector2 farm{0.f, 0.f};
  if (!level.lookAtObjects.empty() && level.lookAtObjects[0]) {
    const Vector3 at = level.lookAtObjects[0]->transform().Position();
    farm = {at.x, at.z};
  }
  for (auto& target : level.lookAtObjects)
    if (target) target->SetActive(false);
  level.lookAtObjects.clear();
  Transform& startPos = level.vehicleStartPos->transform();
  const Vector2 startAt{startPos.Position().x, startPos.Position().z};
  const float startYaw = startPos.EulerAngles().y;

  BuildLand(root, plan.land);
  SketchLand(map, plan.land);
  for (const auto& [center, size] : plan.lakes) {
    BuildLake(root, OnLand(plan.land, center), size);
    map.Oval(OnLand(plan.land, center), size, 0.f, kMapWater);
  }
  Woods(root, plan.land, 90, std::uint32_t(plan.slot) * 7919u, map);

  const Vector3 start = OnLand(plan.land, startAt);
  BuildHelipad(root, start, startYaw);
  map.Dot(start, 6.f, kMapPad);
  map.Include(start);
  startPos.SetPosition(start + Vector3(0.f, 0.2f, 0.f));

  // Each ring high enough that the straight way to it and on from it clears the land.
  std::vector<Vector2> way{startAt};
  for (const RingAt& r : plan.rings) way.push_back(r.at);
  way.push_back(farm);
  for (std::size_t i = 0; i < plan.rings.size(); ++i) {
    const Vector2 at = way[i + 1];
    float y = plan.land.HeightAt(at.x, at.y) + plan.rings[i].above;
    y = std::max(y, plan.land.HighestBetween(way[i], at) + kClearance);
    y = std::max(y, plan.land.HighestBetween(at, way[i + 2]) + kClearance);
    BuildFlightRing(root, {at.x, y, at.y}, YawFrom(way[i], at));
    map.Include({at.x, 0.f, at.y});
  }
  const float yawIn = YawFrom(way[way.size() - 2], farm);
  GameObject* pad = BuildLandingPad(root, OnLand(plan.land, farm));
  map.Dot(OnLand(plan.land, farm), 7.f, kMapPad);
  map.Include(OnLand(plan.land, farm));
  BuildFarm(root, plan.land, farm, yawIn, map);
  level.lookAtObjects.push_back(pad);
  // Taking every ring and the pad wins the level.
  level.checkpointsCount.clear();
  for (Transform* child : root->Children())
    if (child->gameObject().CompareTag("PickUp")) level.checkpointsCount.push_back(&child->gameObject());
}

}  // namespace

void BuildFlightLevels(Parts& parts) {
  GamePlay& gp = *parts.gp;
  // Only the level being played is made: the land and its height field are large.
  for (const FlightPlan& plan : Plans())
    if (plan.slot == parts.currentSlot && plan.slot < int(gp.levels.size()) && gp.levels[std::size_t(plan.slot)].levelType == GamePlay::LevelType::helicopter)
      BuildFlightLevel(gp.levels[std::size_t(plan.slot)], plan, parts.map);
}

}  // namespace px::content::mainscene
