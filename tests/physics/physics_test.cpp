// Physics in running scenes: triggers and their silent end, collisions, frozen and kinematic
// bodies, the character controller among colliders, queries, and repeatable steps.
// Frames are 0.02 s, so each frame is exactly one fixed step.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "px/engine/physics.h"
#include "px/physics.h"
#include "px/test/test_world.h"
#include "px/time.h"

namespace px::test {
namespace {

// Serves both as the frame length handed to the world and as the divisor that turns a per-frame
// move into a speed: 0.1 a frame is 0.1 / 0.02 = 5 units a second.
constexpr float kStep = 0.02f;
using Lines = std::vector<std::string>;

// Writes every contact its object hears of: "<object> <what> <other object>".
class ContactLog : public Component {
 public:
  // Where the next log built will write. PhysicsScene::Build points it at the fixture's lines for
  // the length of the build callback and then clears it, so a log added outside a build has a null
  // target and stays quiet.
  static inline Lines* next = nullptr;
  // Copied from next once, as the component is constructed; later changes to next do not redirect
  // a log that already exists.
  Lines* out = next;
  void OnTriggerEnter(Collider& o) override { Note("enter", o); }
  void OnTriggerStay(Collider& o) override { Note("stay", o); }
  void OnTriggerExit(Collider& o) override { Note("exit", o); }
  void OnCollisionEnter(const Collision& c) override {
    Note("collide", *c.collider);
    contacts = c.contactCount;
    // Keeps the first contact's normal from the latest collision. With no contacts the earlier
    // value stands, so a reader should look at contacts as well.
    if (c.contactCount > 0) normal = c.GetContact(0).normal;
  }
  void OnControllerColliderHit(const ControllerColliderHit& h) override { Note("hit", *h.collider); }
  int contacts = 0;
  Vector3 normal{0.f};

 private:
  void Note(const char* what, Collider& other) {
    if (out) out->push_back(gameObject().Name() + " " + what + " " + other.gameObject().Name());
  }
};

struct PhysicsScene : ::testing::Test {
  // Declared before world, so it is destroyed after it: logs hold a raw pointer to this vector,
  // which must stay valid while the world tears its objects down.
  Lines lines;
  TestWorld world;

