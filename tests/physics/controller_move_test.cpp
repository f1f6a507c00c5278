// The controller's sweep-and-slide against a bare Bullet world: ground, walls, steps, slopes.
#include <gtest/gtest.h>

#include <btBulletCollisionCommon.h>

#include <memory>
#include <vector>

#include "controller_move.h"

namespace px::engine::physics {
namespace {

struct BlockAll final : SweepFilter {
  bool Blocks(const btCollisionObject& o) const override { return o.getUserIndex() != 7; }
  bool BlocksPart(const btCollisionObject&, int) const override { return true; }
};

// A bare collision world with a ground (top at y = 0), boxes on it and one upright capsule
// (radius 0.5, height 2; slope limit 45, step 0.3, skin 0.08).
struct Course {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btCollisionWorld world{&dispatcher, &broadphase, &config};
  std::vector<std::unique_ptr<btCollisionShape>> shapes;
  std::vector<std::unique_ptr<btCollisionObject>> objects;
  btCapsuleShape capsule{0.5f, 1.f};
  BlockAll filter;
  CapsuleMoveSettings settings;

  Course() { Box({0, -0.5f, 0}, {50, 0.5f, 50}); }
  ~Course() {
    for (auto& o : objects) world.removeCollisionObject(o.get());
  }
  // A box, optionally tilted about Z by `rollDeg` (raising its +X end).
  btCollisionObject* Box(Vector3 center, Vector3 half, float rollDeg = 0.f) {
    shapes.push_back(std::make_unique<btBoxShape>(btVector3(half.x, half.y, half.z)));
    auto o = std::make_unique<btCollisionObject>();
    o->setCollisionShape(shapes.back().get());
    o->setWorldTransform(btTransform(btQuaternion(btVector3(0, 0, 1), rollDeg * mathf::Deg2Rad),
                                     btVector3(center.x, center.y, center.z)));
    world.addCollisionObject(o.get());
    objects.push_back(std::move(o));
    return objects.back().get();
  }
  CapsuleMoveResult Move(Vector3& pos, Vector3 delta, bool grounded, std::vector<MoveHit>* seen = nullptr) {
    MoveHit hits[8];
    auto r = MoveCapsule(world, filter, capsule, 0.5f, 1.f, pos, delta, settings, grounded, hits, 8);
    pos = r.position;
    if (seen) seen->insert(seen->end(), hits, hits + r.hitCount);
    return r;
  }
  // Frames of a walk with a motor's downward pull, the way the character kit moves it.
  std::uint8_t Walk(Vector3& pos, Vector3 perFrame, int frames) {
    bool grounded = true;
    std::uint8_t flags = 0;
    for (int i = 0; i < frames; ++i) {
      flags = Move(pos, perFrame + Vector3(0, -0.05f, 0), grounded).flags;
      grounded = flags & kMoveBelow;
    }
    return flags;
  }
};

constexpr float kStand = 1.f + 0.08f;  // capsule centre above a floor while standing on it

TEST(ControllerMove, FallsOntoGroundAndKeepsFindingIt) {
  Course c;
  Vector3 pos{0, 3, 0};
  std::vector<MoveHit> hits;
  auto r = c.Move(pos, {0, -5, 0}, false, &hits);
  EXPECT_EQ(r.flags, kMoveBelow);
  EXPECT_NEAR(pos.y, kStand, 0.02f);
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_EQ(hits[0].object, c.objects[0].get());
  EXPECT_NEAR(hits[0].normal.y, 1.f, 1e-3f);
  // A small pull each frame keeps it grounded without sinking or creeping up.
  for (int i = 0; i < 30; ++i) EXPECT_EQ(c.Move(pos, {0, -0.01f, 0}, true).flags, kMoveBelow);
  EXPECT_NEAR(pos.y, kStand, 0.02f);
  // Rising is not grounded; a ceiling above is reported.
  c.Box({0, 3.5f, 0}, {5, 0.5f, 5});
  r = c.Move(pos, {0, 3, 0}, true);
  EXPECT_EQ(r.flags, kMoveAbove);
  EXPECT_NEAR(pos.y, 3.f - 1.f - 0.08f, 0.02f);
}

TEST(ControllerMove, WallBlocksAndDiagonalSlidesAlongIt) {
  Course c;
  c.Box({3, 2, 0}, {0.5f, 2, 10});  // wall face at x = 2.5
  Vector3 pos{0, kStand, 0};
  EXPECT_TRUE(c.Walk(pos, {0.1f, 0, 0}, 60) & kMoveSides);
  EXPECT_NEAR(pos.x, 2.5f - 0.5f - 0.08f, 0.02f);
  EXPECT_NEAR(pos.z, 0.f, 1e-3f);
  const float zBefore = pos.z;
  EXPECT_TRUE(c.Walk(pos, {0.1f, 0, 0.1f}, 20) & kMoveSides);
  EXPECT_LT(pos.x, 2.5f - 0.5f);
  EXPECT_NEAR(pos.z - zBefore, 2.f, 0.05f);  // the along-wall part is kept whole
}

struct StepCase {
  const char* name;
  float height;
  bool climbs;
};

TEST(ControllerMove, ClimbsStepsUpToStepOffset) {
  for (const StepCase sc : {StepCase{"low kerb", 0.15f, true}, StepCase{"at the offset", 0.28f, true},
                            StepCase{"too high", 0.45f, false}, StepCase{"wall", 1.5f, false}}) {
    SCOPED_TRACE(sc.name);
    Course c;
    c.Box({3, sc.height / 2, 0}, {1, sc.height / 2, 5});  // face at x = 2
    Vector3 pos{0, kStand, 0};
    c.Walk(pos, {0.05f, 0, 0}, 80);
    if (sc.climbs) {
      EXPECT_GT(pos.x, 2.5f);
      EXPECT_NEAR(pos.y, sc.height + kStand, 0.03f);
    } else {
      EXPECT_LT(pos.x, 2.f - 0.5f + 0.01f);
      EXPECT_NEAR(pos.y, kStand, 0.03f);
    }
  }
}

TEST(ControllerMove, WalksSlopesUpToTheLimitOnly) {
  for (const float angle : {20.f, 60.f}) {
    SCOPED_TRACE(angle);
    Course c;
    // A ramp rising along +X from about x = 2.
    const float half = 4.f, rad = angle * mathf::Deg2Rad;
    c.Box({2.f + half * std::cos(rad), half * std::sin(rad) - 0.5f * std::cos(rad), 0}, {half, 0.5f, 5}, angle);
    Vector3 pos{0, kStand, 0};
    c.Walk(pos, {0.05f, 0, 0}, 80);
    if (angle < 45.f)
      EXPECT_GT(pos.y, kStand + 0.5f);
    else
      EXPECT_LT(pos.y, kStand + 0.35f);
  }
}

TEST(ControllerMove, PassesThroughWhatTheFilterLetsThrough) {
  Course c;
  c.Box({3, 2, 0}, {0.5f, 2, 10})->setUserIndex(7);
  Vector3 pos{0, kStand, 0};
  std::vector<MoveHit> hits;
  for (int i = 0; i < 60; ++i) c.Move(pos, {0.1f, -0.05f, 0}, true, &hits);
  EXPECT_NEAR(pos.x, 6.f, 0.01f);
  for (const MoveHit& h : hits) EXPECT_EQ(h.object, c.objects[0].get());
}

TEST(ControllerMove, DepenetratesOutOfAGroundItSankInto) {
  Course c;
  const Vector3 out = Depenetrate(c.world, c.filter, c.capsule, {0, 0.8f, 0});
  EXPECT_NEAR(out.y, 1.f, 0.01f);
  EXPECT_NEAR(out.x, 0.f, 1e-3f);
}

}  // namespace
}  // namespace px::engine::physics
