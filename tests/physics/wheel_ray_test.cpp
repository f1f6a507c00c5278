// A wheel's ray against a bare Bullet world: it finds what Bullet's own ray test finds (boxes
// answered from their faces, other shapes by Bullet), and passes by its own chassis, triggers
// and the groups it is told to skip.
#include <gtest/gtest.h>

#include <btBulletCollisionCommon.h>

#include <memory>
#include <vector>

#include "wheel_ray.h"

namespace px::engine::physics {
namespace {

// Builds a small Bullet world and compares what CastWheelRay and WheelScenery report with expected
// answers or with Bullet's closest-hit ray test. Yard owns the shapes, objects and world and keeps
// borrowed pointers to the objects the tests name, while Sequence supplies repeatable positions.
// The tests call updateAabbs before casting. Random rays cover agreement over the whole yard, and
// a table of fixed rays covers cases whose hit fraction can be worked out by hand.
constexpr int kWalkers = 16;  // a broadphase group the wheels pass by

// Member order matters: the world is built from the addresses of the dispatcher, broadphase and
// configuration, so they come first and outlive it.
struct Yard {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btCollisionWorld world{&dispatcher, &broadphase, &config};
  // Holds the compound's child boxes as well, because btCompoundShape does not own its children.
  std::vector<std::unique_ptr<btCollisionShape>> shapes;
  std::vector<std::unique_ptr<btCollisionObject>> objects;
  btCollisionObject *ground, *ramp, *cart, *ball, *zone, *own, *walker;

