// The level table: slots 0-13 are the simple mode's levels 1-14, slots 20-24 the helicopter
// mode's levels 1-5 (level n is slot n + 19); slots 14-19 are kept so that the helicopter
// levels sit at their slots, and are never reached. Each slot has its own scenery root with
// every start point a level type may ask for, so any type can be given to any slot.
#include <fmt/format.h>

#include <array>

#include "parts.h"
#include "px/content/models.h"
#include "px/render.h"
#include "px/kits/map.h"
#include "px/kits/vehicle.h"
#include "px/physics.h"

namespace px::content::mainscene {

namespace {
using T = GamePlay::LevelType;
using Drop = GamePlay::VehicleDropType;

struct SlotPlan {
  T type;
  bool training;
  int seconds;  // 0: no clock
  Drop drop;
  const char* message;
};

constexpr const char* kTrainingHorse =
    "Take the reins! Ride through the rings to learn how your horse moves.";
constexpr const char* kTrainingDog = "Good dog! Run through the rings to learn the way around.";

const std::array<SlotPlan, 25> kSlots{{
    // Simple mode, levels 1-14
    {T::Horse, true, 0, Drop::Horse, "Ride the horse to the truck and lead it inside, then drive it home."},
    {T::Dog, true, 0, Drop::Dog, "Bring the dog to its truck and drive it to the farm."},
    {T::Horse, false, 0, Drop::Horse, "The horse is waiting in the paddock. Load it into the truck."},
    {T::Vehicle, false, 180, Drop::Horse, "The horse is aboard. Drive through the gates and park at the farm."},
    {T::Vehicle, false, 150, Drop::Horse, "The horse is aboard. Drive the truck through the checkpoints and park it."},
    {T::HorseCheckpoints, false, 120, Drop::Horse, "Gallop through every gate of the course."},
    {T::Dog, false, 240, Drop::Dog, "Walk the dog to its truck, load it and drive it to the farm."},
    {T::Race, false, 180, Drop::Horse, "Race the other trucks to the finish!"},
    {T::Vehicle, false, 150, Drop::Dog, "The dog is aboard. Drive it safely to the farm."},
    {T::Horse, false, 150, Drop::Horse, "Jump the fences and bring the horse to the truck."},
    {T::Dog, false, 150, Drop::Dog, "Collect the bones and bring the dog to the truck."},
    {T::HorseCheckpoints, false, 100, Drop::Horse, "A faster course: every gate, against the clock."},
    {T::DogCheckpoints, false, 100, Drop::Dog, "A faster course: every gate, against the clock."},
    {T::Race, false, 150, Drop::Horse, "The last race. Win it!"},
    // Never reached by a mode: they keep the helicopter levels at slot 20.
    {T::Race, false, 0, Drop::Horse, ""},
    {T::Race, false, 0, Drop::Horse, ""},
    {T::Race, false, 0, Drop::Horse, ""},
    {T::Race, false, 0, Drop::Horse, ""},
    {T::Race, false, 0, Drop::Horse, ""},
    {T::Race, false, 0, Drop::Horse, ""},
    // Helicopter mode, levels 1-5
    {T::helicopter, false, 0, Drop::Horse, "Take off and fly to the marked farm."},
    {T::helicopter, false, 180, Drop::Horse, "Fly over the hills to the marked farm."},
    {T::helicopter, false, 160, Drop::Horse, "Pick up the cargo and bring it to the farm."},
    {T::helicopter, false, 150, Drop::Horse, "Fly through the valley before the time runs out."},
    {T::helicopter, false, 140, Drop::Horse, "The last flight: reach the farm in time."},
}};

GameObject* Point(const char* name, GameObject* parent, const Vector3& position, float yawDeg,
                  bool active = false) {
  GameObject* point = GameObject::Create(name, &parent->transform());
  point->transform().SetLocalPosition(position);
  point->transform().SetLocalEulerAngles({0.f, yawDeg, 0.f});
  point->SetActive(active);
  return point;
}

// A computer-driven rival on a loop of waypoints, held still until the start.
GameObject* Rival(GameObject* level, int index) {
  GameObject* path = GameObject::Create(fmt::format("RivalPath{}", index), &level->transform());
  const float lane = index == 0 ? -4.f : 4.f;
  for (int i = 0; i < 6; ++i) {
    GameObject* waypoint = GameObject::Create(fmt::format("Waypoint{}", i), &path->transform());
    waypoint->transform().SetLocalPosition({lane, 0.f, 40.f + 60.f * static_cast<float>(i)});
  }
  GameObject* rival = GameObject::Create(fmt::format("RivalTruck{}", index), &level->transform());
  rival->transform().SetLocalPosition({lane, 0.f, 20.f});
  BuildTruckModel(&rival->transform(), {0.6f, 0.6f, 0.62f, 1.f});
  rival->AddComponent<CarController>();
  auto* driver = rival->AddComponent<ComputerDriver>();
  driver->path = path;
  driver->SetEnabled(false);
  return rival;
}
}  // namespace

void BuildLevelTable(Parts& parts) {
  GamePlay& gp = *parts.gp;
  for (std::size_t slot = 0; slot < kSlots.size(); ++slot) {
    const SlotPlan& plan = kSlots[slot];
    GamePlay::Levels level;
    GameObject* root = GameObject::Create(fmt::format("Level{}", slot + 1));
    level.name = root->Name();
    level.levelObj = root;
    level.levelType = plan.type;
    level.vehicleDropType = plan.drop;
    level.levelMessage = plan.message;
    level.isTime = plan.seconds > 0;
    level.levelTime = plan.seconds;

    // Start points: the animal starts at the paddock gate, the truck waits up the road.
    level.horsePos = Point("HorseStart", root, {0.f, 0.f, 0.f}, 0.f);
    level.dogPos = Point("DogStart", root, {2.f, 0.f, 0.f}, 0.f);
    level.vehiclePos = Point("TruckLevel", root, {0.f, 0.f, 0.f}, 0.f);
    level.vehicleStartPos = Point("VehicleStart", root, {6.f, 0.f, 30.f}, 180.f, true);
    level.checkpointsObject = Point("HorseCourse", root, {0.f, 0.f, 0.f}, 0.f);
    level.horseCheckpointPos = Point("HorseCourseStart", root, {0.f, 0.f, -5.f}, 0.f);
    level.dogCheckpointPos = Point("DogCourse", root, {0.f, 0.f, -5.f}, 0.f);

    // Training: a few rings in the paddock; they also bound the map target.
    level.isTraining = plan.training;
    level.trainingMessage = plan.type == T::Dog ? kTrainingDog : kTrainingHorse;
    level.trainingOj = Point("Training", root, {0.f, 0.f, -40.f}, 0.f);
    level.trainingPos = Point("TrainingStart", root, {0.f, 0.f, -48.f}, 0.f, true);
    // Sized to the animal: a horse rides through rings as high as itself, a dog runs through low ones.
    const bool dogRings = plan.type == T::Dog;
    const float ringRadius = dogRings ? 1.1f : 1.6f;
    for (int i = 0; i < 3; ++i) {
      GameObject* ring = Point("TrainingRing", level.trainingOj.Get(),
                               {0.f, ringRadius + 0.25f, 8.f * static_cast<float>(i)}, 0.f, true);
      ring->SetTag("PickUp");
      auto* hoop = ring->AddComponent<MeshRenderer>();
      hoop->mesh = Mesh::Torus(ringRadius, 0.15f);
      hoop->material = Paint({0.98f, 0.8f, 0.15f, 1.f});
      ring->transform().SetLocalEulerAngles({90.f, 0.f, 0.f});  // standing up, to ride through
      // Taken by passing through it: the opening as a thin trigger (ring space: x across, z up).
      auto* opening = ring->AddComponent<BoxCollider>();
      opening->isTrigger = true;
      opening->size = {ringRadius * 1.6f, 0.8f, ringRadius * 1.6f};
      level.pickUps.push_back(ring);
    }

    // Map target: where the animal or the helicopter is headed; shown by the level.
    GameObject* target = Point(plan.type == T::helicopter ? "FarmPad" : "TruckTarget", root,
                               plan.type == T::helicopter ? Vector3{0.f, 0.f, 400.f} : Vector3{6.f, 0.f, 30.f}, 0.f);
    auto* disc = target->AddComponent<MeshRenderer>();  // a glowing disc on the ground
    disc->mesh = Mesh::Cylinder(1.2f, 0.05f, 24);
    disc->material = Paint({1.f, 0.85f, 0.1f, 1.f});
    disc->castShadows = false;
    auto* marker = target->AddComponent<MinimapMarker>();
    marker->startActive = false;  // the level switches it on
    marker->color = {1.f, 0.85f, 0.1f, 1.f};
    level.lookAtObjects.push_back(target);

    if (plan.type == T::Race)
      for (int i = 0; i < 2 && !level.levelMessage.empty(); ++i) level.aiVehicles.push_back(Rival(root, i));

    gp.levels.push_back(std::move(level));
  }
  // A training part over, the level goes on to its main goal: the animal at the level's start,
  // the truck out, and the level's own instructions with their start control.
  gp.afterTrainingEvent.AddPersistent(&gp, "LevelTypeHandler");
  gp.afterTrainingEvent.AddPersistent(&gp, "LevelInstructions", false);
}

}  // namespace px::content::mainscene
