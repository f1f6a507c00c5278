// A passenger stands inside the truck's cargo box, whichever horse or dog the level picked: in a
// truck level from the start and through the drive, and after boarding in the loading levels.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "open_level.h"
#include "px/actors/vehicle_controller.h"
#include "px/content/scenes.h"
#include "px/game_object.h"
#include "px/input.h"
#include "px/level/gameplay.h"
#include "px/level/level_handler.h"
#include "px/physics.h"
#include "px/prefs.h"
#include "px/render.h"
#include "px/test/test_world.h"
#include "px/ui.h"

namespace px::test {
namespace {

// The box as every truck has it (truck's own frame): walls inside x ±1.2, from the door at the
// back to the wall behind the cab, under the roof; hooves may stand into the floor's planks.
struct Box {
  Vector3 min{-1.2f, 0.9f, -3.8f}, max{1.2f, 3.4f, 1.6f};
};

// How far the animal's drawn parts reach out of the box (0: wholly inside).
float OutOfTheBox(const GameObject& animal, const Transform& truck) {
  const Box box;
  float worst = 0.f;
  for (const MeshRenderer* r : animal.GetComponentsInChildren<MeshRenderer>()) {
    if (!r->mesh || !r->Enabled()) continue;
    const Bounds& b = r->mesh->LocalBounds();
    for (int i = 0; i < 8; ++i) {
      const Vector3 corner = b.center + b.extents * Vector3(i & 1 ? 1.f : -1.f, i & 2 ? 1.f : -1.f, i & 4 ? 1.f : -1.f);
      const Vector3 l = truck.InverseTransformPoint(r->transform().TransformPoint(corner));
      for (int a = 0; a < 3; ++a) worst = std::max({worst, box.min[a] - l[a], l[a] - box.max[a]});
    }
  }
  return worst;
}

GamePlay& StartLevel(TestWorld& world, int level) {
  OpenLevel(world, "Free", level);
  EXPECT_TRUE(ui::Click(*GameObject::Find("StartButton")->GetComponent<Button>()));
  world.Step(2);
  return *GamePlay::ins;
}

TEST(Passengers, EveryAnimalRidesInsideTheBox) {
  struct Case {
    int level;
    const char* key;  // "HorseIndex" or "DogIndex"
    int animal;
    bool boards;  // loaded by the player, not seated from the start
  };
  std::vector<Case> cases;
  for (int level : {4, 5})
    for (int horse = 0; horse < 3; ++horse) cases.push_back({level, "HorseIndex", horse, false});
  for (int dog = 0; dog < 2; ++dog) cases.push_back({9, "DogIndex", dog, false});
  // A loading level picks its animal at random: each seed here gives another.
  for (int seed = 1; seed <= 4; ++seed) cases.push_back({3, "HorseIndex", seed, true});
  for (int seed = 1; seed <= 3; ++seed) cases.push_back({2, "DogIndex", seed, true});
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "level " << c.level << " " << c.key << " " << c.animal);
    TestWorld world({}, c.boards ? std::uint64_t(c.animal) : 1);
    if (!c.boards) PlayerPrefs::SetInt(c.key, c.animal);
    GamePlay& gp = StartLevel(world, c.level);
    GameObject& truck = *gp.ChosenVehicle();
    const bool horse = std::string(c.key) == "HorseIndex";
    GameObject& animal = c.boards ? *gp.ChosenAnimal() : horse ? gp.Entry(gp.players.horses, c.animal, "horses") : gp.Entry(gp.players.dogs, c.animal, "dogs");
    if (c.boards) {
      if (gp.table.CurrentLevel().isTraining) {  // the rings first, then the truck comes out
        for (const auto& ring : gp.table.CurrentLevel().pickUps)
          if (ring) animal.GetComponent<PlayerCollisionHandler>()->OnTriggerEnter(*ring->GetComponent<Collider>());
        world.StepSeconds(3.f);
        ASSERT_TRUE(ui::Click(*GameObject::Find("StartButton")->GetComponent<Button>()));
        world.Step(2);
      }
      animal.GetComponent<PlayerCollisionHandler>()->OnTriggerEnter(*LevelHandler::ins->CarTrigger->GetComponent<Collider>());
      world.Step();
      Transform* inside = truck.transform().Find("Inside");
      ASSERT_NE(inside, nullptr);
      animal.GetComponent<PlayerCameraController>()->OnTriggerStay(*inside->gameObject().GetComponent<Collider>());
      world.StepSeconds(1.5f);
    }
    // Through a drive with turns, and a stop.
    float worst = OutOfTheBox(animal, truck.transform());
    for (float t = 0.f; t < 6.f; t += 1.f / 60.f) {
      Input::SetAxis("Throttle", InputSource::Automation, t < 4.f ? 1.f : -1.f);
      Input::SetAxis("Steer", InputSource::Automation, std::sin(t * 2.f));
      world.Step();
      worst = std::max(worst, OutOfTheBox(animal, truck.transform()));
    }
    Input::ClearSource(InputSource::Automation);
    EXPECT_LT(worst, 0.05f) << "out of the box by " << worst << " m";
    EXPECT_GT(glm::length(truck.transform().Position() - gp.table.CurrentLevel().vehicleStartPos->transform().Position()), 5.f)
        << "the truck was not driven";
  }
}

}  // namespace
}  // namespace px::test
