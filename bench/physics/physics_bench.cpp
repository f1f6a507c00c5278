// One fixed step (one 0.02 s frame) of a busy physics scene: 300 dynamic bodies on the ground,
// 100 triggers (every one overlapping a body, so each step delivers stays), and 5 character
// controllers walking in circles through them. "awake" keeps every body simulated each step;
// "settled" lets bodies at rest sleep, as they do in play.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <utility>
#include <vector>

#include "px/engine/engine.h"
#include "px/engine/log_sink.h"
#include "physics_system.h"
#include "wheel_ray.h"
#include "px/engine/physics.h"
#include "px/game_object.h"
#include "px/physics.h"
#include "px/scene.h"

namespace {

using namespace px;

// Times physics work in isolated worlds, each built and warmed up before its timed loop starts.
// BusyScene supplies the crowded scene, which one benchmark advances through whole engine frames
// and another steps directly in Bullet, so the two times can be set against each other. The
// compound benchmark reads the engine's statistics before and after its loop and reports the
// difference per step. The wheel-ray benchmark uses no engine: CarPark owns a plain Bullet world,
// and its rays are stored in car order so that a ray's index leads back to its car.
struct Circler : Component {
  float angle = 0.f;
  void FixedUpdate() override {
    angle += 0.02f;
    // Unobstructed, 0.1 m a step with the heading turning 0.02 rad gives a circle of radius 0.1 /
    // 0.02 = 5 m, closed after about 314 steps. The y part moves the controller down 0.05 m each
    // step, which holds it against the ground.
    GetComponent<CharacterController>()->Move(Vector3(std::cos(angle), -0.5f, std::sin(angle)) * 0.1f);
  }
};

struct StayCounter : Component {
  long stays = 0;
  void OnTriggerStay(Collider&) override { ++stays; }
};

// Wakes its listed bodies on every fixed step, so none stays asleep from one step to the next. The
// pointers are not owned: a listed body must live as long as this component does.
struct KeepAwake : Component {
  std::vector<Rigidbody*> bodies;
  void FixedUpdate() override {
    for (Rigidbody* b : bodies) b->WakeUp();
  }
};

std::unique_ptr<engine::Engine> BusyScene(bool awake) {
  engine::SetLogToStderr(false);
  auto e = std::make_unique<engine::Engine>(engine::EngineConfig{});
  engine::InstallPhysics(*e);
  SceneManager::Register("Bench", [awake] {
    auto* ground = GameObject::Create("Ground");
    ground->transform().SetPosition({0, -0.5f, 0});
    ground->AddComponent<BoxCollider>()->size = {200, 1, 200};
    auto* keeper = GameObject::Create("Keeper");
    // In the settled case the keeper object exists without the component, so the crates are free
    // to fall asleep.
    KeepAwake* keep = awake ? keeper->AddComponent<KeepAwake>() : nullptr;
    for (int i = 0; i < 300; ++i) {
      auto* b = GameObject::Create("Crate");
      // Twenty crates a row and 15 rows, 3 m apart: crate 47 has column 7 and row 2, so it stands
      // at x = -9, z = -16.
      b->transform().SetPosition({float(i % 20) * 3.f - 30.f, 0.5f, float(i / 20) * 3.f - 22.f});
      b->AddComponent<BoxCollider>();
      auto* rb = b->AddComponent<Rigidbody>();
      if (keep) keep->bodies.push_back(rb);
      if (i % 3 == 0) {
        auto* t = GameObject::Create("Zone");
        // The zone is placed in the world, not parented to the crate, so the pair keeps
        // overlapping only while the crate stays near its starting place.
        t->transform().SetPosition(b->transform().Position());
        auto* box = t->AddComponent<BoxCollider>();
        box->isTrigger = true;
        box->size = {2, 2, 2};
        t->AddComponent<StayCounter>();
      }
    }
    for (int i = 0; i < 5; ++i) {
      auto* h = GameObject::Create("Horse");
      // The 1.5 m offset starts each walker midway between two crate columns: the first is at x =
      // -22.5, between the columns at -24 and -21. The differing start angles below keep the five
      // from walking in step.
      h->transform().SetPosition({float(i) * 12.f - 24.f + 1.5f, 0.1f, 1.5f});
      h->AddComponent<CharacterController>()->center = {0, 1, 0};
      h->AddComponent<Circler>()->angle = float(i);
    }
  });
  e->StartScene(0);
  for (int i = 0; i < 100; ++i) e->Frame(engine::kFixedStep);  // let the crates settle
  return e;
}

void BM_PhysicsFixedStep(benchmark::State& state) {
  auto e = BusyScene(state.range(0) != 0);
  for (auto _ : state) e->Frame(engine::kFixedStep);
  const auto stats = engine::GetPhysicsStats(*e);
  state.counters["activeBodies"] = stats.activeBodies;
  state.counters["triggerPairs"] = stats.triggerPairs;
  state.counters["touchingPairs"] = stats.touchingPairs;
}
BENCHMARK(BM_PhysicsFixedStep)->ArgName("awake")->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

// Bullet's own step of the same world, for comparison: what the mirroring and contacts add.
void BM_BulletStepOnly(benchmark::State& state) {
  auto e = BusyScene(true);
  auto& world = e->GetSystem<engine::PhysicsSystem>()->world();
  for (auto _ : state) {
    // No engine frame runs in this loop, so KeepAwake is not called; activating every object here
    // stops Bullet from putting the crates to sleep. This pass is part of the measured time.
    for (int i = 0; i < world.getNumCollisionObjects(); ++i) world.getCollisionObjectArray()[i]->activate(true);
    // With zero substeps allowed, Bullet takes the given time as one single step instead of
    // collecting it and interpolating.
    world.stepSimulation(engine::kFixedStep, 0, engine::kFixedStep);
  }
}
BENCHMARK(BM_BulletStepOnly)->Unit(benchmark::kMicrosecond);

// A step where the game changed nothing: 100 carts of two parts each (one off-centre, so each
// is a compound) tumbling in the air. Turning must rebuild no shape and no body.
void BM_TumblingCompoundsStep(benchmark::State& state) {
  engine::SetLogToStderr(false);
  auto e = std::make_unique<engine::Engine>(engine::EngineConfig{});
  engine::InstallPhysics(*e);
  SceneManager::Register("Carts", [] {
    for (int i = 0; i < 100; ++i) {
      auto* cart = GameObject::Create("Cart");
      const Vector3 at(float(i % 10) * 6.f, 10.f, float(i / 10) * 6.f);
      cart->transform().SetPosition(at);
      auto* rb = cart->AddComponent<Rigidbody>();
      // Without gravity or angular drag the carts hang at their height and keep turning. At 6 m
      // apart they cannot touch, as the farthest corner of a cart is about 2.2 m from its origin.
      rb->useGravity = false;
      rb->angularDrag = 0.f;
      rb->SetAngularVelocity({40.f + float(i), 90.f, 25.f});
      auto* base = GameObject::Create("Base", &cart->transform());
      base->transform().SetPosition(at);
      base->AddComponent<BoxCollider>()->size = {2, 0.5f, 3};
      auto* side = GameObject::Create("Side", &cart->transform());
      side->transform().SetPosition(at + Vector3(0.8f, 0.6f, 0.3f));
      side->AddComponent<BoxCollider>()->size = {0.2f, 0.7f, 3};
    }
  });
  e->StartScene(0);
  // Shapes and bodies are first built in these steps, so the statistics taken next leave that cost
  // out of the counts.
  for (int i = 0; i < 10; ++i) e->Frame(engine::kFixedStep);
  const auto before = engine::GetPhysicsStats(*e);
  for (auto _ : state) e->Frame(engine::kFixedStep);
  const auto after = engine::GetPhysicsStats(*e);
  // One rebuild of every cart on every step would read 100 here; 0 means turning caused none.
  state.counters["body_rebuilds_per_step"] = double(after.bodyRebuilds - before.bodyRebuilds) / double(state.iterations());
  state.counters["shape_builds_per_step"] = double(after.shapeBuilds - before.shapeBuilds) / double(state.iterations());
}
BENCHMARK(BM_TumblingCompoundsStep)->Unit(benchmark::kMicrosecond);

// The wheels' rays of 64 cars (a box body each) parked in rows on a box ground, 4 rays a car:
// the wheels' own test against Bullet's general one on the same world.
struct CarPark {
  // Declaration order matters: the dispatcher points at the configuration, and the world at all
  // three members above it, so they must be built before it and destroyed after it.
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btCollisionWorld world{&dispatcher, &broadphase, &config};
  btBoxShape groundShape{btVector3(300, 0.5f, 300)};
  btBoxShape bodyShape{btVector3(0.85f, 0.6f, 2.1f)};
  btCompoundShape carShape;
  btCollisionObject ground;
  std::vector<std::unique_ptr<btCollisionObject>> cars;
  std::vector<std::pair<btVector3, btVector3>> rays;