  // Runs the scene builder with ContactLog's target set, so the logs it adds write into this
  // fixture. Some tests call it once per case and expect to hear from the newest scene alone;
  // anything that needs a log must add it inside the callback.
  void Build(const std::function<void()>& build) {
    world.Build([&] {
      ContactLog::next = &lines;
      build();
      ContactLog::next = nullptr;
    });
  }
  void Step(int frames = 1) { world.Step(frames, kStep); }
  // What was heard since the last take, sorted: the order between pairs is not a rule.
  Lines Take() {
    // The exchange leaves lines empty, so every take begins from nothing and no line is reported
    // twice.
    Lines out = std::exchange(lines, {});
    std::sort(out.begin(), out.end());
    return out;
  }
  // Lines of the next step only.
  Lines StepAndTake() {
    // Drops whatever earlier steps left behind; without this, a move made several steps ago could
    // still supply the line being checked.
    Take();
    Step();
    return Take();
  }
};

// Makes an object with a box collider of full edge lengths `size`. The position is set after
// parenting and is a world position, so a part under a cart at z = 10 is also given z = 10, not an
// offset. Place the parent first, or moving it afterwards carries the part along.
GameObject* Box(const char* name, Vector3 pos, Vector3 size, bool trigger = false, Transform* parent = nullptr) {
  GameObject* go = GameObject::Create(name, parent);
  go->transform().SetPosition(pos);
  auto* box = go->AddComponent<BoxCollider>();
  box->size = size;
  box->isTrigger = trigger;
  return go;
}
Rigidbody* Body(GameObject* go, bool kinematic = false) {
  auto* rb = go->AddComponent<Rigidbody>();
  rb->isKinematic = kinematic;
  return rb;
}
// A slab one unit thick centred at y = -0.5, which puts its top at y = 0; resting heights in the
// tests are measured from there.
GameObject* Ground() { return Box("Ground", {0, -0.5f, 0}, {100, 1, 100}); }

// ---- Triggers

struct TriggerScene : PhysicsScene {
  // Zone covers -1 to 1 on each axis and has no body, while Truck is a kinematic body starting
  // well clear at x = 10. Both carry logs, so each change of the overlap gives two lines, one from
  // each side.
  Ref<GameObject> zone, mover;
  void SetUp() override {
    Build([&] {
      zone = Box("Zone", {0, 0, 0}, {2, 2, 2}, true);
      zone->AddComponent<ContactLog>();
      mover = Box("Truck", {10, 0, 0}, {1, 1, 1});
      Body(mover.Get(), true);
      mover->AddComponent<ContactLog>();
    });
    Step();
  }
  // At x = 0.5 the unit box spans 0 to 1, inside the zone's -1 to 1. Only the transform changes
  // here; the overlap is noticed at the next step.
  void MoveIn() { mover->transform().SetPosition({0.5f, 0, 0}); }
  void MoveOut() { mover->transform().SetPosition({10, 0, 0}); }
};

TEST_F(TriggerScene, EnterThenStayEachStepThenExitOnce) {
  EXPECT_EQ(StepAndTake(), Lines{});
  MoveIn();
  EXPECT_EQ(StepAndTake(), (Lines{"Truck enter Zone", "Zone enter Truck"}));
  EXPECT_EQ(StepAndTake(), (Lines{"Truck stay Zone", "Zone stay Truck"}));
  EXPECT_EQ(StepAndTake(), (Lines{"Truck stay Zone", "Zone stay Truck"}));
  MoveOut();
  EXPECT_EQ(StepAndTake(), (Lines{"Truck exit Zone", "Zone exit Truck"}));
  EXPECT_EQ(StepAndTake(), Lines{});
  // No fixed step, no contacts: a paused game hears nothing.
  MoveIn();
  // Empties the log before the pause, so the empty result below speaks for the three paused frames
  // alone.
  Take();
  Time::SetTimeScale(0.f);
  Step(3);
  EXPECT_EQ(Take(), Lines{});
  // The truck has been inside since before the pause, but no step has seen it there, so the first
  // one after it must say enter and not stay.
  Time::SetTimeScale(1.f);
  EXPECT_EQ(StepAndTake(), (Lines{"Truck enter Zone", "Zone enter Truck"}));
}

struct SilentEnd {
  const char* name;
  std::function<void(TriggerScene&)> end;
  std::function<void(TriggerScene&)> restore;  // null when the end is final
};

// Each case puts the truck in the zone, ends the overlap in its own way and looks for any exit
// line. Where a restore exists it is run too, and must produce a fresh enter: a stay would mean
// the old pair had been remembered.
TEST_F(TriggerScene, SwitchingOffOrDestroyingEndsTheOverlapWithoutExit) {
  const SilentEnd cases[] = {
      {"trigger collider disabled", [](TriggerScene& s) { s.zone->GetComponent<BoxCollider>()->SetEnabled(false); },
       [](TriggerScene& s) { s.zone->GetComponent<BoxCollider>()->SetEnabled(true); }},
      {"trigger object off", [](TriggerScene& s) { s.zone->SetActive(false); },
       [](TriggerScene& s) { s.zone->SetActive(true); }},
      {"entering collider disabled", [](TriggerScene& s) { s.mover->GetComponent<BoxCollider>()->SetEnabled(false); },
       [](TriggerScene& s) { s.mover->GetComponent<BoxCollider>()->SetEnabled(true); }},
      {"entering object off", [](TriggerScene& s) { s.mover->SetActive(false); },
       [](TriggerScene& s) { s.mover->SetActive(true); }},
      {"off and on within one frame", [](TriggerScene& s) {
         // Both switches happen with no step between them, so a check that merely compares the
         // state at each step would see no change; the overlap must still be dropped and begun
         // again.
         s.zone->SetActive(false);
         s.zone->SetActive(true);
       }, nullptr},
      {"entering object destroyed", [](TriggerScene& s) { Destroy(s.mover.Get()); }, nullptr},
  };
  for (const SilentEnd& c : cases) {
    SCOPED_TRACE(c.name);
    MoveIn();
    // The first step gives enter and the second gives stay, so the pair is well established before
    // it is ended; the take then clears those lines.
    Step(2);
    Take();
    c.end(*this);
    Step(2);
    const Lines after = Take();
    // Searches by substring, as the lines left may rightly include enter and stay in the
    // off-and-on case.
    for (const std::string& l : after) EXPECT_EQ(l.find("exit"), std::string::npos) << l;
    if (c.restore) {
      c.restore(*this);
      EXPECT_EQ(StepAndTake(), (Lines{"Truck enter Zone", "Zone enter Truck"}));
    } else if (mover) {
      // Switched off and on again in between: the overlap starts afresh.
      EXPECT_NE(std::find(after.begin(), after.end(), "Zone enter Truck"), after.end());
    }
    // The reference reads as null once its object is destroyed. That case has to stay last in the
    // table, since any case after it would need the truck.
    if (!mover) break;
    // Leaving by moving does send exit lines. They are logged in the step that follows and thrown
    // away by the next case's take.
    MoveOut();
    Step();
  }
}

// Crate overlaps Zone from the start, yet neither has a body, so nothing is heard. Wheel has no
// body of its own and belongs to Cart's. When the cart drives in, both Wheel and Cart are told of
// Zone, while Zone is told of the collider it met, Wheel, and not of Cart.
TEST_F(PhysicsScene, ContactsNeedABodyOrControllerAndReachTheBodysObject) {
  Ref<GameObject> cart, wheel;
  Build([&] {
    Box("Zone", {0, 0, 0}, {2, 2, 2}, true)->AddComponent<ContactLog>();
    Box("Crate", {0.5f, 0, 0}, {1, 1, 1})->AddComponent<ContactLog>();  // static: no events
    cart = GameObject::Create("Cart");
    cart->transform().SetPosition({0, 0, 10});
    Body(cart.Get(), true);
    cart->AddComponent<ContactLog>();
    wheel = Box("Wheel", {0, 0, 10}, {0.5f, 0.5f, 0.5f}, false, &cart->transform());
    wheel->AddComponent<ContactLog>();
  });
  Step(2);
  EXPECT_EQ(Take(), Lines{});
  EXPECT_EQ(wheel->GetComponent<BoxCollider>()->attachedRigidbody(), cart->GetComponent<Rigidbody>());
  cart->transform().SetPosition({0, 0, 0});
  EXPECT_EQ(StepAndTake(), (Lines{"Cart enter Zone", "Wheel enter Zone", "Zone enter Wheel"}));
}

// A trigger hears only what it is set to see, standing alone or riding on a body; what it does
// not see is not paired at all, and a change of mind takes effect at the next step.
TEST_F(PhysicsScene, ATriggerHearsOnlyWhatItSees) {
  struct Case {
    const char* name;
    bool onBody;
    TriggerSees sees;
    Lines heard;
  };
  // Standing alone, the trigger pairs with things that move, so even Everything leaves out Rock
  // and the other trigger, Zone. Riding on a body it can meet those too, which is why Everything
  // then gives four lines. The expected lines are written in sorted order to match Take.
  const Case cases[] = {
      {"alone, everything", false, TriggerSees::Everything, {"Ramp enter Cart", "Ramp enter Walker"}},
      {"alone, characters", false, TriggerSees::Characters, {"Ramp enter Walker"}},
      {"alone, bodies", false, TriggerSees::Bodies, {"Ramp enter Cart"}},
      {"on a body, everything", true, TriggerSees::Everything,
       {"Ramp enter Cart", "Ramp enter Rock", "Ramp enter Walker", "Ramp enter Zone"}},
      {"on a body, characters and triggers", true, TriggerSees::Characters | TriggerSees::Triggers,
       {"Ramp enter Walker", "Ramp enter Zone"}},
      {"on a body, scenery", true, TriggerSees::Scenery, {"Ramp enter Rock"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Ref<GameObject> ramp;
    Build([&] {
      Box("Rock", {1.5f, 0, 1.5f}, {1, 1, 1});
      Body(Box("Cart", {-1.5f, 0, 1.5f}, {1, 1, 1}), true);
      Box("Zone", {1.5f, 0, -1.5f}, {1, 1, 1}, true);
      GameObject* walker = GameObject::Create("Walker");
      // The capsule's centre is one above the object, so y = -1 brings it to y = 0, level with the
      // other three. All four sit 1.5 from the middle on x and z, inside the ramp's reach of 3.
      walker->transform().SetPosition({-1.5f, -1, -1.5f});
      walker->AddComponent<CharacterController>()->center = {0, 1, 0};
      Transform* truck = nullptr;
      if (c.onBody) {
        GameObject* t = GameObject::Create("Truck");
        Body(t, true);
        truck = &t->transform();
      }
      ramp = Box("Ramp", {0, 0, 0}, {6, 4, 6}, true, truck);
      ramp->GetComponent<BoxCollider>()->sees = c.sees;
      ramp->AddComponent<ContactLog>();
    });
    EXPECT_EQ(StepAndTake(), c.heard);
    // Ramp has the one log and is the one trigger touching anything, so lines heard and pairs held
    // must agree. A larger count would mean that unseen things are paired and then merely kept
    // quiet.
    EXPECT_EQ(engine::GetPhysicsStats(world.engine()).triggerPairs, int(c.heard.size()));
    ramp->GetComponent<BoxCollider>()->sees = TriggerSees::Characters;
    // This step applies the new setting. Where the walker was unseen before, it gives an enter
    // line, which the next take drops; by the step after, each case has the same single stay line.
    Step();
    EXPECT_EQ(StepAndTake(), Lines{"Ramp stay Walker"});
  }
}

// Dog starts as a plain collider without a body. Once parented under Cart it must move as part of
// the cart's body, and once unparented it must have no body again. Each change is followed by a
// step before the attachment is read.
TEST_F(PhysicsScene, ColliderParentedUnderABodyJoinsItAndLeavesAgain) {
  Ref<GameObject> cart, dog;
  Build([&] {
    Box("Zone", {0, 0, 0}, {2, 2, 2}, true);
    cart = GameObject::Create("Cart");
    cart->transform().SetPosition({10, 0, 0});
    Body(cart.Get(), true);
    cart->AddComponent<ContactLog>();
    dog = Box("Dog", {10, 0, 0}, {0.5f, 0.5f, 0.5f});
  });
  auto* box = dog->GetComponent<BoxCollider>();
  EXPECT_EQ(box->attachedRigidbody(), nullptr);
  // Reparenting has to keep the dog's world place. Both are at x = 10, so the dog stays on the
  // cart's origin and arrives at 0 when the cart does; Cart's log, the only one here, then hears
  // of Zone.
  dog->transform().SetParent(&cart->transform());
  Step();
  EXPECT_EQ(box->attachedRigidbody(), cart->GetComponent<Rigidbody>());
  cart->transform().SetPosition({0, 0, 0});  // the dog rides along into the zone
  EXPECT_EQ(StepAndTake(), (Lines{"Cart enter Zone"}));
  dog->transform().SetParent(nullptr);
  Step();
  EXPECT_EQ(box->attachedRigidbody(), nullptr);
}

// ---- Collisions and bodies

TEST_F(PhysicsScene, DroppedBoxCollidesOnceWithTheGround) {
  Ref<GameObject> box;
  Build([&] {
    Ground()->AddComponent<ContactLog>();
    box = Box("Box", {0, 2, 0}, {1, 1, 1});
    Body(box.Get());
    box->AddComponent<ContactLog>();
  });
  // A hundred steps make two seconds, enough to fall 1.5 units and settle. Contact goes on long
  // after the landing, but a collide line is written on entering, so one from each side is all
  // that is expected.
  Step(100);
  EXPECT_EQ(Take(), (Lines{"Box collide Ground", "Ground collide Box"}));
  EXPECT_NEAR(box->transform().Position().y, 0.5f, 0.02f);
  EXPECT_NEAR(box->GetComponent<ContactLog>()->normal.y, 1.f, 1e-3f);  // away from the ground
  EXPECT_GT(box->GetComponent<ContactLog>()->contacts, 0);
  EXPECT_NEAR(glm::length(box->GetComponent<Rigidbody>()->velocity()), 0.f, 0.05f);
}

struct FreezeCase {
  const char* name;
  RigidbodyConstraints constraints;
  // Indexed by axis: 0 is x, 1 is y, 2 is z. An axis marked 0 is expected to move by more than one
  // unit, so a constraint that freezes too much fails as well.
  Vector3 stays;  // 1 for each axis that must not move
};

TEST_F(PhysicsScene, FrozenAxesStayPutUnderForce) {
  const FreezeCase cases[] = {
      {"all", RigidbodyConstraints::FreezeAll, {1, 1, 1}},
      {"position", RigidbodyConstraints::FreezePosition, {1, 1, 1}},
      {"height only", RigidbodyConstraints::FreezePositionY | RigidbodyConstraints::FreezeRotation, {0, 1, 0}},
  };
  std::vector<Ref<GameObject>> boxes;
  Build([&] {
    float x = 0.f;
    for (const FreezeCase& c : cases) {
      GameObject* b = Box(c.name, {x, 3, 0}, {1, 1, 1});
      Body(b)->constraints = c.constraints;
      boxes.emplace_back(b);
      // Ten units apart, so that a box free to slide does not run into its neighbour. All get the
      // same push, and all drift the same way along x.
      x += 10.f;
    }
  });
  std::vector<Vector3> start;
  std::vector<Quaternion> turn;
  for (auto& b : boxes) start.push_back(b->transform().Position()), turn.push_back(b->transform().Rotation());
  for (int i = 0; i < 50; ++i) {
    for (auto& b : boxes) {
      auto* rb = b->GetComponent<Rigidbody>();
      // Force and torque are added again before every step, so the push lasts for all 50 steps.
      // Frozen axes are then compared exactly, without a tolerance: even a tiny creep per step
      // would show.
      rb->AddForce({30, 20, 30});
      rb->AddTorque({0, 5, 5});
    }
    Step();
  }
  for (std::size_t i = 0; i < boxes.size(); ++i) {
    SCOPED_TRACE(cases[i].name);
    const Vector3 p = boxes[i]->transform().Position();
    for (int axis = 0; axis < 3; ++axis)
      if (cases[i].stays[axis] > 0.f)
        EXPECT_EQ(p[axis], start[i][axis]) << "axis " << axis;
      else
        EXPECT_GT(std::abs(p[axis] - start[i][axis]), 1.f) << "axis " << axis;
    // The turn is compared where the constraints include Y rotation. A box whose rotation is left
    // free may spin under the torque, so it is not checked.
    if (Any(cases[i].constraints & RigidbodyConstraints::FreezeRotationY)) {
      EXPECT_NEAR(quat::Angle(boxes[i]->transform().Rotation(), turn[i]), 0.f, 0.01f);
    }
  }
}

TEST_F(PhysicsScene, KinematicHoldsItsPlaceAndFallsAgainWhenReleased) {
  Ref<GameObject> box;
  Build([&] {
    Ground();
    box = Box("Truck", {0, 5, 0}, {1, 1, 1});
    Body(box.Get());
  });
  auto* rb = box->GetComponent<Rigidbody>();
  Step(10);
  const float y = box->transform().Position().y;
  EXPECT_LT(y, 5.f);
  rb->isKinematic = true;
  Step(25);
  // Exact on purpose: a held body must be left where it was, without one more bit of fall or any
  // smoothing.
  EXPECT_EQ(box->transform().Position().y, y);
  EXPECT_EQ(rb->velocity(), Vector3(0.f));
  // The game still moves it.
  box->transform().SetPosition({2, 4, 0});
  Step(5);
  EXPECT_EQ(box->transform().Position(), Vector3(2, 4, 0));
  // The jump from x = 0 to x = 2 must not turn into speed. After its release the box falls
  // straight down from y = 4 to rest at half its height, still at x = 2.
  rb->isKinematic = false;
  Step(100);
  EXPECT_NEAR(box->transform().Position().y, 0.5f, 0.02f);
  EXPECT_NEAR(box->transform().Position().x, 2.f, 0.01f);
}

TEST_F(PhysicsScene, CollidersFollowTheirObjectScaleIncluded) {
  Ref<GameObject> wall;
  Build([&] { wall = Box("Wall", {0, 0, 5}, {1, 1, 1}); });
  RaycastHit hit;
  // Asked straight after the build with no Step between. The wall's centre is at 5 and its depth
  // is 1, so the near face is at 4.5.
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, vec::Forward, hit));
  EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
  EXPECT_EQ(hit.collider, wall->GetComponent<BoxCollider>());
  EXPECT_NEAR(hit.normal.z, -1.f, 1e-4f);
  // Depth 1 scaled by 3 reaches 1.5 either side of the centre: 8 - 1.5 = 6.5 for the next cast.
  // Ignoring the scale would give 7.5.
  wall->transform().SetLocalScale({1, 1, 3});
  wall->transform().SetPosition({0, 0, 8});
  Step();
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, vec::Forward, hit));
  EXPECT_NEAR(hit.distance, 6.5f, 1e-3f);
}

