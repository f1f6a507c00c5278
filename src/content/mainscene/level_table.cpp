// The level table, made from the level records (assets/levels): one slot per record at the slot
// its mode gives it, and an empty slot wherever no mode reaches (so the helicopter levels keep
// their slots). Each slot has its own root with the start points, training rings, pickups, map
// targets and rivals of its record; the scenery is made for the slot being played only (road.cpp).
#include <fmt/format.h>

#include "parts.h"
#include "px/content/models.h"
#include "px/state/mode.h"
#include "px/kits/map.h"
#include "px/input.h"
#include "px/kits/vehicle.h"
#include "px/menus/control_names.h"
#include "px/physics.h"
#include "px/render.h"

namespace px::content::mainscene {

namespace {
using T = GamePlay::LevelType;

GameObject* Point(const char* name, GameObject* parent, const LevelPose& pose, bool active = false) {
  GameObject* point = GameObject::Create(name, &parent->transform());
  point->transform().SetLocalPosition(pose.at);
  point->transform().SetLocalEulerAngles({0.f, pose.yaw, 0.f});
  point->SetActive(active);
  return point;
}

void Trigger(GameObject* go, const Vector3& center, const Vector3& size) {
  auto* box = go->AddComponent<BoxCollider>();
  box->isTrigger = true;
  box->center = center;
  box->size = size;
}

// A ring standing up, to ride through (the training's rings), sized to the animal: a horse rides
// through rings as high as itself, a dog runs through low ones. A ring on the ground ([x, z]) is
// raised to stand on it.
GameObject* Ring(GameObject* parent, const Vector3& at, bool dog) {
  const float radius = dog ? 1.1f : 1.6f;
  const Vector3 place = at.y == 0.f ? at + Vector3(0.f, radius + 0.25f, 0.f) : at;
  GameObject* ring = Point("TrainingRing", parent, {place, 0.f}, true);
  ring->SetTag("PickUp");
  auto* hoop = ring->AddComponent<MeshRenderer>();
  hoop->mesh = SharedMesh([radius] { return Mesh::Torus(radius, 0.15f); }, radius);
  hoop->material = Paint({0.98f, 0.8f, 0.15f, 1.f});
  ring->transform().SetLocalEulerAngles({90.f, 0.f, 0.f});
  MarkOnTheWay(ring, MapIcon::Ring);
  // Taken by passing through it: the opening as a thin trigger (ring space: x across, z up).
  auto* opening = ring->AddComponent<BoxCollider>();
  opening->isTrigger = true;
  opening->size = {radius * 1.6f, 0.8f, radius * 1.6f};
  return ring;
}

GameObject* Bone(Transform* parent) {
  auto* bone = GameObject::Create("Bone", parent);
  bone->transform().SetLocalPosition({0.f, 0.6f, 0.f});
  AddPiece(&bone->transform(), "Model", "PickupBone", vec::Zero);
  auto* spin = bone->AddComponent<Spinner>();
  spin->degreesPerSecond = 70.f;
  return bone;
}

// One pickup of the level, a trigger on the tagged object itself, as the player's triggers need.
GameObject* Pickup(GameObject* parent, const std::string& kind, const LevelPose& pose, int index) {
  GameObject* go = Point(fmt::format("PickUp{}", index + 1).c_str(), parent, pose, true);
  go->SetTag("PickUp");
  // Taken in any order; the map marks the first one left.
  MarkOnTheWay(go, kind == "bone" || kind == "star" ? MapIcon::Pin : MapIcon::Ring);
  if (kind == "arch") {
    BuildGateArch(&go->transform(), 6.f, {0.98f, 0.55f, 0.15f, 1.f});
    Trigger(go, {0.f, 2.f, 0.f}, {6.f, 4.f, 2.5f});
  } else if (kind == "ring") {
    GameObject* hoop = AddPart(&go->transform(), "Ring", SharedMesh([] { return Mesh::Torus(1.6f, 0.15f); }), Paint({0.98f, 0.8f, 0.15f, 1.f}),
                               {0.f, 1.8f, 0.f}, {90.f, 0.f, 0.f});
    hoop->GetComponent<MeshRenderer>()->castShadows = false;
    Trigger(go, {0.f, 1.8f, 0.f}, {3.2f, 3.6f, 2.f});
  } else if (kind == "hoop") {
    GameObject* hoop = AddPart(&go->transform(), "Hoop", SharedMesh([] { return Mesh::Torus(1.f, 0.12f); }), Paint({0.2f, 0.75f, 0.95f, 1.f}),
                               {0.f, 1.15f, 0.f}, {90.f, 0.f, 0.f});
    hoop->GetComponent<MeshRenderer>()->castShadows = false;
    Trigger(go, {0.f, 1.1f, 0.f}, {2.2f, 2.2f, 2.f});
  } else if (kind == "bone") {
    Bone(&go->transform());
    Trigger(go, {0.f, 1.f, 0.f}, {2.2f, 2.f, 2.2f});
  } else {
    BuildPickupStar(&go->transform());
    Trigger(go, {0.f, 1.2f, 0.f}, {2.f, 2.4f, 2.f});
  }
  return go;
}

// A computer-driven rival on its path of waypoints, held still until the start.
GameObject* Rival(GameObject* level, const LevelRecord::Rival& plan, int index) {
  GameObject* path = GameObject::Create(fmt::format("RivalPath{}", index), &level->transform());
  for (std::size_t i = 0; i < plan.path.size(); ++i) {
    GameObject* waypoint = GameObject::Create(fmt::format("Waypoint{}", i), &path->transform());
    waypoint->transform().SetLocalPosition(plan.path[i]);
  }
  GameObject* rival = Point(fmt::format("RivalTruck{}", index).c_str(), level, plan.start, true);
  BuildTruckModel(&rival->transform(), plan.model, plan.paint);
  auto* marker = rival->AddComponent<MinimapMarker>();
  marker->icon = MinimapIcon(MapIcon::Truck);
  marker->iconSize = 22.f;
  marker->color = mathf::Lerp(plan.paint, Color::White(), 0.35f);  // a dark paint still shows on the grass
  marker->rotateWithObject = true;
  rival->AddComponent<CarController>();
  auto* driver = rival->AddComponent<ComputerDriver>();
  driver->path = path;
  driver->cruiseKmh = plan.cruiseKmh;
  driver->SetEnabled(false);
  return rival;
}

// The map target: where the animal or the vehicle is headed, a glowing disc on the ground.
GameObject* MapTarget(GameObject* root, const Vector3& at, bool helicopter) {
  GameObject* target = Point(helicopter ? "FarmPad" : "TruckTarget", root, {at, 0.f});
  auto* disc = target->AddComponent<MeshRenderer>();
  disc->mesh = SharedMesh([] { return Mesh::Cylinder(1.2f, 0.05f, 24); });
  disc->material = Paint({1.f, 0.85f, 0.1f, 1.f});
  disc->castShadows = false;
  MinimapMarker* marker = MarkOnTheWay(target, helicopter ? MapIcon::Pad : MapIcon::Pin);
  marker->startActive = false;  // the level switches it on
  // Where the animal is headed: once the player drives, the gates and the parking show the way.
  marker->goalFor = helicopter ? MapGoal::Anyone : MapGoal::OnFoot;
  return target;
}

GamePlay::Levels FromRecord(const LevelRecord& r, int slot) {
  GamePlay::Levels level;
  GameObject* root = GameObject::Create(fmt::format("Level{}", slot + 1));
  level.name = r.name;
  level.levelObj = root;
  level.levelType = r.type;
  level.vehicleDropType = r.drop;
  // A message may name controls ("Take off with {climb}"): the ones of the device the player used
  // to get here.
  level.levelMessage = menus::NameControls(r.message, Input::DeviceInUse());
  level.isTime = r.clock > 0;
  level.levelTime = r.clock;

  // Start points: every type's, at the record's animal start; the level type picks its own.
  level.horsePos = Point("HorseStart", root, r.animalStart);
  level.dogPos = Point("DogStart", root, r.animalStart);
  level.vehiclePos = Point("TruckLevel", root, r.vehicleStart);
  level.vehicleStartPos = Point("VehicleStart", root, r.vehicleStart, true);
  level.checkpointsObject = Point("HorseCourse", root, {});
  level.horseCheckpointPos = Point("HorseCourseStart", root, r.animalStart);
  level.dogCheckpointPos = Point("DogCourse", root, r.animalStart);

  if (r.training) {
    level.isTraining = true;
    level.trainingMessage = menus::NameControls(r.training->message, Input::DeviceInUse());
    level.levelUpAfterTraining = r.training->levelUpAfter;
    level.trainingOj = Point("Training", root, {});
    level.trainingPos = Point("TrainingStart", root, r.training->start, true);
    for (const Vector3& at : r.training->rings) level.pickUps.push_back(Ring(level.trainingOj.Get(), at, r.type == T::Dog));
  }

  // Pickups that win the level. A course's hang under the object its type switches on: the
  // horse course's own object, the dog course's start point (placed back at the world's origin
  // below its point, so the record's places stay world places).
  if (!r.pickups.empty()) {
    GameObject* holder = root;
    if (r.type == T::HorseCheckpoints) holder = level.checkpointsObject.Get();
    if (r.type == T::DogCheckpoints) {
      holder = GameObject::Create("Course", &level.dogCheckpointPos->transform());
      holder->transform().SetPosition(vec::Zero);
      holder->transform().SetRotation(quat::Identity());
    }
    for (std::size_t i = 0; i < r.pickups.size(); ++i) {
      GameObject* p = Pickup(holder, r.pickupKind, r.pickups[i], int(i));
      if (holder != root) p->transform().SetPosition(r.pickups[i].at);
      level.checkpointsCount.push_back(p);
    }
  }

  for (const Vector3& at : r.mapTargets) level.lookAtObjects.push_back(MapTarget(root, at, r.type == T::helicopter));
  // Without training the map's targets bound the target index themselves.
  if (!r.training) level.pickUps = level.lookAtObjects;

  for (std::size_t i = 0; i < r.rivals.size(); ++i) level.aiVehicles.push_back(Rival(root, r.rivals[i], int(i)));
  return level;
}

// A slot that no mode plays: an empty root, so that the slots after it keep their places.
GamePlay::Levels Unused(int slot) {
  GamePlay::Levels level;
  GameObject* root = GameObject::Create(fmt::format("Level{}", slot + 1));
  level.name = root->Name();
  level.levelObj = root;
  level.levelType = T::Race;
  level.vehicleStartPos = Point("VehicleStart", root, {}, true);
  return level;
}
}  // namespace

void BuildLevelTable(Parts& parts) {
  GamePlay& gp = *parts.gp;
  const LevelTable& table = *parts.table;
  if (const LevelMode* heli = table.Mode(ModeName(Mode::helicopter))) gp.table.helicopterSlotOffset = heli->firstSlot - 1;
  gp.table.simpleLevelCount = table.Count(ModeName(Mode::Free));
  gp.table.helicopterLevelCount = table.Count(ModeName(Mode::helicopter));
  for (std::size_t slot = 0; slot < table.slots.size(); ++slot) {
    const LevelSlot& s = table.slots[slot];
    gp.table.levels.push_back(s.record ? FromRecord(*s.record, int(slot)) : Unused(int(slot)));
  }
  // A training part over, the level goes on to its main goal: the animal at the level's start,
  // the truck out, and the level's own instructions with their start control.
  gp.outcome.afterTrainingEvent.AddPersistent(&gp, "LevelTypeHandler");
  gp.outcome.afterTrainingEvent.AddPersistent(&gp, "LevelInstructions", false);
}

}  // namespace px::content::mainscene