  CarPark() {
    ground.setCollisionShape(&groundShape);
    ground.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0, -0.5f, 0)));
    world.addCollisionObject(&ground);
    // Bullet box sizes are half extents, so the body spans y from 0.35 to 1.55 above the car's
    // origin.
    carShape.addChildShape(btTransform(btQuaternion::getIdentity(), btVector3(0, 0.95f, 0)), &bodyShape);
    for (int i = 0; i < 64; ++i) {
      const btVector3 at(float(i % 8) * 4.f, 0.f, float(i / 8) * 7.f);
      auto car = std::make_unique<btCollisionObject>();
      car->setCollisionShape(&carShape);
      car->setWorldTransform(btTransform(btQuaternion::getIdentity(), at));
      // Shape and transform are set before this call because Bullet computes the object's bounds
      // from them on adding. The mask -1 has all bits set and so accepts every group.
      world.addCollisionObject(car.get(), 4, -1);
      for (float x : {-0.8f, 0.8f})
        for (float z : {-1.3f, 1.3f}) {
          const btVector3 top = at + btVector3(x, 0.5f, z);
          // The ray runs from y = 0.5 to -0.23 and meets the ground's top at y = 0, about 0.68 of
          // the way along. It starts inside its own car's body, which is why both tests are told
          // which car to ignore.
          rays.emplace_back(top, top - btVector3(0, 0.35f + 0.38f, 0));
        }
      cars.push_back(std::move(car));
    }
    world.updateAabbs();
  }
  ~CarPark() {
    // The world holds plain pointers, and the cars are destroyed before it. Removing them first
    // keeps the world's destructor from reaching freed objects.
    for (auto& c : cars) world.removeCollisionObject(c.get());
    world.removeCollisionObject(&ground);
  }
};