// A tumbling cart, its two parts on their own objects and one of them off-centre: turning alone
// rebuilds nothing (its column lengths wobble in their last bits every step); scaling a part
// rebuilds that part and the cart, once.
TEST_F(PhysicsScene, TurningRebuildsNoShapeOrBodyAndScalingDoes) {
  Ref<GameObject> cart, side;
  Build([&] {
    cart = GameObject::Create("Cart");
    cart->transform().SetPosition({0, 5, 0});
    Rigidbody* rb = Body(cart.Get());
    rb->useGravity = false;
    rb->angularDrag = 0.f;
    // Uneven rates turn the cart about a slanted axis, so its matrix changes in every column. The
    // length is about 210, and with no drag or gravity it should still be above 150 after the 100
    // steps.
    rb->SetAngularVelocity({97.f, 181.f, 43.f});
    Box("Base", {0, 5, 0}, {2, 0.5f, 3}, false, &cart->transform());
    side = Box("Side", {0.8f, 5.6f, 0.3f}, {0.2f, 0.7f, 3}, false, &cart->transform());
  });
  // The first step does the initial building, so the counts taken after it are the baseline for
  // everything below.
  Step();
  const auto before = engine::GetPhysicsStats(world.engine());
  Step(100);
  auto after = engine::GetPhysicsStats(world.engine());
  EXPECT_EQ(after.shapeBuilds, before.shapeBuilds);
  EXPECT_EQ(after.bodyRebuilds, before.bodyRebuilds);
  EXPECT_GT(glm::length(cart->GetComponent<Rigidbody>()->angularVelocity()), 150.f);  // still tumbling
  side->transform().SetLocalScale({1.5f, 1, 1});
  // Three steps rather than one: a scale taken for new at every step would raise the counts by
  // three and fail the checks for exactly one more.
  Step(3);
  after = engine::GetPhysicsStats(world.engine());
  EXPECT_EQ(after.shapeBuilds, before.shapeBuilds + 1);
  EXPECT_EQ(after.bodyRebuilds, before.bodyRebuilds + 1);
}

