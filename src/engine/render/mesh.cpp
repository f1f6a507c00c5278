// Meshes built in code: the procedural primitives the game's models are assembled from, and the
// helpers that edit them (normals, faceting, colours, appending parts).
#include <algorithm>
#include <atomic>
#include <cmath>

#include "px/render.h"

namespace px {
namespace {

// Starts at 1, so the first mesh made gets uid 1. Atomic, so meshes made on different threads
// still get different numbers.
std::atomic<std::uint64_t> g_nextMeshUid{1};

// Builds triangles that face `outward`: the corner order is fixed here so that every primitive
// follows the clockwise-front rule without hand-checking each one.
struct Builder {
  Mesh& m;
  std::uint32_t Vertex(const Vector3& p, const Vector3& n, const Vector2& uv) {
    m.positions.push_back(p);
    m.normals.push_back(n);
    m.uvs.push_back(uv);
    return static_cast<std::uint32_t>(m.positions.size() - 1);
  }
  // The cross product of the two edges is made to point along `outward`, swapping the last two
  // corners if it does not. With corners (0,0,0), (1,0,0), (0,1,0) it is (0,0,1), so an outward of
  // (0,0,-1) stores a, c, b. Only the sign of the dot product counts, so `outward` need not be
  // unit length.
  void Tri(std::uint32_t a, std::uint32_t b, std::uint32_t c, const Vector3& outward) {
    const Vector3 pa = m.positions[a], pb = m.positions[b], pc = m.positions[c];
    const Vector3 n = glm::cross(pb - pa, pc - pa);
    if (glm::dot(n, outward) < 0.f) std::swap(b, c);
    m.indices.insert(m.indices.end(), {a, b, c});
  }
  // Quad a-b-c-d around its edge.
  void Quad(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d, const Vector3& outward) {
    // Each half is turned on its own, so where one edge of the quad shrinks to a point, as at a
    // sphere's pole, the other half still faces outward.
    Tri(a, b, c, outward);
    Tri(a, c, d, outward);
  }
};

// Grid of (rows+1) x (cols+1) vertices from `at(i, j)`; the outward direction of each quad is
// the average of its corners' normals.
template <class F>
void Grid(Builder& b, int rows, int cols, F&& at) {
  // Taken before any vertex is added, so a grid can follow other shapes in the same mesh.
  const std::uint32_t base = static_cast<std::uint32_t>(b.m.positions.size());
  // Both ends are included: on a closed shape the last column lies on the first but carries u = 1,
  // so the texture does not run backwards across the seam. Row 0 gets v = 1.
  for (int i = 0; i <= rows; ++i)
    for (int j = 0; j <= cols; ++j) {
      Vector3 p, n;
      at(i, j, p, n);
      b.Vertex(p, n, {float(j) / float(cols), 1.f - float(i) / float(rows)});
    }
  // Rows lie one after another, cols + 1 vertices each: with 4 columns, idx(2, 1) is base + 11.
  auto idx = [&](int i, int j) { return base + std::uint32_t(i * (cols + 1) + j); };
  for (int i = 0; i < rows; ++i)
    for (int j = 0; j < cols; ++j) {
      const std::uint32_t a = idx(i, j), c = idx(i + 1, j), d = idx(i + 1, j + 1), e = idx(i, j + 1);
      // The sum is not divided by four, since Tri only needs its direction.
      const Vector3 out = b.m.normals[a] + b.m.normals[c] + b.m.normals[d] + b.m.normals[e];
      b.Quad(a, c, d, e, out);
    }
}

// A fan around a centre vertex. The rim has its own vertices with the flat normal, so the edge
// against a cylinder's or cone's side stays sharp.
void Disc(Builder& b, float radius, float y, int segments, bool up) {
  const Vector3 n = up ? vec::Up : vec::Down;
  const std::uint32_t centre = b.Vertex({0.f, y, 0.f}, n, {0.5f, 0.5f});
  std::uint32_t first = 0, prev = 0;
  for (int s = 0; s <= segments; ++s) {
    const float a = 2.f * mathf::Pi * float(s) / float(segments);
    const float c = std::cos(a), sn = std::sin(a);
    const std::uint32_t v = b.Vertex({c * radius, y, sn * radius}, n, {0.5f + 0.5f * c, 0.5f + 0.5f * sn});
    // The first rim point has no predecessor, so triangles start at s = 1; the last point repeats
    // the first's place and closes the fan.
    if (s == 0) first = v;
    else b.Tri(centre, prev, v, n);
    prev = v;
  }
  (void)first;
}

// A new primitive named `name`, its triangles laid by `build(builder)`, ready to draw.
template <class F>
std::shared_ptr<Mesh> Primitive(const char* name, F&& build) {
  auto mesh = std::make_shared<Mesh>();
  mesh->name = name;
  Builder b{*mesh};
  build(b);
  mesh->MarkChanged();
  return mesh;
}

}  // namespace

Mesh::Mesh() : uid_(g_nextMeshUid.fetch_add(1)) {}

// To be called after editing the arrays directly. Normals are rebuilt only when their count
// differs from the positions', so moving vertices in place keeps the old normals unless
// RecalculateNormals is called too.
void Mesh::MarkChanged() {
  if (normals.size() != positions.size()) RecalculateNormals();
  if (positions.empty()) {
    bounds_ = {};
  } else {
    Vector3 lo = positions[0], hi = positions[0];
    for (const auto& p : positions) {
      lo = glm::min(lo, p);
      hi = glm::max(hi, p);
    }
    // Centre and half size: x from -1 to 3 gives centre 1 and half size 2.
    bounds_ = {(lo + hi) * 0.5f, (hi - lo) * 0.5f};
  }
  ++version_;
}

// Smooths across triangles that share a vertex index; vertices that only share a place stay
// separate, which keeps hard edges. It does not raise the version, so a direct caller follows it
// with MarkChanged.
void Mesh::RecalculateNormals() {
  normals.assign(positions.size(), Vector3(0.f));
  for (std::size_t t = 0; t + 2 < indices.size(); t += 3) {
    const auto a = indices[t], b = indices[t + 1], c = indices[t + 2];
    // A triangle with an index out of range is passed over, as are one or two leftover indices at
    // the end.
    if (a >= positions.size() || b >= positions.size() || c >= positions.size()) continue;
    // Unnormalised: larger triangles weigh more.
    const Vector3 n = glm::cross(positions[b] - positions[a], positions[c] - positions[a]);
    normals[a] += n;
    normals[b] += n;
    normals[c] += n;
  }
  for (auto& n : normals) {
    const float len = glm::length(n);
    // Vertices used by no triangle, or only by ones without area, have no direction to normalise
    // and get up instead of a division by zero.
    n = len > 1e-12f ? n / len : vec::Up;
  }
}

// Gives each triangle three vertices of its own with the face's normal: a Box goes from 24
// vertices to 36. Vertices that no triangle uses disappear.
void Mesh::MakeFlat() {
  Mesh flat;
  // An optional array is carried over only if it has one entry per vertex; otherwise it ends up
  // empty.
  const bool hasUv = uvs.size() == positions.size();
  const bool hasColor = colors.size() == positions.size();
  for (std::size_t t = 0; t + 2 < indices.size(); t += 3) {
    const std::uint32_t tri[3] = {indices[t], indices[t + 1], indices[t + 2]};
    if (tri[0] >= positions.size() || tri[1] >= positions.size() || tri[2] >= positions.size()) continue;
    Vector3 n = glm::cross(positions[tri[1]] - positions[tri[0]], positions[tri[2]] - positions[tri[0]]);
    const float len = glm::length(n);
    n = len > 1e-12f ? n / len : vec::Up;
    for (std::uint32_t v : tri) {
      flat.indices.push_back(static_cast<std::uint32_t>(flat.positions.size()));
      flat.positions.push_back(positions[v]);
      flat.normals.push_back(n);
      if (hasUv) flat.uvs.push_back(uvs[v]);
      if (hasColor) flat.colors.push_back(colors[v]);
    }
  }
  // Only the arrays move over, so this mesh keeps its own uid. The normals match the positions in
  // number, so MarkChanged leaves the flat ones alone.
  positions = std::move(flat.positions);
  normals = std::move(flat.normals);
  uvs = std::move(flat.uvs);
  colors = std::move(flat.colors);
  indices = std::move(flat.indices);
  MarkChanged();
}

void Mesh::SetColor(const Color& c) {
  colors.assign(positions.size(), c);
  // Colours do not affect normals or bounds, so raising the version is enough.
  ++version_;
}

void Mesh::Append(const Mesh& other, const Matrix4& m) {
  // The other mesh's indices are shifted by this: with 24 vertices here, its index 3 becomes 27.
  const auto base = static_cast<std::uint32_t>(positions.size());
  // Keep this mesh's optional arrays in step before mixing in the other's.
  if (uvs.size() != positions.size()) uvs.resize(positions.size(), Vector2(0.f));
  if (colors.size() != positions.size() && !other.colors.empty()) colors.resize(positions.size(), Color::White());
  if (normals.size() != positions.size()) RecalculateNormals();
  // The inverse transpose keeps normals perpendicular under uneven scaling: with x scaled by 2, a
  // normal along (1,1,0) turns to (0.5,1,0) before it is normalised again.
  const glm::mat3 nm = glm::transpose(glm::inverse(glm::mat3(m)));
  for (std::size_t i = 0; i < other.positions.size(); ++i) {
    positions.push_back(Vector3(m * Vector4(other.positions[i], 1.f)));
    Vector3 n = i < other.normals.size() ? nm * other.normals[i] : vec::Up;
    const float len = glm::length(n);
    normals.push_back(len > 1e-12f ? n / len : vec::Up);
    uvs.push_back(i < other.uvs.size() ? other.uvs[i] : Vector2(0.f));
    // The second test matters when this mesh starts empty: its colour array is then still empty,
    // and the other's colours must be taken all the same.
    if (!colors.empty() || !other.colors.empty()) colors.push_back(i < other.colors.size() ? other.colors[i] : Color::White());
  }
  // A mirroring transform turns the triangles inside out; swap their corners back.
  const bool mirrored = glm::determinant(glm::mat3(m)) < 0.f;
  for (std::size_t t = 0; t + 2 < other.indices.size(); t += 3) {
    std::uint32_t a = other.indices[t] + base, b = other.indices[t + 1] + base, c = other.indices[t + 2] + base;
    if (mirrored) std::swap(b, c);
    indices.insert(indices.end(), {a, b, c});
  }
  MarkChanged();
}

std::shared_ptr<Mesh> Mesh::Box(const Vector3& size) {
  return Primitive("Box", [&](Builder& b) {
    const Vector3 h = size * 0.5f;
    const Vector3 axes[3] = {vec::Right, vec::Up, vec::Forward};
    for (int axis = 0; axis < 3; ++axis)
      for (float sign : {1.f, -1.f}) {
        // Each face has four vertices of its own, so its normal is not shared around the box's
        // edges.
        const Vector3 n = axes[axis] * sign;
        const Vector3 u = axes[(axis + 1) % 3], v = axes[(axis + 2) % 3];
        // Componentwise, so only the half size along this axis remains: size (2,4,6) puts the
        // upper face's centre at (0,2,0).
        const Vector3 c = n * h;
        const Vector3 hu = u * h, hv = v * h;
        const std::uint32_t i0 = b.Vertex(c - hu - hv, n, {0.f, 0.f});
        const std::uint32_t i1 = b.Vertex(c + hu - hv, n, {1.f, 0.f});
        const std::uint32_t i2 = b.Vertex(c + hu + hv, n, {1.f, 1.f});
        const std::uint32_t i3 = b.Vertex(c - hu + hv, n, {0.f, 1.f});
        b.Quad(i0, i1, i2, i3, n);
      }
  });
}

std::shared_ptr<Mesh> Mesh::Sphere(float radius, int segments, int rings) {
  segments = std::max(3, segments);
  // Two rings are the least with an equator between the poles; a single one would leave only the
  // two poles.
  rings = std::max(2, rings);
  return Primitive("Sphere", [&](Builder& b) {
    Grid(b, rings, segments, [&](int i, int j, Vector3& p, Vector3& n) {
      const float lat = mathf::Pi * float(i) / float(rings);  // 0 at the top
      const float lon = 2.f * mathf::Pi * float(j) / float(segments);
      n = {std::sin(lat) * std::cos(lon), std::cos(lat), std::sin(lat) * std::sin(lon)};
      p = n * radius;
    });
  });
}

std::shared_ptr<Mesh> Mesh::Cylinder(float radius, float height, int segments) {
  segments = std::max(3, segments);
  return Primitive("Cylinder", [&](Builder& b) {
    const float h = height * 0.5f;
    Grid(b, 1, segments, [&](int i, int j, Vector3& p, Vector3& n) {
      const float a = 2.f * mathf::Pi * float(j) / float(segments);
      n = {std::cos(a), 0.f, std::sin(a)};
      p = {n.x * radius, i == 0 ? h : -h, n.z * radius};
    });
    Disc(b, radius, h, segments, true);
    Disc(b, radius, -h, segments, false);
  });
}

std::shared_ptr<Mesh> Mesh::Capsule(float radius, float height, int segments) {
  segments = std::max(3, segments);
  return Primitive("Capsule", [&](Builder& b) {
    // `height` includes both caps: radius 0.5 and height 2 shift each half-sphere by 0.5. A height
    // under twice the radius gives a plain sphere.
    const float half = std::max(0.f, height * 0.5f - radius);
    // A quarter circle per cap at about the same angular step as around the axis: 16 segments give
    // 4 rows of 22.5 degrees.
    const int cap = std::max(2, segments / 4);
    // Rows 0..cap: upper half-sphere; cap+1..2cap+1: lower one (the straight part joins them).
    Grid(b, 2 * cap + 1, segments, [&](int i, int j, Vector3& p, Vector3& n) {
      const bool upper = i <= cap;
      // The equator is laid twice, once for each half: with cap = 4, rows 4 and 5 both get k = 4,
      // one at +half and one at -half, and the quads between them form the straight part.
      const int k = upper ? i : i - 1;
      const float lat = mathf::Pi * 0.5f * float(k) / float(cap);  // 0 top .. pi bottom
      const float lon = 2.f * mathf::Pi * float(j) / float(segments);
      n = {std::sin(lat) * std::cos(lon), std::cos(lat), std::sin(lat) * std::sin(lon)};
      p = n * radius + Vector3(0.f, upper ? half : -half, 0.f);
    });
  });
}

std::shared_ptr<Mesh> Mesh::Cone(float radius, float height, int segments) {
  segments = std::max(3, segments);
  return Primitive("Cone", [&](Builder& b) {
    const float h = height * 0.5f;
    // The upward part of the side's normal. The slant runs (radius, -height), and (1, radius /
    // height) is perpendicular to it; radius 1 and height 2 give 0.5. The floor avoids dividing by
    // a zero height.
    const float slope = radius / std::max(height, 1e-6f);
    for (int s = 0; s < segments; ++s) {
      const float a0 = 2.f * mathf::Pi * float(s) / float(segments);
      const float a1 = 2.f * mathf::Pi * float(s + 1) / float(segments);
      const float am = (a0 + a1) * 0.5f;
      auto side = [&](float a) { return glm::normalize(Vector3(std::cos(a), slope, std::sin(a))); };
      // The tip has no single normal, so each side gets its own tip vertex, with the normal of its
      // middle angle. Rim normals agree between neighbouring sides, which keeps the shading smooth
      // there.
      const std::uint32_t tip = b.Vertex({0.f, h, 0.f}, side(am), {0.5f, 1.f});
      const std::uint32_t v0 = b.Vertex({std::cos(a0) * radius, -h, std::sin(a0) * radius}, side(a0), {float(s) / float(segments), 0.f});
      const std::uint32_t v1 = b.Vertex({std::cos(a1) * radius, -h, std::sin(a1) * radius}, side(a1), {float(s + 1) / float(segments), 0.f});
      b.Tri(tip, v0, v1, side(am));
    }
    Disc(b, radius, -h, segments, false);
  });
}

std::shared_ptr<Mesh> Mesh::Plane(float width, float depth, int subdivisions) {
  subdivisions = std::max(1, subdivisions);
  return Primitive("Plane", [&](Builder& b) {
    Grid(b, subdivisions, subdivisions, [&](int i, int j, Vector3& p, Vector3& n) {
      n = vec::Up;
      // Centred on the origin: width 4 with 2 subdivisions puts columns at x = -2, 0 and 2. Row 0
      // lies at +depth / 2.
      p = {(float(j) / float(subdivisions) - 0.5f) * width, 0.f, (0.5f - float(i) / float(subdivisions)) * depth};
    });
  });
}

std::shared_ptr<Mesh> Mesh::Torus(float radius, float tubeRadius, int segments, int sides) {
  segments = std::max(3, segments);
  sides = std::max(3, sides);
  return Primitive("Torus", [&](Builder& b) {
    // Rows go around the tube and columns around the ring. `radius` reaches the tube's centre, so
    // radius 2 and tubeRadius 0.5 span 1.5 to 2.5 from the axis.
    Grid(b, sides, segments, [&](int i, int j, Vector3& p, Vector3& n) {
      const float u = 2.f * mathf::Pi * float(j) / float(segments);
      const float v = 2.f * mathf::Pi * float(i) / float(sides);
      const Vector3 ring{std::cos(u), 0.f, std::sin(u)};
      n = ring * std::cos(v) + vec::Up * std::sin(v);
      p = ring * radius + n * tubeRadius;
    });
  });
}

}  // namespace px