void BM_WheelRays(benchmark::State& state) {
  CarPark park;
  const bool general = state.range(0) != 0;
  int hits = 0;
  for (auto _ : state) {
    for (std::size_t r = 0; r < park.rays.size(); ++r) {
      const auto& [from, to] = park.rays[r];
      // Four rays were stored per car, in car order: ray 9 belongs to car 2.
      const btCollisionObject* own = park.cars[r / 4].get();
      if (general) {
        struct Cb final : btCollisionWorld::ClosestRayResultCallback {
          const btCollisionObject* own;
          Cb(const btVector3& a, const btVector3& b, const btCollisionObject* o) : ClosestRayResultCallback(a, b), own(o) {}
          // Replaces Bullet's group and mask test altogether: everything but the ray's own car can
          // be hit.
          bool needsCollision(btBroadphaseProxy* p) const override { return p->m_clientObject != own; }
        } cb(from, to, own);
        park.world.rayTest(from, to, cb);
        hits += cb.hasHit();
      } else {
        engine::physics::WheelRayHit hit;
        hits += engine::physics::CastWheelRay(park.world, own, 0, from, to, hit);
      }
    }
  }
  benchmark::DoNotOptimize(hits);
  // The inverted rate gives time / (iterations * value). With 256 rays, a pass of 25.6 us gives
  // 25.6e-6 / 256e-9 = 100, in nanoseconds per ray.
  state.counters["per_ray_ns"] = benchmark::Counter(double(park.rays.size()) * 1e-9,
                                                    benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_WheelRays)->ArgName("bullet_general")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