TEST_F(PhysicsScene, QueriesFindCollidersAndSkipTriggersUnlessAsked) {
  Ref<GameObject> cart, wheel, zone;
  Build([&] {
    zone = Box("Zone", {0, 0, 3}, {2, 2, 2}, true);
    cart = GameObject::Create("Cart");
    cart->transform().SetPosition({0, 0, 10});
    Body(cart.Get(), true);
    Box("Body", {0, 0, 10}, {2, 2, 2}, false, &cart->transform());
    wheel = Box("Wheel", {0, -1.5f, 10}, {1, 1, 1}, false, &cart->transform());
  });
  RaycastHit hit;
  // Zone fills z = 2 to 4 right on this line, so reaching Body at z = 9 shows that rays pass
  // triggers unless told otherwise. The hit names the part's own object, while its rigidbody is
  // the one on the parent, Cart.
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, vec::Forward, hit));
  EXPECT_EQ(hit.transform()->gameObject().Name(), "Body");
  EXPECT_EQ(hit.rigidbody(), cart->GetComponent<Rigidbody>());
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, vec::Forward, hit, 100.f, QueryTriggerInteraction::Collide));
  EXPECT_EQ(hit.collider->gameObject().Name(), "Zone");
  ASSERT_TRUE(Physics::Raycast({0, -1.5f, 0}, vec::Forward, hit));
  EXPECT_EQ(hit.collider->gameObject().Name(), "Wheel");  // the part of the body that was hit
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, vec::Forward, 5.f));
  ASSERT_TRUE(Physics::SphereCast({0, -1.5f, 0}, 0.25f, vec::Forward, hit));
  // The distance is how far the sphere's centre travels: to the wheel's face at 9.5, less the
  // radius of 0.25, which is 9.25.
  EXPECT_NEAR(hit.distance, 10.f - 0.5f - 0.25f, 0.01f);
  EXPECT_EQ(hit.collider->gameObject().Name(), "Wheel");

  auto names = [](const std::vector<Collider*>& cs) {
    std::vector<std::string> out;
    for (Collider* c : cs) out.push_back(c->gameObject().Name());
    std::sort(out.begin(), out.end());
    return out;
  };
  // Overlap queries differ from casts in their default: triggers are included here and have to be
  // ruled out by asking.
  EXPECT_EQ(names(Physics::OverlapSphere({0, 0, 3}, 0.5f)), (std::vector<std::string>{"Zone"}));
  EXPECT_EQ(names(Physics::OverlapSphere({0, 0, 3}, 0.5f, QueryTriggerInteraction::Ignore)), std::vector<std::string>{});
  // Centred at y = -1, where Body's underside meets Wheel's top, so both parts of the one body are
  // listed, each as its own collider.
  EXPECT_EQ(names(Physics::OverlapBox({0, -1, 10}, {0.2f, 1, 0.2f})), (std::vector<std::string>{"Body", "Wheel"}));
}

