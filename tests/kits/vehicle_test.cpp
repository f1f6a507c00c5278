// The car through the physics: engine, brakes, steering, the killed engine, the drive gate, a
// computer driver on its waypoints and traffic that keeps clear of the player.
#include <gtest/gtest.h>

#include <cmath>

#include "kit_fixture.h"
#include "px/kits/traffic.h"
#include "px/kits/vehicle.h"
#include "px/physics.h"
#include "px/test/test_world.h"
#include "px/vehicle_physics.h"

namespace px::test {
namespace {

// Drives cars over a flat physics ground and judges them by position, heading and speed. Control
// reaches a car in three ways: the fixture's Pedals writes VehicleInputs::Player() directly,
// VehiclePedals fills it from a held area, and a ComputerDriver follows waypoints, alone or under
// a TrafficSystem. Scenes are put together inside world.Build, and most tests let a car settle
// before measuring it. The ground box is 1 m thick and centred at -0.5, so its top lies at y = 0,
// the height at which cars are placed.
GameObject* Ground() {
  GameObject* g = GameObject::Create("Ground");
  g->transform().SetPosition({0.f, -0.5f, 0.f});
  g->AddComponent<BoxCollider>()->size = {600.f, 1.f, 600.f};
  return g;
}

// Placed on the ground, as a level's start point places it; it brings its own box.
CarController* Truck(const Vector3& at = {0.f, 0.f, 0.f}, float yawDeg = 0.f) {
  GameObject* t = GameObject::Create("Truck");
  // Yaw 0 faces +Z and yaw 90 faces +X, the same reckoning that Heading uses.
  t->transform().SetPositionAndRotation(at, quat::Euler(0.f, yawDeg, 0.f));
  return t->AddComponent<CarController>();
}

// Passing x before z makes 0 degrees point along +Z and positive angles turn towards +X. The
// result wraps at 180, so a turn of 190 degrees reads -170 and would fail a check for a positive
// heading.
float Heading(const GameObject& g) {
  const Vector3 f = g.transform().Forward();
  return std::atan2(f.x, f.z) * mathf::Rad2Deg;
}

class Driving : public ::testing::Test {
 protected:
  void SetUp() override {
    VehicleInputs::Player() = VehicleInputs{};
    VehicleKitSettings::Get()->mobileController = MobileControllerType::TouchScreen;
  }
  void TearDown() override { VehicleInputs::Player() = VehicleInputs{}; }
  // Each call replaces all four inputs, so Pedals(0, 1) also lifts the gas and centres the
  // steering. The values then stay in force until the next call.
  static void Pedals(float throttle, float brake = 0.f, float steer = 0.f, float handbrake = 0.f) {
    VehicleInputs::Player() = VehicleInputs{throttle, brake, steer, handbrake};
  }
};

// The phases share one car, and each starts from the speed and pedals the previous one left
// behind.
TEST_F(Driving, AcceleratesBrakesAndStopsWhenItsEngineIsKilled) {
  TestWorld world;
  CarController* car = nullptr;
  world.Build([&] {
    Ground();
    car = Truck();
  });
  world.StepSeconds(1.f);  // settles on its springs
  EXPECT_EQ(car->WheelsOnGround(), 4);
  EXPECT_LT(std::fabs(car->SpeedKmh()), 1.f);

  Pedals(1.f);
  world.StepSeconds(4.f);
  const float fast = car->SpeedKmh();
  EXPECT_GT(fast, 40.f);
  // The extra 1 km/h allows for a small overshoot of the limit in the simulation.
  EXPECT_LE(fast, car->maxSpeedKmh + 1.f);
  EXPECT_GT(car->transform().Position().z, 20.f);
  EXPECT_NEAR(car->transform().Position().x, 0.f, 0.5f);  // straight on

  // A held brake turns into reverse once the car stands, as the next test shows. The wait below
  // therefore ends on the first step under 1 km/h, before the car can start rolling backwards.
  Pedals(0.f, 1.f);
  // A firm stop: from over 40 km/h in under three seconds.
  EXPECT_TRUE(world.StepUntil([&] { return car->SpeedKmh() < 1.f; }, 60 * 3));

  Pedals(1.f);
  world.StepSeconds(3.f);
  car->KillEngine();  // gas still held
  EXPECT_FALSE(car->UnderControl());
  // Steps run at 60 a second, so this allows 20 seconds of coasting. The absolute value keeps a
  // car rolling backwards from counting as stopped.
  EXPECT_TRUE(world.StepUntil([&] { return std::fabs(car->SpeedKmh()) < 0.5f; }, 60 * 20));
  const float z = car->transform().Position().z;
  world.StepSeconds(2.f);
  // A low speed alone could be a passing moment. Staying within 5 cm for two more seconds shows
  // that the car really stands, although the gas is still down.
  EXPECT_NEAR(car->transform().Position().z, z, 0.05f);

  // The gas has been held all along, so restarting the engine is enough to set the car moving
  // again.
  car->StartEngine();
  world.StepSeconds(1.f);
  EXPECT_GT(car->SpeedKmh(), 10.f);
}

TEST_F(Driving, WheelsTurnWithTheDistanceDrivenAndTheFrontOnesSteer) {
  TestWorld world;
  CarController* car = nullptr;
  GameObject* wheels[4] = {};
  world.Build([&] {
    Ground();
    car = Truck();
    const Vector3 at[] = {{0.8f, 0.7f, 1.3f}, {-0.8f, 0.7f, 1.3f}, {0.8f, 0.7f, -1.3f}, {-0.8f, 0.7f, -1.3f}};
    for (int i = 0; i < 4; ++i) {
      CarController::Wheel w;
      w.localPosition = at[i];
      w.steered = i < 2;
      w.driven = i >= 2;
      wheels[i] = GameObject::Create("Wheel", &car->transform());
      w.visual = wheels[i];
      car->wheels.push_back(w);
    }
  });
  world.StepSeconds(1.f);
  // The wheel's turn about its axle, followed frame by frame through whole turns.
  auto spin = [&](int i) {
    const Vector3 up = glm::inverse(quat::Euler(0.f, car->SteerAngle(), 0.f)) * wheels[i]->transform().LocalRotation() * vec::Up;
    return std::atan2(-up.z, up.y) * mathf::Rad2Deg;  // about +X, forward rolling positive
  };
  float turned = 0.f, last = spin(2);
  const float z0 = car->transform().Position().z;
  Pedals(0.6f);
  for (int f = 0; f < 180; ++f) {
    world.Step(1);
    const float now = spin(2);
    turned += std::fmod(now - last + 540.f, 360.f) - 180.f;
    last = now;
  }
  const float metres = car->transform().Position().z - z0;
  ASSERT_GT(metres, 10.f);
  const float expected = metres / car->wheelRadius * mathf::Rad2Deg;
  EXPECT_NEAR(std::abs(turned), expected, expected * 0.03f);

  Pedals(0.3f, 0.f, 1.f);
  world.StepSeconds(0.5f);
  ASSERT_GT(car->SteerAngle(), 3.f);
  for (int i = 0; i < 4; ++i) {
    const Vector3 axle = wheels[i]->transform().LocalRotation() * vec::Right;
    const float yaw = std::atan2(-axle.z, axle.x) * mathf::Rad2Deg;
    EXPECT_NEAR(yaw, i < 2 ? car->SteerAngle() : 0.f, 0.5f) << "wheel " << i;
  }
}

TEST_F(Driving, SteersBothWaysAndReversesFromAStandstill) {
  // Multiplying by steer folds both directions into one check: a left turn to -40 degrees gives
  // -40 * -1 = 40, which passes the same limit as a right turn.
  for (float steer : {1.f, -1.f}) {
    SCOPED_TRACE(steer);
    TestWorld world;
    CarController* car = nullptr;
    world.Build([&] {
      Ground();
      car = Truck();
    });
    world.StepSeconds(0.5f);
    Pedals(0.6f, 0.f, steer);
    world.StepSeconds(3.f);
    // Right is +X: a right turn swings the heading positive.
    EXPECT_GT(Heading(car->gameObject()) * steer, 30.f);
    EXPECT_GT(car->transform().Position().x * steer, 2.f);
    // An up vector with y above 0.95 means the car leans less than about 18 degrees.
    EXPECT_GT(car->transform().Up().y, 0.95f);  // still on its wheels
  }
  TestWorld world;
  CarController* car = nullptr;
  world.Build([&] {
    Ground();
    car = Truck();
  });
  world.StepSeconds(0.5f);
  // From a standstill the brake pedal drives the car backwards, and its speed is reported as
  // negative.
  Pedals(0.f, 1.f);
  world.StepSeconds(2.f);
  EXPECT_LT(car->SpeedKmh(), -5.f);
  EXPECT_GE(car->SpeedKmh(), -car->maxReverseKmh - 1.f);
}

// A truck standing still sleeps, wheels and all, and goes on as it stood when a pedal is pressed
// or the ground under it goes; one creeping along with nobody at the pedals is left to roll.
TEST_F(Driving, AStandingTruckSleepsUntilAPedalOrTheGroundChanges) {
  TestWorld world;
  CarController* car = nullptr;
  GameObject* ground = nullptr;
  world.Build([&] {
    ground = Ground();
    car = Truck();
  });
  Rigidbody& body = *car->GetComponent<Rigidbody>();
  world.StepSeconds(4.f);
  ASSERT_TRUE(body.IsSleeping());
  const Vector3 rest = car->transform().Position();
  world.StepSeconds(1.f);
  EXPECT_EQ(car->transform().Position(), rest);
  EXPECT_EQ(car->WheelsOnGround(), 4);

  Pedals(1.f);
  world.StepSeconds(1.f);
  EXPECT_FALSE(body.IsSleeping());
  EXPECT_GT(car->SpeedKmh(), 5.f);

  // Braked to a halt and held on the handbrake.
  const auto stop = [&] {
    Pedals(0.f, 1.f);
    ASSERT_TRUE(world.StepUntil([&] { return std::fabs(car->SpeedKmh()) < 1.f; }, 60 * 3));
    Pedals(0.f, 0.f, 0.f, 1.f);
    world.StepSeconds(3.f);
  };
  stop();
  ASSERT_TRUE(body.IsSleeping());
  // Let go and rolling slowly with nobody at the pedals: it rolls on.
  Pedals(0.f);
  world.StepSeconds(0.1f);
  body.SetVelocity(car->transform().Forward() * 0.4f);
  const float z = car->transform().Position().z;
  world.StepSeconds(6.f);
  EXPECT_FALSE(body.IsSleeping());
  EXPECT_GT(car->transform().Position().z - z, 2.f);

  stop();
  ASSERT_TRUE(body.IsSleeping());
  const float y = car->transform().Position().y;
  ground->SetActive(false);
  world.StepSeconds(1.f);
  EXPECT_LT(car->transform().Position().y, y - 1.f);
}

TEST_F(Driving, WithoutControlTheCarIgnoresItsPedals) {
  TestWorld world;
  CarController* car = nullptr;
  world.Build([&] {
    Ground();
    car = Truck();
    car->canControl = false;
  });
  // The gas is written straight into the shared inputs with no pedals or level in the scene, so
  // canControl is the only thing that can hold the car.
  Pedals(1.f);
  world.StepSeconds(2.f);
  EXPECT_LT(std::fabs(car->SpeedKmh()), 1.f);
  EXPECT_NEAR(car->transform().Position().z, 0.f, 0.1f);
}

TEST_F(Driving, ClosedDriveGateHoldsTheCarStillUnderFullGas) {
  enum class Gate { None, Closed, Open };
  struct Case {
    Gate gate;
    bool moves;
  } cases[] = {{Gate::Closed, false}, {Gate::Open, true}, {Gate::None, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.gate));
    // Starting from zero matters for the case without a level: there the held gas is not passed
    // on, so the throttle keeps this zero and the car stays put.
    VehicleInputs::Player() = VehicleInputs{};
    TestWorld world;
    CarController* car = nullptr;
    PointerArea* gas = nullptr;
    world.Build([&] {
      Ground();
      car = Truck();
      GameObject* panel = GameObject::Create("vehicleControls");
      auto* pedals = panel->AddComponent<VehiclePedals>();
      gas = GameObject::Create("Gas", &panel->transform())->AddComponent<PointerArea>();
      pedals->gas = gas;
      if (c.gate != Gate::None)
        GameObject::Create("GamePlay")->AddComponent<FakeLevel>()->canDrive = c.gate == Gate::Open;
    });
    world.StepSeconds(0.5f);
    // Taken after the car has settled, so the movement on its springs does not count as driving.
    const Vector3 start = car->transform().Position();
    Hold(*gas);
    world.StepSeconds(3.f);
    const float moved = glm::length(car->transform().Position() - start);
    if (c.moves) EXPECT_GT(moved, 10.f);
    else EXPECT_LT(moved, 0.05f);
  }
}

// A row of waypoints: 60 m ahead, then a right-angle bend to the right and 40 m on.
GameObject* Path(const std::vector<Vector3>& points, const char* name = "Path") {
  GameObject* path = GameObject::Create(name);
  // The order of the children is the order of driving. Waypoints are counted from zero, so index 3
  // in the test below is the fourth and last point.
  for (std::size_t i = 0; i < points.size(); ++i)
    GameObject::Create("wp" + std::to_string(i), &path->transform())->transform().SetPosition(points[i]);
  return path;
}

// Driven through its wheels, or carried while it is alone on its row (the same road round the
// bend, its wheels rolling as far as it goes), it reaches the end and stands there on its wheels.
TEST_F(Driving, ComputerDriverReachesItsLastWaypointAndStops) {
  for (const bool carried : {false, true}) {
    SCOPED_TRACE(carried ? "carried when alone" : "on its wheels");
    TestWorld world;
    CarController* car = nullptr;
    ComputerDriver* driver = nullptr;
    world.Build([&] {
      Ground();
      car = Truck();
      driver = car->gameObject().AddComponent<ComputerDriver>();
      driver->path = Path({{0.f, 0.f, 30.f}, {0.f, 0.f, 60.f}, {40.f, 0.f, 60.f}, {80.f, 0.f, 60.f}});
      driver->carryWhenAlone = carried;
      driver->SetEnabled(false);  // a rival waits for the start
    });
    world.StepSeconds(1.f);
    EXPECT_LT(glm::length(car->transform().Position()), 0.3f);
    driver->SetEnabled(true);
    if (carried) {
      const WheelVehicle& wheels = *car->GetComponent<WheelVehicle>();
      ASSERT_TRUE(world.StepUntil([&] { return driver->Carried() && car->SpeedKmh() > 20.f; }, 60 * 10));
      const float spin = wheels.WheelSpinDegrees(0);
      const Vector3 from = car->transform().Position();
      world.Step(10);
      ASSERT_TRUE(driver->Carried());
      const float metres = glm::length(car->transform().Position() - from);
      const float turned = std::fmod(wheels.WheelSpinDegrees(0) - spin + 720.f, 360.f);
      EXPECT_NEAR(turned, std::fmod(metres / car->wheelRadius * mathf::Rad2Deg, 360.f), 2.f);
      EXPECT_GT(car->transform().Position().y, -0.3f);
    }
    ASSERT_TRUE(world.StepUntil([&] { return driver->ReachedEnd(); }, 60 * 60));
    EXPECT_EQ(driver->CurrentWaypoint(), 3);
    EXPECT_FALSE(driver->Carried());
    EXPECT_TRUE(world.StepUntil([&] { return std::fabs(car->SpeedKmh()) < 0.5f; }, 60 * 10));
    Vector3 end = car->transform().Position();
    end.y = 0.f;
    EXPECT_LT(glm::length(end - Vector3(80.f, 0.f, 60.f)), 15.f);
    EXPECT_EQ(car->WheelsOnGround(), 4);
    EXPECT_GT(car->transform().Up().y, 0.95f);
  }
}

// A car that ran without a driver (and looked for one) still follows one given to it later.
TEST_F(Driving, ADriverGivenToARunningCarTakesTheWheel) {
  TestWorld world;
  CarController* car = nullptr;
  GameObject* path = nullptr;
  world.Build([&] {
    Ground();
    car = Truck();
    path = Path({{0.f, 0.f, 30.f}, {0.f, 0.f, 60.f}});
  });
  world.StepSeconds(1.f);
  auto* driver = car->gameObject().AddComponent<ComputerDriver>();
  driver->path = path;
  EXPECT_TRUE(world.StepUntil([&] { return driver->CurrentWaypoint() >= 1; }, 60 * 30));
}

TEST_F(Driving, TrafficKeepsClearOfThePlayersVehicle) {
  TestWorld world;
  TrafficSystem* traffic = nullptr;
  GameObject* player = nullptr;
  FakeLevel* level = nullptr;
  CarController* ambient = nullptr;
  world.Build([&] {
    Ground();
    // The player's truck parked across the road, 50 m along the loop's first side.
    CarController* mine = Truck({0.f, 0.f, 50.f}, 90.f);
    player = &mine->gameObject();
    level = GameObject::Create("GamePlay")->AddComponent<FakeLevel>();
    // The traffic is never told directly whom to avoid. It finds the player's vehicle through the
    // level, which the keepClearOf check below confirms.
    level->vehicle = player;
    GameObject* road = GameObject::Create("Road");
    for (Vector3 p : {Vector3(0, 0, 0), Vector3(0, 0, 100), Vector3(100, 0, 100), Vector3(100, 0, 0)})
      GameObject::Create("wp", &road->transform())->transform().SetPosition(p);
    traffic = road->AddComponent<TrafficSystem>();
    // Stands on the loop's first side facing along it, 45 m short of the player's truck.
    ambient = Truck({0.f, 0.f, 5.f});
    ambient->gameObject().SetName("Ambient");
    // The car is added without a driver; the traffic system gives it the ComputerDriver that is
    // looked up after the run.
    traffic->cars.emplace_back(ambient);
  });
  float closest = 1e9f;
  for (int i = 0; i < 60 * 20; ++i) {
    world.Step();
    // The smallest gap is tracked on every step, because a car that touched the truck and bounced
    // back would look fine at the end. It is measured between the two positions, not between the
    // bodies.
    closest = std::min(closest, glm::length(ambient->transform().Position() - player->transform().Position()));
  }
  auto* driver = ambient->GetComponent<ComputerDriver>();
  ASSERT_NE(driver, nullptr);
  EXPECT_EQ(driver->keepClearOf.Get(), player);
  EXPECT_TRUE(driver->Yielding());
  EXPECT_GT(closest, 4.f);
  EXPECT_LT(std::fabs(ambient->SpeedKmh()), 1.f);
  // The player drives off: the traffic goes on.
  player->transform().SetPosition({-50.f, 0.f, 50.f});
  // The truck now stands 50 m to the side of the road. It still exists and is still the level's
  // vehicle, so the traffic must start again because the way is clear, not because its target is
  // gone.
  world.StepSeconds(4.f);
  EXPECT_FALSE(driver->Yielding());
  EXPECT_GT(ambient->SpeedKmh(), 10.f);
}

TEST_F(Driving, TrafficFromATemplateStartsSpreadAlongTheLoopFacingTheRoad) {
  TestWorld world;
  TrafficSystem* traffic = nullptr;
  world.Build([&] {
    Ground();
    GameObject* road = GameObject::Create("Road");
    for (Vector3 p : {Vector3(0, 0, 0), Vector3(0, 0, 100), Vector3(100, 0, 100), Vector3(100, 0, 0)})
      GameObject::Create("wp", &road->transform())->transform().SetPosition(p);
    traffic = road->AddComponent<TrafficSystem>();
    traffic->carTemplate = Prefab([] { return GameObject::Create("Car"); });
    traffic->carCount = 10;  // more cars than waypoints: 40 m apart along the 400 m loop
  });
  // The cars are made from the template during this first step, so the list is checked only
  // afterwards.
  world.Step();
  ASSERT_EQ(traffic->Cars().size(), 10u);
  for (std::size_t i = 0; i < traffic->Cars().size(); ++i) {
    const Transform& t = traffic->Cars()[i]->transform();
    // Compares each pair once. Neighbours on a straight side are 40 m apart, but with a corner
    // halfway between them the direct distance is sqrt(20 * 20 + 20 * 20), about 28 m, which is
    // why the limit is 25.
    for (std::size_t j = 0; j < i; ++j)
      EXPECT_GT(glm::length(t.Position() - traffic->Cars()[j]->transform().Position()), 25.f) << i << " " << j;  // 28 m across a corner
    // On the loop's square, heading along the side it stands on (clockwise seen from above).
    const Vector3 p = t.Position(), f = t.Forward();
    // The limits of 1 and 99 assign a corner to the side that leaves it: a car at (100, 100) fails
    // the north test and counts as east. A car that matches none of the three is on the south
    // side.
    const bool west = p.x < 1.f && p.z < 99.f, north = p.z > 99.f && p.x < 99.f, east = p.x > 99.f && p.z > 1.f;
    const Vector3 along = west ? Vector3(0, 0, 1) : north ? Vector3(1, 0, 0) : east ? Vector3(0, 0, -1) : Vector3(-1, 0, 0);
    // A dot product above 0.99 allows a deviation of about 8 degrees from the road.
    EXPECT_GT(glm::dot(f, along), 0.99f) << i;
  }
}

}  // namespace
}  // namespace px::test
