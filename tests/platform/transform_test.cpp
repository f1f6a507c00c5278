// Transforms: parent and child, world and local values, directions, rotations in degrees.
#include <gtest/gtest.h>

#include "px/test/test_world.h"

namespace px::test {
namespace {

// Checks transforms against positions and directions worked out by hand, comparing each component
// within 1e-4 because rotations leave rounding errors. The tests cover parenting, conversion
// between spaces, Euler angles and the active state a child takes from its parent. They rest on +Z
// being forward and a yaw of +90 degrees turning it to +X.
void ExpectNear(const Vector3& a, const Vector3& b) {
  EXPECT_NEAR(a.x, b.x, 1e-4f);
  EXPECT_NEAR(a.y, b.y, 1e-4f);
  EXPECT_NEAR(a.z, b.z, 1e-4f);
}

TEST(Transform, ParentingWithAndWithoutKeepingTheWorldPlacement) {
  TestWorld world;
  world.Build([] {});
  auto* parent = GameObject::Create("Truck");
  parent->transform().SetPosition({10.f, 0.f, 0.f});
  parent->transform().SetEulerAngles({0.f, 90.f, 0.f});
  auto* horse = GameObject::Create("Horse");
  horse->transform().SetPosition({10.f, 0.f, 5.f});
  horse->transform().SetParent(&parent->transform(), true);
  ExpectNear(horse->transform().Position(), {10.f, 0.f, 5.f});
  // The world offset from the truck is (0, 0, 5). After the 90 degree turn the truck's own right
  // axis points along world -Z, so that offset is -5 on local X.
  ExpectNear(horse->transform().LocalPosition(), {-5.f, 0.f, 0.f});
  parent->transform().Translate({0.f, 0.f, 2.f});  // own space: along +X after the turn
  ExpectNear(parent->transform().Position(), {12.f, 0.f, 0.f});
  ExpectNear(horse->transform().Position(), {12.f, 0.f, 5.f});
  horse->transform().SetPosition({12.f, 0.f, 7.f});  // placed in world space under the moved parent
  ExpectNear(horse->transform().LocalPosition(), {-7.f, 0.f, 0.f});

  auto* seat = GameObject::Create("Seat");
  seat->transform().SetLocalPosition({0.f, 1.f, 0.f});
  // With false the local position stays as it is and is now read from the parent: (0, 1, 0) under
  // (12, 0, 0) gives (12, 1, 0).
  seat->transform().SetParent(&parent->transform(), false);
  ExpectNear(seat->transform().Position(), {12.f, 1.f, 0.f});
  EXPECT_EQ(parent->transform().Find("Seat"), &seat->transform());
}

TEST(Transform, DirectionsAndEulerAngles) {
  TestWorld world;
  world.Build([] {});
  auto& t = GameObject::Create("T")->transform();
  struct Case {
    Vector3 euler;
    Vector3 forward;
  };
  for (const Case& c : {Case{{0, 0, 0}, {0, 0, 1}}, Case{{0, 90, 0}, {1, 0, 0}}, Case{{0, -90, 0}, {-1, 0, 0}},
                        Case{{90, 0, 0}, {0, -1, 0}}, Case{{0, 180, 0}, {0, 0, -1}}}) {
    t.SetEulerAngles(c.euler);
    ExpectNear(t.Forward(), c.forward);
    // Several sets of angles can describe one rotation, so the angles read back are turned into a
    // direction and compared as that, not number by number.
    const Vector3 back = t.EulerAngles();
    ExpectNear(quat::Euler(back) * vec::Forward, c.forward);
  }
  t.SetEulerAngles({10.f, 20.f, 30.f});
  ExpectNear(t.EulerAngles(), {10.f, 20.f, 30.f});
  t.SetPosition({0.f, 0.f, 0.f});
  t.LookAt(Vector3{0.f, 0.f, -5.f});
  ExpectNear(t.Forward(), {0.f, 0.f, -1.f});
  t.SetRotation(quat::Identity());
  t.Rotate(vec::Up, 90.f, Space::World);
  // The same turn that takes forward to +X takes right from +X to -Z.
  ExpectNear(t.Right(), {0.f, 0.f, -1.f});
  ExpectNear(t.TransformPoint({0.f, 0.f, 1.f}), {1.f, 0.f, 0.f});
  ExpectNear(t.InverseTransformPoint({1.f, 0.f, 0.f}), {0.f, 0.f, 1.f});
  // A turn of 90 degrees about Y stores the sine and cosine of half the angle, both 0.7071 at 45
  // degrees, with w last.
  const Quaternion q = quat::FromXYZW(0.f, 0.70710678f, 0.f, 0.70710678f);
  ExpectNear(q * vec::Forward, {1.f, 0.f, 0.f});
}

TEST(Transform, ReparentingUnderAnInactiveParentDeactivates) {
  TestWorld world;
  world.Build([] {});
  auto* hidden = GameObject::Create("Hidden");
  hidden->SetActive(false);
  auto* child = GameObject::Create("Child");
  child->transform().SetParent(&hidden->transform());
  EXPECT_FALSE(child->ActiveInHierarchy());
  // The child was never switched off itself, so leaving the inactive parent is enough to make it
  // active again.
  child->transform().SetParent(nullptr);
  EXPECT_TRUE(child->ActiveInHierarchy());
}

}  // namespace
}  // namespace px::test