// What a computer-driven car asks while it is carried along its road: the ground under it (a
// level's ground is one box 1,200 m across, which Bullet's own ray test misses) and whether
// anything that moves is near; and, let go, it goes on at the speed it was given.
TEST_F(PhysicsScene, CarriedBodiesFindTheGroundAndWhatMovesNearAndKeepTheirSpeedWhenLetGo) {
  Ref<GameObject> car, crate;
  Build([&] {
    Box("Ground", {0, -0.5f, 0}, {1200, 1, 1200});
    Box("Zone", {0, 0.5f, 0}, {2, 1, 2}, true);
    car = Box("Car", {0, 1, 0}, {2, 1, 4});
    Body(car.Get(), true);
    crate = Box("Crate", {20, 0.5f, 0}, {1, 1, 1});
    Body(crate.Get());
    GameObject* walker = GameObject::Create("Walker");
    walker->transform().SetPosition({0, 0, -30});
    walker->AddComponent<CharacterController>()->center = {0, 1, 0};
  });
  Step();
  RaycastHit hit;
  // The cast starts in the middle of the car, so the car's body has to be passed in to be left
  // out; Zone is skipped as a trigger. The ground is 1 below, within the reach of 3 but beyond the
  // 0.5 tried afterwards.
  ASSERT_TRUE(Physics::CastDown({0, 1, 0}, 3.f, hit, car->GetComponent<Rigidbody>()));  // through the car and the zone
  EXPECT_EQ(hit.collider->gameObject().Name(), "Ground");
  EXPECT_NEAR(hit.point.y, 0.f, 1e-4f);
  EXPECT_NEAR(hit.normal.y, 1.f, 1e-4f);
  EXPECT_FALSE(Physics::CastDown({0, 1, 0}, 0.5f, hit, car->GetComponent<Rigidbody>()));

  const struct {
    // Half extents, so the box reaches that far each way. In the second row 12 + 8 = 20 on x,
    // which just reaches the crate's near side at 19.5.
    Vector3 at, half;
    bool found;
  } near[] = {
      {{0, 1, 0}, {8, 4, 8}, false},    // only the car itself, the ground and a trigger
      {{12, 1, 0}, {8, 4, 8}, true},    // the crate
      {{0, 0, -25}, {8, 4, 8}, true},   // the walker's capsule
      {{0, 0, 60}, {8, 4, 8}, false},
      {{10, 1, 0}, {12, 4, 8}, true},    // the crate, with the car passed by in the same box
      {{0, 0, -15}, {8, 4, 16}, true},   // the walker, so too
      {{0, 0, -15}, {30, 4, 30}, true},  // all of them
  };
  for (const auto& c : near)
    EXPECT_EQ(Physics::AnyMoverIn(c.at, c.half, car.Get()), c.found) << c.at.x << " " << c.at.z;
  EXPECT_TRUE(Physics::AnyMoverIn({0, 1, 0}, {8, 4, 8}));  // the car counts unless passed by

  Rigidbody& rb = *car->GetComponent<Rigidbody>();
  rb.isKinematic = false;
  // Given after the release and before any step, so the body must carry this speed into its first
  // free step.
  rb.SetVelocity({0, 0, 5});
  rb.SetAngularVelocity({0, 30, 0});
  Step();
  EXPECT_NEAR(rb.velocity().z, 5.f, 0.05f);
  EXPECT_NEAR(rb.angularVelocity().y, 30.f, 0.5f);
  // A velocity given while it stays kinematic is not kept for later.
  rb.isKinematic = true;
  Step();
  // The body has already been stepped as kinematic when it gets this 9. After the release its z
  // speed must be near 0, so neither this value nor the earlier 5 may come back.
  rb.SetVelocity({0, 0, 9});
  Step();
  rb.isKinematic = false;
  Step();
  EXPECT_NEAR(rb.velocity().z, 0.f, 0.05f);
}


