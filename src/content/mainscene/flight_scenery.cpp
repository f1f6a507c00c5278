/*
 * Turns a level's list of hills into solid ground and furnishes it with water, trees, rings and
 * pads. Land::HeightAt is the one source of height: the mesh, the collider, the map picture and
 * the placing of objects go back to it, so they agree on where the ground is. LandOf comes first,
 * as the land and way builders need its result; BuildFlightLand then lays ground, lakes and
 * forest, and BuildFlightWay sets rings, pad and farm. Positions are local to the parent passed
 * in, and the map gets the same numbers unconverted.
 */
#include "flight_scenery.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "parts.h"
#include "px/content/models.h"
#include "px/kits/map.h"
#include "px/physics.h"
#include "px/render.h"

namespace px::content::mainscene {

namespace {

constexpr float kLandHalf = 500.f;  // the land covers -500..500 on both axes
constexpr float kCell = 10.f;
// The extra one closes the last cell: 1000 m in 10 m cells makes 100 cells, which need 101 samples
// a side.
constexpr int kSamples = int(2.f * kLandHalf / kCell) + 1;
// Level land lies on the ground plane itself: it is drawn only where it rises, and driven on
// as the ground there.
constexpr float kBase = 0.f;
constexpr float kRisen = 0.05f;

float Rise(const Hill& h, float x, float z) {
  // Distances are scaled by the half widths, so d is 1 on the rim of the oval whatever its
  // proportions; the floor of 1 keeps a zero size from dividing by zero.
  const float dx = (x - h.at.x) / std::max(h.size.x, 1.f), dz = (z - h.at.y) / std::max(h.size.y, 1.f);
  const float d = std::sqrt(dx * dx + dz * dz);
  if (d >= 1.f) return 0.f;
  // Held below 1 so that the slope keeps some width and the division by 1 - flat stays finite.
  const float flat = mathf::Clamp(h.flat, 0.f, 0.95f);
  if (d <= flat) return h.height;
  // t runs from 0 at the rim to 1 at the edge of the level top, and the curve is level at both
  // ends, so the hill joins without a crease. With flat 0.5, d = 0.75 gives t = 0.5 and half the
  // height.
  const float t = (1.f - d) / (1.f - flat);
  return h.height * t * t * (3.f - 2.f * t);
}

Color Mix(const Color& a, const Color& b, float t) { return mathf::Lerp(a, b, t); }

// Greener low down, darker up the slopes, bare rock where it is steep or high; `y` the height at
// (x, z), `step` how far off the slope is measured.
Color LandColor(const Land& land, float x, float z, float y, float step) {
  const Color meadow{0.45f, 0.7f, 0.32f, 1.f}, woods{0.3f, 0.52f, 0.25f, 1.f}, rock{0.56f, 0.52f, 0.44f, 1.f};
  const float dx = land.HeightAt(x + step, z) - y;
  const float dz = land.HeightAt(x, z + step) - y;
  // Rise over run: rock starts to show at a slope of 0.35 and covers fully at 0.85.
  const float steep = mathf::Clamp01((std::sqrt(dx * dx + dz * dz) / step - 0.35f) * 2.f);
  const Color col = Mix(meadow, woods, mathf::Clamp01(y / 40.f));
  // The stronger cause wins, so a level top at 75 m is still half rock.
  return Mix(col, rock, std::max(steep, mathf::Clamp01((y - 60.f) / 30.f)));
}

MeshRenderer* Draw(GameObject* go, MeshPtr mesh, const Color& color, bool glow = false) {
  auto* r = go->AddComponent<MeshRenderer>();
  r->mesh = std::move(mesh);
  if (glow) {
    r->material = Material::Create(color);
    r->material->unlit = true;
    r->castShadows = false;
  } else {
    r->material = Paint(color);
  }
  return r;
}

// The H painted on a pad, `size` metres tall.
void PaintH(Transform* pad, float size, float top, const Color& ink) {
  auto* h = GameObject::Create("H", pad);
  h->transform().SetLocalPosition({0.f, top, 0.f});
  for (float x : {-size * 0.3f, size * 0.3f})
    AddPart(&h->transform(), "Bar", Mesh::Box({size * 0.14f, 0.04f, size}), Paint(ink), {x, 0.f, 0.f});
  AddPart(&h->transform(), "Cross", Mesh::Box({size * 0.6f, 0.04f, size * 0.14f}), Paint(ink));
}

}  // namespace

float Land::HeightAt(float x, float z) const {
  float y = kBase;
  // Overlapping hills add up: two of 30 m with the same middle make 60 m.
  for (const Hill& h : hills) y += Rise(h, x, z);
  return y;
}

float Land::HighestBetween(const Vector2& a, const Vector2& b) const {
  // At least one step, so two equal points don't divide by zero. 12 m gives two steps, sampled at
  // 0, 6 and 12 m.
  const int steps = std::max(1, int(glm::length(b - a) / 5.f));
  float top = 0.f;
  for (int i = 0; i <= steps; ++i) {
    const Vector2 p = a + (b - a) * (float(i) / float(steps));
    top = std::max(top, HeightAt(p.x, p.y));
  }
  return top;
}

GameObject* BuildLand(Transform* parent, const Land& land) {
  auto* go = GameObject::Create("Land", parent);
  // The origin sits at the land's corner so that samples count up from 0; HeightAt wants
  // coordinates from the middle, hence the kLandHalf taken off below.
  go->transform().SetLocalPosition({-kLandHalf, 0.f, -kLandHalf});

  auto field = std::make_shared<HeightField>();
  field->columns = field->rows = kSamples;
  field->cellSize = kCell;
  field->heights.resize(std::size_t(kSamples) * std::size_t(kSamples));
  auto mesh = std::make_shared<Mesh>();
  mesh->name = "Land";
  for (int r = 0; r < kSamples; ++r)
    for (int c = 0; c < kSamples; ++c) {
      const float x = float(c) * kCell, z = float(r) * kCell;
      const float y = land.HeightAt(x - kLandHalf, z - kLandHalf);
      // Stored row by row in the same order as the vertices, so one index from v fits both.
      field->heights[std::size_t(r) * kSamples + std::size_t(c)] = y;
      mesh->positions.emplace_back(x, y, z);
      mesh->colors.push_back(LandColor(land, x - kLandHalf, z - kLandHalf, y, kCell));
    }
  for (int r = 0; r + 1 < kSamples; ++r)
    for (int c = 0; c + 1 < kSamples; ++c) {
      const auto v = [](int cc, int rr) { return std::uint32_t(rr * kSamples + cc); };
      const auto risen = [&](int cc, int rr) { return field->heights[v(cc, rr)] > kRisen; };
      // Skips drawing alone: the collider's field keeps the heights of these level cells too.
      if (!risen(c, r) && !risen(c + 1, r) && !risen(c, r + 1) && !risen(c + 1, r + 1)) continue;
      // Both triangles are wound so that their normals point up.
      mesh->indices.insert(mesh->indices.end(), {v(c, r), v(c, r + 1), v(c + 1, r), v(c + 1, r), v(c, r + 1), v(c + 1, r + 1)});
    }
  mesh->MakeFlat();  // the faceted look of the rest of the world
  mesh->MarkChanged();
  auto* renderer = go->AddComponent<MeshRenderer>();
  renderer->mesh = mesh;
  renderer->material = Paint(Color::White());
  renderer->castShadows = false;
  go->AddComponent<TerrainCollider>()->field = field;
  return go;
}

// The lambda copies the land, so it doesn't depend on the caller's object staying alive.
void SketchLand(MapSketch& map, const Land& land) {
  // Where the land rises, as its mesh colours it, and shaded towards the heights so that hills
  // read as hills from above.
  map.Shade({-kLandHalf, -kLandHalf}, {kLandHalf, kLandHalf}, [land](float x, float z) {
    const float y = land.HeightAt(x, z);
    if (y <= kRisen) return Color::Clear();
    Color c = LandColor(land, x, z, y, kCell);
    const float dim = 1.f - 0.35f * mathf::Clamp01(y / 100.f);
    // Opacity grows over the first 2 m of height, which softens the edge of a hill on the map.
    return Color{c.r * dim, c.g * dim, c.b * dim, mathf::Clamp01(y / 2.f)};
  });
}

GameObject* BuildLake(Transform* parent, const Vector3& center, const Vector2& size) {
  auto* go = GameObject::Create("Lake", parent);
  go->transform().SetLocalPosition(center + Vector3(0.f, 0.15f, 0.f));
  // The disc has radius 1, so half widths serve directly as its scale.
  go->transform().SetLocalScale({size.x, 1.f, size.y});
  Draw(go, Mesh::Cylinder(1.f, 0.1f, 48), {0.2f, 0.5f, 0.85f, 0.9f})->castShadows = false;
  return go;
}

GameObject* BuildFlightRing(Transform* parent, const Vector3& center, float yaw) {
  auto* ring = GameObject::Create("Ring", parent);
  ring->transform().SetLocalPosition(center);
  ring->transform().SetLocalEulerAngles({0.f, yaw, 0.f});
  // Callers gather pickups by this tag among the root's direct children, so the ring must hang
  // straight under the root.
  ring->SetTag("PickUp");
  // The hoop is tilted on a child of its own, leaving the trigger box upright in the ring's frame.
  auto* hoop = GameObject::Create("Hoop", &ring->transform());
  hoop->transform().SetLocalEulerAngles({90.f, 0.f, 0.f});  // standing up, to fly through
  Draw(hoop, Mesh::Torus(5.f, 0.45f, 32, 10), {1.f, 0.62f, 0.1f, 1.f}, true);
  auto* box = ring->AddComponent<BoxCollider>();
  box->isTrigger = true;
  box->size = {8.5f, 8.5f, 3.f};
  MarkOnTheWay(ring, MapIcon::Ring);
  return ring;
}

GameObject* BuildLandingPad(Transform* parent, const Vector3& at) {
  // The pad itself stays when the helicopter reaches it: only its trigger goes, as a ring does,
  // so the player sees where they came down while the level ends.
  auto* ground = GameObject::Create("LandingPadGround", parent);
  ground->transform().SetLocalPosition(at);
  Draw(ground, Mesh::Cylinder(7.f, 0.3f, 32), {0.98f, 0.85f, 0.2f, 1.f});
  // Slightly taller than the yellow disc, so it shows on top and leaves a yellow rim.
  AddPart(&ground->transform(), "Inner", Mesh::Cylinder(6.f, 0.32f, 32), Paint({0.3f, 0.3f, 0.33f, 1.f}));
  PaintH(&ground->transform(), 6.f, 0.18f, {0.98f, 0.85f, 0.2f, 1.f});
  // The end of the flight, told from the start's pad by a chequered flag as well as its colour.
  BuildFinishFlag(&ground->transform(), {7.6f, 0.f, 0.f}, 6.f);
  auto* pad = GameObject::Create("LandingPad", parent);
  pad->transform().SetLocalPosition(at);
  pad->SetTag("PickUp");
  auto* box = pad->AddComponent<BoxCollider>();
  box->isTrigger = true;
  box->size = {12.f, 5.f, 12.f};
  // Raised by half its height, so the trigger reaches from the pad's level to 5 m above it.
  box->center = {0.f, 2.5f, 0.f};
  MarkOnTheWay(pad, MapIcon::Pad);  // made after the rings: shown once they are flown
  return pad;
}

GameObject* BuildHelipad(Transform* parent, const Vector3& at, float yaw) {
  auto* pad = GameObject::Create("Helipad", parent);
  pad->transform().SetLocalPosition(at);
  pad->transform().SetLocalEulerAngles({0.f, yaw, 0.f});
  Draw(pad, Mesh::Cylinder(6.f, 0.3f, 32), {0.35f, 0.35f, 0.38f, 1.f});
  PaintH(&pad->transform(), 5.f, 0.16f, Color::White());
  return pad;
}

Land LandOf(const LevelRecord& r) {
  Land land;
  for (const LevelRecord::Hill& h : r.hills) land.hills.push_back({h.at, h.reach, h.height, h.flat});
  return land;
}

Vector3 OnLand(const Land& land, const Vector2& p, float above) { return {p.x, land.HeightAt(p.x, p.y) + above, p.y}; }

// X comes first in atan2 because yaw is measured from +Z: a way towards +X gives 90.
float YawFrom(const Vector2& from, const Vector2& to) { return std::atan2(to.x - from.x, to.y - from.y) * mathf::Rad2Deg; }

namespace {

constexpr float kClearance = 12.f;  // over the highest land between two rings

// A barn, a fenced yard and a few trees beside the landing pad, clear of the way in.
void BuildFarm(Transform* root, const Land& land, const Vector2& pad, float yawIn, MapSketch& map) {
  const float a = yawIn * mathf::Deg2Rad;
  // Unit vectors along the way in and to its right; at yaw 0 they are +Z and +X.
  const Vector2 ahead{std::sin(a), std::cos(a)}, side{ahead.y, -ahead.x};
  const Vector2 barn = pad + side * 24.f + ahead * 6.f;
  BuildBarn(root, OnLand(land, barn), yawIn - 90.f);
  map.Box(OnLand(land, barn), {8.f, 10.f}, yawIn - 90.f, kMapBarn);
  const Vector2 yard = pad - side * 26.f;
  // Listed in order round the yard, so joining each corner to the next, wrapping at the last,
  // closes the fence.
  const Vector2 corners[] = {yard + ahead * 12.f + side * 9.f, yard + ahead * 12.f - side * 9.f, yard - ahead * 12.f - side * 9.f,
                             yard - ahead * 12.f + side * 9.f};
  for (int i = 0; i < 4; ++i) {
    BuildFence(root, OnLand(land, corners[i]), OnLand(land, corners[(i + 1) % 4]));
    map.Line(OnLand(land, corners[i]), OnLand(land, corners[(i + 1) % 4]), 0.8f, kMapFence);
  }
  for (int i = 0; i < 8; ++i) {
    const float t = float(i) * 0.785f;
    const Vector2 p = pad + Vector2(std::cos(t), std::sin(t)) * (45.f + float(i % 3) * 8.f);
    // Drops trees more than 20 m short of the pad, measured along the approach.
    if (glm::dot(p - pad, ahead) < -20.f) continue;  // keep the way in open
    BuildTree(root, OnLand(land, p), 1.f + 0.2f * float(i % 3));
    map.Dot(OnLand(land, p), 2.5f, kMapTree);
  }
}

// Trees scattered over the land, fewer on the heights.
void Forest(Transform* root, const Land& land, const LevelRecord::Forest& forest, MapSketch& map) {
  std::uint32_t seed = forest.seed;
  for (int i = 0; i < forest.count; ++i) {
    // Unsigned arithmetic wraps, so a seed gives the same trees on each run; changing the
    // constants or the order of draws moves them.
    seed = seed * 1664525u + 1013904223u;
    const float x = float((seed >> 8) % 900u) - 450.f;
    seed = seed * 1664525u + 1013904223u;
    const float z = float((seed >> 8) % 900u) - 450.f;
    const float y = land.HeightAt(x, z);
    // Skipped spots aren't replaced, so the count is an upper limit.
    if (y > 70.f) continue;
    BuildTree(root, {x, y, z}, 1.1f + float(i % 4) * 0.25f);
    map.Dot({x, y, z}, 2.5f, kMapTree);
  }
}

}  // namespace

void BuildFlightLand(Transform* root, const LevelRecord& r, const Land& land, MapSketch& map) {
  BuildLand(root, land);
  SketchLand(map, land);
  for (const LevelRecord::Lake& lake : r.lakes) {
    BuildLake(root, OnLand(land, lake.at), lake.size * 0.5f);
    map.Oval(OnLand(land, lake.at), lake.size * 0.5f, 0.f, kMapWater);
  }
  if (r.forest) Forest(root, land, *r.forest, map);
}

GameObject* BuildFlightWay(Transform* root, const LevelRecord& r, const Land& land, const Vector2& from, MapSketch& map) {
  const Vector2 pad = r.landingPad->at;
  // Holds start, rings, then pad, so ring i is way[i + 1] and way[i + 2] exists even for the last
  // ring.
  std::vector<Vector2> way{from};
  for (const LevelRecord::FlightRing& ring : r.rings) way.push_back(ring.at);
  way.push_back(pad);
  for (std::size_t i = 0; i < r.rings.size(); ++i) {
    const Vector2 at = way[i + 1];
    float y = land.HeightAt(at.x, at.y) + r.rings[i].above;
    y = std::max(y, land.HighestBetween(way[i], at) + kClearance);
    // With the line above, both ends of a leg between two rings stand at least kClearance over its
    // highest sampled land. A ring set at 25 m beside a 30 m leg is lifted to 42.
    y = std::max(y, land.HighestBetween(at, way[i + 2]) + kClearance);
    BuildFlightRing(root, {at.x, y, at.y}, YawFrom(way[i], at));
    map.Include({at.x, 0.f, at.y});
  }
  GameObject* landing = BuildLandingPad(root, OnLand(land, pad));
  map.Dot(OnLand(land, pad), 7.f, kMapPad);
  map.Include(OnLand(land, pad));
  // The last stop before the pad is the final ring, or the start when there are no rings.
  if (r.landingPad->farm) BuildFarm(root, land, pad, YawFrom(way[way.size() - 2], pad), map);
  return landing;
}

}  // namespace px::content::mainscene