  Yard() {
    // A half height of 0.5 centred at y = -0.5 puts the top face at y = 0, the height the expected
    // fractions below rely on.
    ground = Add(Box({30, 0.5f, 30}), {0, -0.5f, 0});
    ramp = Add(Box({2, 0.2f, 3}), {-4, 0.4f, 0}, btQuaternion(btVector3(1, 0, 0), 0.3f));
    auto cartShape = std::make_unique<btCompoundShape>();
    cartShape->addChildShape(btTransform(btQuaternion::getIdentity(), {0, 0.6f, 0}), Box({1, 0.3f, 2}));
    cartShape->addChildShape(btTransform(btQuaternion(btVector3(0, 0, 1), 0.2f), {0.6f, 1.1f, 0.4f}), Box({0.2f, 0.4f, 1.5f}));
    // Box has already pushed both children, so after this push back() is the compound itself.
    shapes.push_back(std::move(cartShape));
    cart = Add(shapes.back().get(), {4, 0, 1}, btQuaternion(btVector3(0, 1, 0), 0.7f));
    shapes.push_back(std::make_unique<btSphereShape>(0.8f));
    ball = Add(shapes.back().get(), {0, 0.8f, 5});
    zone = Add(Box({1, 1, 1}), {0, 1, -5});
    // With this flag hasContactResponse() is false, which is how Reference recognises the trigger.
    zone->setCollisionFlags(zone->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
    // Spans y from 1.5 to 2.5, clear of the ground, so a ray can start inside it and still have
    // somewhere to land.
    own = Add(Box({1, 0.5f, 1}), {0, 2, -9});
    walker = Add(Box({0.4f, 1, 0.4f}), {5, 1, -5}, btQuaternion::getIdentity(), kWalkers);
  }
  ~Yard() {
    // The objects are destroyed before the world, being declared after it, so they must leave it
    // here or it would be left with dangling pointers.
    for (auto& o : objects) world.removeCollisionObject(o.get());
  }
  btCollisionShape* Box(btVector3 half) {
    auto box = std::make_unique<btBoxShape>(half);
    // Changing the margin of a btBoxShape keeps its outer size, so the half extents given still
    // describe the faces.
    box->setMargin(0.04f);
    shapes.push_back(std::move(box));
    return shapes.back().get();
  }
  btCollisionObject* Add(btCollisionShape* shape, btVector3 at, btQuaternion turn = btQuaternion::getIdentity(),
                         int group = 1) {
    auto o = std::make_unique<btCollisionObject>();
    o->setCollisionShape(shape);
    // Set before the object joins the world, which computes its first bounds from this transform.
    o->setWorldTransform(btTransform(turn, at));
    world.addCollisionObject(o.get(), group, -1);
    objects.push_back(std::move(o));
    return objects.back().get();
  }

  // Bullet's own answer, with the same objects passed by.
  bool Reference(const btVector3& from, const btVector3& to, WheelRayHit& hit) {
    struct Cb final : btCollisionWorld::ClosestRayResultCallback {
      const Yard* yard;
      Cb(const btVector3& a, const btVector3& b, const Yard* y) : ClosestRayResultCallback(a, b), yard(y) {}
      // Replaces the usual group and mask test entirely, so only the conditions here decide what
      // the ray can meet.
      bool needsCollision(btBroadphaseProxy* p) const override {
        const auto* o = static_cast<const btCollisionObject*>(p->m_clientObject);
        // The group is tested as a bit: the walker's 16 & 16 is non-zero and is passed by, while
        // the default 1 & 16 is 0 and stays.
        return o != yard->own && o->hasContactResponse() && !(p->m_collisionFilterGroup & kWalkers);
      }
    } cb(from, to, this);
    world.rayTest(from, to, cb);
    // On a miss the caller's hit is left as it was.
    if (!cb.hasHit()) return false;
    hit.fraction = cb.m_closestHitFraction;
    hit.normal = cb.m_hitNormalWorld.normalized();
    hit.object = cb.m_collisionObject;
    hit.point = cb.m_hitPointWorld;
    return true;
  }
};

// The same numbers in [0, 1) every run.
struct Sequence {
  unsigned seed;
  float operator()() {
    // Unsigned arithmetic wraps modulo 2^32, so the overflow here is well defined.
    seed = seed * 1664525u + 1013904223u;
    // The shift leaves 24 bits, which a float holds exactly; the largest result is 16777215 /
    // 16777216, still below 1.
    return float(seed >> 8) / float(1u << 24);
  }
};

TEST(WheelRay, FindsWhatBulletFindsOnBoxesCompoundsAndOtherShapes) {
  Yard yard;
  yard.world.updateAabbs();
  // Rays down and slanting over the whole yard, from a fixed sequence.
  Sequence next{12345};
  int boxes = 0, others = 0;
  for (int i = 0; i < 400; ++i) {
    const btVector3 from(next() * 16 - 8, 0.5f + next() * 3, next() * 16 - 8);
    // Starts lie between y = 0.5 and 3.5, so a drop of 3.5 ends every ray below the ground's top
    // face.
    const btVector3 to = from + btVector3(next() - 0.5f, -3.5f, next() - 0.5f);
    WheelRayHit mine, bullet;
    const bool hitMine = CastWheelRay(yard.world, yard.own, kWalkers, from, to, mine);
    ASSERT_EQ(hitMine, yard.Reference(from, to, bullet)) << i;
    if (!hitMine) continue;
    EXPECT_EQ(mine.object, bullet.object) << i;
    // Bullet's iterative test stops within a centimetre of the surface; the faces are exact.
    EXPECT_NEAR(mine.fraction * (to - from).length(), bullet.fraction * (to - from).length(), 0.011f) << i;
    // A dot product of 0.99 allows about 8 degrees between the two normals.
    EXPECT_GT(mine.normal.dot(bullet.normal), 0.99f) << i;
    EXPECT_LT((mine.point - from.lerp(to, mine.fraction)).length(), 1e-4f);
    EXPECT_NE(mine.object, yard.zone);
    EXPECT_NE(mine.object, yard.walker);
    (mine.object == yard.ball ? others : boxes)++;
  }
  // Guards against a run that proves little: enough rays must have landed on the ball and on the
  // other objects for the comparisons to count.
  EXPECT_GT(boxes, 100);
  EXPECT_GT(others, 3);
}

// A vehicle's four rays against the scenery gathered once around them answer exactly as each
// ray cast on its own; a ray that strays out of the gathered box is still answered.
TEST(WheelRay, RaysAmongGatheredSceneryAnswerAsCastAlone) {
  Yard yard;
  yard.world.updateAabbs();
  Sequence next{777};
  const btVector3 corners[] = {{-1, 0, -2}, {1, 0, -2}, {-1, 0, 2}, {1, 0, 2}};
  int hits = 0;
  for (int car = 0; car < 100; ++car) {
    const btVector3 at(next() * 16 - 8, 0.5f + next() * 2, next() * 16 - 8);
    // With starts from y = 0.5 to 2.5 and a drop of 1.5, some rays end above the ground, so misses
    // are compared too.
    const btVector3 down(next() * 0.4f - 0.2f, -1.5f, next() * 0.4f - 0.2f);
    btVector3 lo = at + corners[0], hi = lo;
    // The box must cover both ends of all four rays. With at = (0, 1, 0) and down = (0.1, -1.5,
    // -0.1) it runs from (-1, -0.5, -2.1) to (1.1, 1, 2).
    for (const btVector3& c : corners) lo.setMin(at + c), lo.setMin(at + c + down), hi.setMax(at + c), hi.setMax(at + c + down);
    WheelScenery scenery;
    // Gathering takes no chassis or skipped groups; those are given to each Cast.
    scenery.Gather(yard.world, lo, hi);
    for (const btVector3& c : corners) {
      const btVector3 from = at + c, to = from + down;
      WheelRayHit alone, gathered;
      const bool hit = CastWheelRay(yard.world, yard.own, kWalkers, from, to, alone);
      ASSERT_EQ(scenery.Cast(yard.world, yard.own, kWalkers, from, to, gathered), hit) << car;
      if (!hit) continue;
      ++hits;
      EXPECT_EQ(gathered.object, alone.object) << car;
      // Compared exactly, not within a tolerance: gathering may not change the result even by
      // rounding.
      EXPECT_EQ(gathered.fraction, alone.fraction) << car;
      EXPECT_EQ(gathered.normal, alone.normal) << car;
    }
    // Far off the gathered box, onto the ground.
    WheelRayHit stray;
    // The offset of 20 puts x and z between 12 and 28, past every other object but still over the
    // ground, which reaches 30.
    ASSERT_TRUE(scenery.Cast(yard.world, yard.own, kWalkers, at + btVector3(20, 3, 20), at + btVector3(20, -3, 20), stray));
    EXPECT_EQ(stray.object, yard.ground);
  }
  EXPECT_GT(hits, 200);
}

TEST(WheelRay, PassesByItsChassisTriggersAndSkippedGroupsAndLeavesInsideStartsToBullet) {
  Yard yard;
  yard.world.updateAabbs();
  struct Case {
    const char* what;
    btVector3 from, to;
    // A pointer to member, so a row can name its object without a particular Yard; it is resolved
    // with yard.*c.expect.
    btCollisionObject* Yard::*expect;
    float fraction;  // < 0: whatever Bullet says
  };
  // The fraction is the drop to y = 0 over the ray's length: from y = 2 to -1 it is 2 / 3, from 3
  // to -1 it is 3 / 4. The last ray starts at y = -0.5, inside the ground's span of -1 to 0.
  const Case cases[] = {
      {"from inside its own chassis to the ground", {0, 2, -9}, {0, -1, -9}, &Yard::ground, 2.f / 3.f},
      {"through a trigger", {0, 3, -5}, {0, -1, -5}, &Yard::ground, 0.75f},
      {"through a walker", {5, 3, -5}, {5, -1, -5}, &Yard::ground, 0.75f},
      {"onto the ground's top face", {10, 1, 10}, {10, -1, 10}, &Yard::ground, 0.5f},
      {"starting inside the ground", {10, -0.5f, 10}, {10, -2, 10}, &Yard::ground, -1.f},
  };
  for (const Case& c : cases) {
    WheelRayHit mine, bullet;
    const bool hit = CastWheelRay(yard.world, yard.own, kWalkers, c.from, c.to, mine);
    if (c.fraction < 0.f) {
      ASSERT_EQ(hit, yard.Reference(c.from, c.to, bullet)) << c.what;
      if (hit) {
        // Equality is exact because such a start is expected to get Bullet's own answer.
        EXPECT_EQ(mine.fraction, bullet.fraction) << c.what;
      }
      continue;
    }
    ASSERT_TRUE(hit) << c.what;
    EXPECT_EQ(mine.object, yard.*c.expect) << c.what;
    EXPECT_NEAR(mine.fraction, c.fraction, 1e-5f) << c.what;
    EXPECT_NEAR(mine.normal.y(), 1.f, 1e-5f) << c.what;
  }
  WheelRayHit none;
  EXPECT_FALSE(CastWheelRay(yard.world, yard.own, kWalkers, {50, 3, 50}, {50, -3, 50}, none));  // off the yard
}

}  // namespace
}  // namespace px::engine::physics