// The same sphere cast asked frame after frame (a camera held behind a standing animal) sees
// whatever changes on its way: scenery moved or switched off, a body driving into it.
TEST_F(PhysicsScene, ASphereCastAskedAgainSeesWhatChangedOnItsWay) {
  Ref<GameObject> wall, cart;
  Build([&] {
    wall = Box("Wall", {0, 0, 5}, {4, 4, 1});
    cart = Box("Cart", {10, 0, 3}, {1, 1, 1});
    Body(cart.Get(), true);
  });
  Step();
  // Reports what was hit and the distance in whole hundredths, so small float noise does not
  // matter. For the wall at 5: its face is at 4.5, less the radius 0.25 is 4.25, giving "Wall at
  // 425".
  const auto cast = [] {
    RaycastHit hit;
    if (!Physics::SphereCast({0, 0, 0}, 0.25f, vec::Forward, hit, 20.f)) return std::string("nothing");
    return hit.collider->gameObject().Name() + " at " + std::to_string(int(std::lround(hit.distance * 100.f)));
  };
  // Rows build on one another: each change is made to the scene the row before left, so their
  // order matters. The wall is still at 8 when the cart comes and goes, hence 725 again.
  const struct {
    const char* what;
    std::function<void()> change;
    std::string sees;
  } steps[] = {
      {"as it stands", [] {}, "Wall at 425"},
      {"asked again", [] {}, "Wall at 425"},
      {"the wall moved back", [&] { wall->transform().SetPosition({0, 0, 8}); }, "Wall at 725"},
      {"a body driven into the way", [&] { cart->transform().SetPosition({0, 0, 3}); }, "Cart at 225"},
      {"the body gone again", [&] { cart->transform().SetPosition({10, 0, 3}); }, "Wall at 725"},
      {"the wall switched off", [&] { wall->SetActive(false); }, "nothing"},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.what);
    s.change();
    Step();
    EXPECT_EQ(cast(), s.sees);
    // Asked a second time with nothing changed, so an answer kept from the first cast must be the
    // same as a fresh one.
    EXPECT_EQ(cast(), s.sees);
  }
}

TEST_F(PhysicsScene, MeshAndTerrainGroundCarryABall) {
  auto mesh = std::make_shared<CollisionMesh>();
  mesh->vertices = {{-10, 0, -10}, {10, 0, -10}, {10, 0, 10}, {-10, 0, 10}};
  // Both triangles are wound to face up. For 0, 2, 1 the edges are (20, 0, 20) and (20, 0, 0), and
  // their cross product is (0, 400, 0), along +Y towards the falling ball.
  mesh->indices = {0, 2, 1, 0, 3, 2};
  auto field = std::make_shared<HeightField>();
  field->columns = field->rows = 5;
  field->cellSize = 5.f;
  // Five columns by five rows need 25 heights. All are 1, so a ball of radius 0.5 comes to rest
  // with its centre at 1.5, against 0.5 on the flat mesh.
  field->heights.assign(25, 1.f);
  Ref<GameObject> onMesh, onTerrain;
  Build([&] {
    GameObject::Create("Floor")->AddComponent<MeshCollider>()->sharedMesh = mesh;
    GameObject* hill = GameObject::Create("Hill");
    hill->transform().SetPosition({100, 0, 0});
    hill->AddComponent<TerrainCollider>()->field = field;
    for (auto [ball, x] : {std::pair{&onMesh, 0.f}, std::pair{&onTerrain, 110.f}}) {
      *ball = GameObject::Create("Ball");
      (*ball)->transform().SetPosition({x, 3, 10});
      (*ball)->AddComponent<SphereCollider>()->radius = 0.5f;
      Body(ball->Get());
    }
    // The loop gave both balls z = 10, which for the mesh is its very edge; this one is brought to
    // the middle before the first step.
    onMesh->transform().SetPosition({0, 3, 0});
  });
  Step(100);
  EXPECT_NEAR(onMesh->transform().Position().y, 0.5f, 0.03f);
  EXPECT_NEAR(onTerrain->transform().Position().y, 1.5f, 0.03f);
}

