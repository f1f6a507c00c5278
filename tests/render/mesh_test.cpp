// Procedural meshes: every primitive is closed under its own rules (indices in range, unit
// normals, triangles facing the way their normals point) and has the size asked for.
#include <gtest/gtest.h>

#include <functional>
#include <glm/gtc/matrix_transform.hpp>

#include "px/render.h"

namespace px {
namespace {

struct PrimitiveCase {
  const char* name;
  std::function<MeshPtr()> make;
  Vector3 extents;  // expected half sizes of the bounds
};

void ExpectWellFormed(const Mesh& m, const char* name) {
  SCOPED_TRACE(name);
  ASSERT_FALSE(m.positions.empty());
  ASSERT_EQ(m.indices.size() % 3, 0u);
  ASSERT_EQ(m.normals.size(), m.positions.size());
  for (auto i : m.indices) ASSERT_LT(i, m.positions.size());
  for (const auto& n : m.normals) ASSERT_NEAR(glm::length(n), 1.f, 1e-3f);
  int facing = 0, degenerate = 0;
  for (std::size_t t = 0; t < m.indices.size(); t += 3) {
    const auto a = m.indices[t], b = m.indices[t + 1], c = m.indices[t + 2];
    const Vector3 face = glm::cross(m.positions[b] - m.positions[a], m.positions[c] - m.positions[a]);
    if (glm::length(face) < 1e-7f) {
      ++degenerate;
      continue;
    }
    // The clockwise-front rule: the face normal agrees with the normals of its corners.
    const Vector3 avg = m.normals[a] + m.normals[b] + m.normals[c];
    if (glm::dot(face, avg) > 0.f) ++facing;
  }
  EXPECT_EQ(facing, int(m.TriangleCount()) - degenerate);
  EXPECT_GT(facing, 0);
}

TEST(Mesh, PrimitivesAreWellFormedAndSized) {
  const PrimitiveCase cases[] = {
      {"box", [] { return Mesh::Box({2.f, 1.f, 4.f}); }, {1.f, 0.5f, 2.f}},
      {"sphere", [] { return Mesh::Sphere(1.5f, 12, 8); }, {1.5f, 1.5f, 1.5f}},
      {"cylinder", [] { return Mesh::Cylinder(0.5f, 3.f, 10); }, {0.5f, 1.5f, 0.5f}},
      {"capsule", [] { return Mesh::Capsule(0.5f, 3.f, 12); }, {0.5f, 1.5f, 0.5f}},
      {"cone", [] { return Mesh::Cone(1.f, 2.f, 8); }, {1.f, 1.f, 1.f}},
      {"plane", [] { return Mesh::Plane(10.f, 6.f, 3); }, {5.f, 0.f, 3.f}},
      {"torus", [] { return Mesh::Torus(1.f, 0.25f, 16, 8); }, {1.25f, 0.25f, 1.25f}},
  };
  for (const auto& c : cases) {
    const MeshPtr m = c.make();
    ExpectWellFormed(*m, c.name);
    SCOPED_TRACE(c.name);
    const Bounds& b = m->LocalBounds();
    EXPECT_NEAR(glm::length(b.center), 0.f, 1e-4f);
    // Round shapes with few segments fall a little short of the radius across some axes.
    EXPECT_NEAR(b.extents.x, c.extents.x, c.extents.x * 0.1f + 1e-4f);
    EXPECT_NEAR(b.extents.y, c.extents.y, 1e-4f);
    EXPECT_NEAR(b.extents.z, c.extents.z, c.extents.z * 0.1f + 1e-4f);
  }
  // The plane faces up so the ground is seen from above.
  const MeshPtr plane = Mesh::Plane();
  for (const auto& n : plane->normals) EXPECT_EQ(n, vec::Up);
}

TEST(Mesh, BuiltInCodeFlattenedAndAssembled) {
  // A single triangle built by hand, normals left for MarkChanged to compute.
  Mesh tri;
  tri.positions = {{0.f, 0.f, 0.f}, {0.f, 1.f, 0.f}, {1.f, 0.f, 0.f}};
  tri.indices = {0, 1, 2};
  const auto before = tri.Version();
  tri.MarkChanged();
  EXPECT_GT(tri.Version(), before);
  ASSERT_EQ(tri.normals.size(), 3u);
  // Clockwise seen from -Z, so it faces -Z (towards a camera looking along +Z).
  EXPECT_NEAR(tri.normals[0].z, -1.f, 1e-5f);

  auto sphere = Mesh::Sphere(1.f, 8, 6);
  const std::size_t tris = sphere->TriangleCount();
  sphere->MakeFlat();
  EXPECT_EQ(sphere->positions.size(), tris * 3);
  ExpectWellFormed(*sphere, "flat sphere");

  // A model from parts; a mirrored part must still face outwards.
  Mesh model;
  model.Append(*Mesh::Box(), glm::translate(Matrix4(1.f), Vector3(0.f, 1.f, 0.f)));
  model.Append(*Mesh::Cone(), glm::scale(glm::translate(Matrix4(1.f), Vector3(3.f, 0.f, 0.f)), Vector3(-1.f, 1.f, 1.f)));
  ExpectWellFormed(model, "assembled");
  EXPECT_NEAR(model.LocalBounds().center.x, 1.5f, 1e-4f);

  model.SetColor(Color::Red());
  EXPECT_EQ(model.colors.size(), model.positions.size());
  EXPECT_NE(Mesh().Uid(), Mesh().Uid());
}

}  // namespace
}  // namespace px
