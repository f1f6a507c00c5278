// A road level's traffic: cars from its record drive the road, out on one side and back on the
// other, and stop for the player, on foot or at the wheel, rather than run into them.
#include <gtest/gtest.h>

#include <vector>

#include "open_level.h"
#include "px/content/scenes.h"
#include "px/game_object.h"
#include "px/kits/vehicle.h"
#include "px/level/gameplay.h"
#include "px/physics.h"
#include "px/prefs.h"
#include "px/test/test_world.h"
#include "px/ui.h"

namespace px::test {
namespace {

TEST(Traffic, CarsDriveTheRoadAndStopForThePlayer) {
  TestWorld world;
  OpenLevel(world, "Free", 4);
  ASSERT_TRUE(ui::Click(*GameObject::Find("StartButton")->GetComponent<Button>()));
  world.Step(2);
  std::vector<GameObject*> cars = GameObject::FindGameObjectsWithTag("Traffic");
  ASSERT_EQ(cars.size(), 2u);
  std::vector<Vector3> start;
  for (GameObject* car : cars) start.push_back(car->transform().Position());
  world.StepSeconds(6.f);
  for (std::size_t i = 0; i < cars.size(); ++i) {
    const Vector3 at = cars[i]->transform().Position();
    EXPECT_GT(glm::length(at - start[i]), 25.f) << "car " << i << " stood still";
    EXPECT_NEAR(at.x, 6.f, 4.5f) << "car " << i << " left the road";  // the level's road runs along x = 6
    EXPECT_LT(at.y, 1.f);
  }
  // The player's truck stands across a car's lane ahead of it: the car stops short of it.
  GamePlay& gp = *GamePlay::ins;
  GameObject& truck = *gp.ChosenVehicle();
  GameObject* car = cars[0];
  const Vector3 ahead = car->transform().Position() + car->transform().Forward() * 22.f;
  truck.GetComponent<Rigidbody>()->isKinematic = true;
  truck.transform().SetPosition({ahead.x, 0.f, ahead.z});
  truck.transform().SetRotation(quat::Euler(0.f, 90.f, 0.f));
  world.StepSeconds(6.f);
  EXPECT_TRUE(car->GetComponent<ComputerDriver>()->Yielding());
  EXPECT_LT(car->GetComponent<CarController>()->SpeedKmh(), 1.f);
  EXPECT_GT(glm::length(car->transform().Position() - truck.transform().Position()), 4.f) << "it ran into the truck";
}

// Alone on the road a car is carried along it, and whatever comes near finds it back on its wheels
// as it was going: the same speed along the same heading, no jump, no stop.
TEST(Traffic, ACarAloneIsCarriedAndGoesOnSeamlesslyOnItsWheelsWhenSomethingComesNear) {
  TestWorld world;
  OpenLevel(world, "Free", 4);
  ASSERT_TRUE(ui::Click(*GameObject::Find("StartButton")->GetComponent<Button>()));
  world.StepSeconds(5.f);
  GameObject* car = nullptr;
  for (GameObject* c : GameObject::FindGameObjectsWithTag("Traffic"))
    if (c->GetComponent<ComputerDriver>()->Carried() && c->GetComponent<CarController>()->SpeedKmh() > 20.f) car = c;
  ASSERT_NE(car, nullptr) << "no car was carried at speed";
  auto& driven = *car->GetComponent<CarController>();
  const float speed = driven.SpeedKmh();
  const float height = car->transform().Position().y;
  // A crate standing by the road ahead of it, a lane over: nothing to yield to, only to touch.
  GameObject* crate = GameObject::Create("Crate");
  crate->AddComponent<BoxCollider>();
  crate->AddComponent<Rigidbody>()->isKinematic = true;
  const float reach = car->GetComponent<ComputerDriver>()->carryReach;
  crate->transform().SetPosition(car->transform().Position() + car->transform().Right() * 4.f +
                                 car->transform().Forward() * reach);
  world.Step(2);
  EXPECT_FALSE(car->GetComponent<ComputerDriver>()->Carried());
  const Vector3 v = car->GetComponent<Rigidbody>()->velocity();
  EXPECT_NEAR(glm::dot(v, car->transform().Forward()) * 3.6f, speed, 1.5f);
  world.Step(20);
  EXPECT_FALSE(car->GetComponent<ComputerDriver>()->Carried());
  EXPECT_EQ(driven.WheelsOnGround(), 4);
  EXPECT_NEAR(driven.SpeedKmh(), speed, 4.f);
  EXPECT_NEAR(car->transform().Position().y, height, 0.1f);
}

}  // namespace
}  // namespace px::test
