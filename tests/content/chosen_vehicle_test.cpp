// The level spawns the vehicle the player chose in the shop: its model, and the figures it
// drives with.
#include <gtest/gtest.h>

#include "mainscene/chosen_vehicle.h"
#include "open_level.h"
#include "px/actors/fly_controller.h"
#include "px/content/scenes.h"
#include "px/content/vehicles.h"
#include "px/kits/vehicle.h"
#include "px/level/gameplay.h"
#include "px/physics.h"
#include "px/prefs.h"
#include "px/render.h"
#include "px/test/test_world.h"

namespace px::test {
namespace {

// The body mesh of a vehicle's model tells the models apart.
std::size_t BodyTriangles(GameObject& vehicle, const char* model) {
  Transform* body = vehicle.transform().Find(std::string(model) + "/Body");
  return body ? body->gameObject().GetComponent<MeshRenderer>()->mesh->TriangleCount() : 0;
}

TEST(ChosenVehicle, TheLevelSpawnsTheShopsTruckAndHelicopterWithTheirFigures) {
  struct Case {
    int truck, heli;  // "123", "1234"
    int wornTruck, wornHeli;
  };
  const Case cases[] = {{0, 0, 0, 0}, {3, 2, 3, 2}, {4, 3, 4, 3}, {-2, 9, 0, 0}};  // unknown: the first
  std::vector<std::size_t> truckShapes, heliShapes;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.truck << ", " << c.heli);
    TestWorld world;
    PlayerPrefs::SetInt("123", c.truck);
    PlayerPrefs::SetInt("1234", c.heli);
    OpenLevel(world, "Free", 4);  // the truck from the start
    GamePlay& gp = *GamePlay::ins;
    const content::VehicleKind& kind = content::Trucks()[std::size_t(c.wornTruck)];
    for (int v = 0; v < 2; ++v) {
      GameObject& truck = *gp.players.PlayerVehicle[std::size_t(v)];
      auto* car = truck.GetComponent<CarController>();
      EXPECT_FLOAT_EQ(car->engineForce, kind.engineForce);
      EXPECT_FLOAT_EQ(car->maxSpeedKmh, kind.topSpeedKmh);
      EXPECT_FLOAT_EQ(car->wheelFriction, kind.wheelFriction);
      EXPECT_FLOAT_EQ(truck.GetComponent<Rigidbody>()->mass, kind.massKg);
    }
    truckShapes.push_back(BodyTriangles(*gp.players.PlayerVehicle[0], "TruckModel"));
    heliShapes.push_back(BodyTriangles(*gp.players.PlayerVehicle[2], "HelicopterModel"));
    EXPECT_GT(truckShapes.back(), 0u);
    EXPECT_GT(heliShapes.back(), 0u);
  }
  // Each choice is a model of its own, not a recolour; an unknown choice is the first one.
  EXPECT_NE(truckShapes[0], truckShapes[1]);
  EXPECT_NE(truckShapes[1], truckShapes[2]);
  EXPECT_NE(heliShapes[0], heliShapes[1]);
  EXPECT_NE(heliShapes[1], heliShapes[2]);
  EXPECT_EQ(truckShapes[3], truckShapes[0]);
  EXPECT_EQ(heliShapes[3], heliShapes[0]);
}

TEST(ChosenVehicle, StrongerTrucksPullHarderAndRunFaster) {
  const auto& trucks = content::Trucks();
  ASSERT_GE(trucks.size(), 5u);
  ASSERT_GE(content::Helicopters().size(), 4u);
  for (std::size_t i = 1; i < trucks.size(); ++i) {
    EXPECT_GT(trucks[i].engineForce / trucks[i].massKg, trucks[i - 1].engineForce / trucks[i - 1].massKg) << i;
    EXPECT_GT(trucks[i].topSpeedKmh, trucks[i - 1].topSpeedKmh) << i;
    EXPECT_GT(trucks[i].price, trucks[i - 1].price) << i;
  }
  // The first truck drives as the farm's truck always has, so every level stays within reach.
  EXPECT_FLOAT_EQ(trucks[0].engineForce, 16000.f);
  EXPECT_FLOAT_EQ(trucks[0].massKg, 2200.f);
  EXPECT_FLOAT_EQ(trucks[0].topSpeedKmh, 75.f);
}

}  // namespace
}  // namespace px::test

namespace px::test {
namespace {

TEST(ChosenVehicle, TheChosenHelicopterFliesByItsFigures) {
  struct Case {
    int heli;
    float speedFactor;
  };
  const auto& helis = content::Helicopters();
  for (const Case c : {Case{0, 1.f}, Case{3, helis[3].topSpeedKmh / helis[0].topSpeedKmh}, Case{42, 1.f}}) {
    SCOPED_TRACE(c.heli);
    TestWorld world;
    PlayerPrefs::SetInt("1234", c.heli);
    FlyControllerC* fly = nullptr;
    world.Build([&] {
      GameObject* heli = GameObject::Create("Helicopter");
      fly = heli->AddComponent<FlyControllerC>();
      fly->normalSpeed = 18.f;
      fly->BoostSpeed = 34.f;
      fly->Stamina = 100.f;
      content::mainscene::FitChosenHelicopter(heli);
    });
    EXPECT_FLOAT_EQ(fly->normalSpeed, 18.f * c.speedFactor);
    EXPECT_FLOAT_EQ(fly->BoostSpeed, 34.f * c.speedFactor);
    if (c.heli == 3) {
      EXPECT_GT(fly->Stamina, 100.f);
    }
  }
  // A helicopter that cannot fly yet is left alone.
  TestWorld world;
  world.Build([] { content::mainscene::FitChosenHelicopter(GameObject::Create("Helicopter")); });
}

}  // namespace
}  // namespace px::test