TEST_F(PhysicsScene, SameSceneStepsToTheSameTransforms) {
  auto run = [] {
    // Each run has a world of its own, gone before the next run begins, so nothing can carry over
    // from one to the other.
    TestWorld w;
    std::vector<Ref<GameObject>> boxes;
    w.Build([&] {
      Ground();
      for (int i = 0; i < 12; ++i) {
        // A leaning pile: boxes start 0.1 apart in height and shifted sideways in a pattern of
        // six, so they knock into each other as they land. Any difference in the order contacts
        // are solved would spread through the pile.
        GameObject* b = Box("Box", {0.3f * float(i % 3), 1.f + 1.1f * float(i), 0.2f * float(i % 2)}, {1, 1, 1});
        Body(b);
        boxes.emplace_back(b);
      }
    });
    w.Step(120, kStep);
    std::vector<float> out;
    for (auto& b : boxes) {
      const Vector3 p = b->transform().Position();
      const Quaternion q = b->transform().Rotation();
      out.insert(out.end(), {p.x, p.y, p.z, q.x, q.y, q.z, q.w});
    }
    return out;
  };
  const auto first = run();
  // Compares every float exactly, positions and rotations alike; close is not enough for
  // repeatable steps.
  EXPECT_EQ(first, run());
}

// ---- Character controller

struct Walker : PhysicsScene {
  Ref<GameObject> horse;
  // A raw pointer into the current scene. Make sets it again after each build, so a test that
  // calls Make in a loop must not keep an older copy.
  CharacterController* cc = nullptr;
  void Make(const std::function<void()>& extra) {
    Build([&] {
      Ground();
      horse = GameObject::Create("Horse");
      horse->transform().SetPosition({0, 0.1f, 0});
      auto* c = horse->AddComponent<CharacterController>();
      // Raises the capsule so that the object's origin is at its foot: standing on a floor, the
      // object's y is the floor's height plus the skin width.
      c->center = {0, 1, 0};
      horse->AddComponent<ContactLog>();
      extra();
    });
    cc = horse->GetComponent<CharacterController>();
  }
  // Frames of walking with a downward pull, as the character motor does.
  CollisionFlags Walk(Vector3 perFrame, int frames) {
    // The flags returned are those of the last move, not a sum over all frames. Each frame moves
    // first and steps after, so contacts from the move are taken up by that frame's step.
    CollisionFlags f = CollisionFlags::None;
    for (int i = 0; i < frames; ++i) {
      f = cc->Move(perFrame + Vector3(0, -0.05f, 0));
      Step();
    }
    return f;
  }
  float X() const { return horse->transform().Position().x; }
};

TEST_F(Walker, StandsOnGroundAndIsStoppedByAWall) {
  Make([] { Box("Fence", {4, 1, 0}, {1, 2, 10}); });
  EXPECT_FALSE(cc->isGrounded());
  EXPECT_EQ(Walk({0, 0, 0}, 3), CollisionFlags::Below);
  EXPECT_TRUE(cc->isGrounded());
  EXPECT_NEAR(horse->transform().Position().y, cc->skinWidth, 0.02f);
  Take();
  EXPECT_TRUE(Any(Walk({0.1f, 0, 0}, 50) & CollisionFlags::Sides));
  // The fence is 1 thick around x = 4, so its face is at 3.5; the capsule stops its radius of 0.5
  // and the skin short of that. Fifty frames of 0.1 would have carried it to 5.
  EXPECT_NEAR(X(), 3.5f - 0.5f - cc->skinWidth, 0.02f);
  const Lines l = Take();
  EXPECT_NE(std::find(l.begin(), l.end(), "Horse hit Fence"), l.end());
  EXPECT_NE(std::find(l.begin(), l.end(), "Horse hit Ground"), l.end());
  // Along the wall the move goes on.
  Walk({0.1f, 0, 0.1f}, 10);
  // Ten frames of 0.1 along z add up to 1, so being pressed against the fence must cost nothing of
  // the sideways part.
  EXPECT_NEAR(horse->transform().Position().z, 1.f, 0.05f);
  EXPECT_NEAR(cc->velocity().z, 0.1f / kStep, 0.1f);
}

TEST_F(Walker, ClimbsAStepNoHigherThanItsOffset) {
  Make([] {
    Box("Kerb", {3, 0.1f, 0}, {2, 0.2f, 10});
    Box("Ledge", {3, 0.3f, 20}, {2, 0.6f, 10});
  });
  Walk({0, 0, 0}, 2);
  // Sixty frames of 0.05 bring it to x = 3, over the middle of the kerb, whose face is at x = 2
  // and top at 0.2.
  Walk({0.05f, 0, 0}, 60);
  EXPECT_NEAR(horse->transform().Position().y, 0.2f + cc->skinWidth, 0.03f);
  // Across to the ledge at z = 20 and back to x = 0 for a second approach. The ledge's top is at
  // 0.6, so here it must stop in front of the face.
  horse->transform().SetPosition({0, 0.1f, 20});
  Walk({0.05f, 0, 0}, 60);
  EXPECT_LT(X(), 2.f - 0.5f + 0.01f);
}

// Standing still it keeps touching what it stands on, and feels at once the scenery under it
// move off, switch off or go.
TEST_F(Walker, StandingStillSeesWhatItStandsOnChange) {
  const std::function<void(GameObject&)> changes[] = {
      [](GameObject& deck) { deck.transform().SetPosition({30, 0.5f, 0}); },
      [](GameObject& deck) { deck.GetComponent<BoxCollider>()->SetEnabled(false); },
      [](GameObject& deck) { deck.SetActive(false); },
  };
  for (const auto& change : changes) {
    Ref<GameObject> deck;
    Make([&] { deck = Box("Deck", {0, 0.5f, 0}, {4, 1, 4}); });
    // Make sets the horse down at y = 0.1, which is inside the deck, so it is lifted just above
    // the deck's top at 1 before its first move.
    horse->transform().SetPosition({0, 1.1f, 0});
    Walk({0, 0, 0}, 10);
    EXPECT_NEAR(horse->transform().Position().y, 1.f + cc->skinWidth, 0.02f);
    Take();
    EXPECT_EQ(Walk({0, 0, 0}, 5), CollisionFlags::Below);
    const Lines l = Take();
    // One hit for each of the five moves. A controller that skipped its sweep while nothing seemed
    // to change would report fewer.
    EXPECT_EQ(std::count(l.begin(), l.end(), "Horse hit Deck"), 5) << "every frame, standing still too";
    change(*deck);
    // Forty frames of the 0.05 pull allow a drop of 2, twice the height of the deck.
    Walk({0, 0, 0}, 40);
    EXPECT_NEAR(horse->transform().Position().y, cc->skinWidth, 0.02f) << "fell to the ground";
  }
}

// The horse's rule: in a jump it passes through obstacles, and stops passing once told.
class PassThrough : public Component {
 public:
  bool jumping = false;
  // Runs on a hit, so it can start the ignoring but not end it: once a collider is ignored the
  // controller no longer hits it, and this is not called for it again.
  void OnControllerColliderHit(const ControllerColliderHit& hit) override {
    if (hit.gameObject().CompareTag("Obstacle"))
      Physics::IgnoreCollision(*hit.controller, *hit.collider, jumping);
  }
};

TEST_F(Walker, WalksThroughAColliderItIgnoresUntilToldOtherwise) {
  Ref<GameObject> hurdle;
  Make([&] {
    hurdle = Box("Hurdle", {3, 1, 0}, {0.2f, 2, 10});
    hurdle->SetTag("Obstacle");
    Box("Fence", {-3, 1, 0}, {0.2f, 2, 10})->SetTag("Obstacle");
  });
  auto* rule = horse->AddComponent<PassThrough>();
  rule->jumping = true;
  Walk({0.1f, 0, 0}, 50);
  EXPECT_GT(X(), 4.f);
  EXPECT_TRUE(Physics::GetIgnoreCollision(*cc, *hurdle->GetComponent<BoxCollider>()));
  // Ended by hand for that reason. The jumping flag has to be off as well before the walk back, or
  // the first touch would set the pair to ignored again.
  Physics::IgnoreCollision(*cc, *hurdle->GetComponent<BoxCollider>(), false);
  rule->jumping = false;
  Walk({-0.1f, 0, 0}, 50);
  // Coming back from beyond x = 4 it is stopped by the far side of the hurdle at 3.1, plus the
  // radius and the skin.
  EXPECT_NEAR(X(), 3.1f + 0.5f + cc->skinWidth, 0.02f);
}

TEST_F(Walker, TriggersTriggersAndKnocksABarOffItsPosts) {
  Ref<GameObject> bar;
  Make([&] {
    Box("PickUp", {0, 1, 3}, {1, 1, 1}, true)->AddComponent<ContactLog>();
    Box("PostA", {3, 0.5f, -1.2f}, {0.2f, 1, 0.2f});
    Box("PostB", {3, 0.5f, 1.2f}, {0.2f, 1, 0.2f});
    // The posts end at y = 1 and the rod is 0.2 thick, so a centre at 1.1 lays it on both. The gap
    // between the posts is 2.2 wide, room enough for the horse to go through and meet only the
    // rod.
    bar = Box("Rod", {3, 1.1f, 0}, {0.2f, 0.2f, 3});
    Body(bar.Get())->mass = 2.f;
    bar->AddComponent<ContactLog>();
  });
  // Six units along z take the horse right through PickUp, which spans 2.5 to 3.5, so enter and
  // exit both fall within this walk.
  Walk({0, 0, 0.1f}, 60);
  Lines l = Take();
  EXPECT_NE(std::find(l.begin(), l.end(), "PickUp enter Horse"), l.end());
  EXPECT_NE(std::find(l.begin(), l.end(), "Horse enter PickUp"), l.end());
  EXPECT_NE(std::find(l.begin(), l.end(), "PickUp exit Horse"), l.end());
  horse->transform().SetPosition({0, 0.1f, 0});
  Step(20);
  EXPECT_NEAR(bar->transform().Position().y, 1.1f, 0.02f);  // resting on the posts
  Take();
  Walk({0.1f, 0, 0}, 60);
  l = Take();
  EXPECT_NE(std::find(l.begin(), l.end(), "Rod collide Horse"), l.end());
  // Gives the rod a second to drop after the walk. Lying on the ground its centre would be near
  // 0.1, so a height under 0.3 means it has left the posts.
  Step(50);
  EXPECT_LT(bar->transform().Position().y, 0.3f);  // on the ground
  EXPECT_GT(X(), 3.f);
}

}  // namespace
}  // namespace px::test
