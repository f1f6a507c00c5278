// Scenery pieces a level record may ask for beyond the shared models: bridges and props (hay
// bales, rocks, crates, houses), and the distance rule that keeps trees off the roads.
#include <algorithm>
#include <cmath>

#include "px/content/models.h"
#include "px/physics.h"
#include "road_parts.h"

namespace px::content::mainscene {

// Measures distances on the ground and assembles scenery from AddPart pieces under the caller's
// parent, keeping no state between calls. Trails and bridges begin at `from`, turn their local z
// towards `to` and run along it; height is dropped from the direction, so both stay level at the
// height of `from`. Props stand at one point with a yaw, and their collider sits on the root, so
// it turns with them.
float DistanceToSegment(const Vector3& p, const Vector3& a, const Vector3& b) {
  const Vector2 q(p.x, p.z), u(a.x, a.z), v(b.x, b.z);
  const Vector2 d = v - u;
  const float len2 = glm::dot(d, d);
  // Clamping keeps the nearest point on the segment: with a (0,0), b (10,0) and p (13,4), 130/100
  // becomes 1 and the distance is 5. When a equals b, t stays 0, which avoids dividing by zero and
  // measures to a.
  const float t = len2 > 0.f ? std::clamp(glm::dot(q - u, d) / len2, 0.f, 1.f) : 0.f;
  return glm::length(q - (u + d * t));
}

GameObject* BuildTrail(Transform* parent, const Vector3& from, const Vector3& to, float width) {
  const Vector3 d = to - from;
  const float length = glm::length(Vector3(d.x, 0.f, d.z));
  GameObject* go = AddPart(parent, "Trail", Mesh::Box({width, 0.04f, length}), Paint(kTrailColor), from + Vector3(0.f, 0.02f, 0.f));
  go->transform().SetRotation(quat::LookRotation(Vector3(d.x, 0.f, d.z)));
  // The box is centred on its origin, so half a length along its own z brings the near end back to
  // `from`. This has to follow the rotation, which sets that axis.
  go->transform().Translate(Vector3(0.f, 0.f, length * 0.5f), Space::Self);
  go->GetComponent<MeshRenderer>()->castShadows = false;
  return go;
}

// How far in from the deck's edge a railing stands: half its solid thickness.
constexpr float kRailInset = 0.15f;

// A plank deck with rails over water; flat on the ground, so trucks drive over it as on a road.
GameObject* BuildBridge(Transform* parent, const Vector3& from, const Vector3& to, float width) {
  const Vector3 d = to - from;
  const float length = glm::length(Vector3(d.x, 0.f, d.z));
  auto* go = GameObject::Create("Bridge", parent);
  go->transform().SetPosition(from);
  go->transform().SetRotation(quat::LookRotation(Vector3(d.x, 0.f, d.z)));
  Transform* t = &go->transform();
  // The deck laid a metre at a time, its planks across the way.
  const int sections = std::max(1, int(std::lround(length)));
  for (int i = 0; i < sections; ++i)
    AddPiece(t, "Deck", "BridgeDeck", {0.f, 0.f, length * float(i) / float(sections)}, vec::Zero,
             {width, 1.f, length / float(sections)});
  // The stream under it, joining the water on either side (no hazard: the deck carries the road).
  GameObject* stream = AddPart(t, "Stream", Mesh::Plane(width + 2.5f, std::max(1.f, length - 4.f), 1), Paint({0.2f, 0.5f, 0.85f, 0.85f}),
                               {0.f, 0.03f, length * 0.5f});
  stream->GetComponent<MeshRenderer>()->castShadows = false;
  // Railings on both sides: posts at most 8 gaps apart and at least 2 m, a rail section over each gap.
  // They stand on the deck's edges and are solid: a truck pressed against one stays on the planks,
  // clear of the water that meets the deck's sides.
  const int gaps = std::clamp(int(length / 2.f), 1, 8);
  const float gap = length / float(gaps);
  for (float side : {-1.f, 1.f}) {
    const float x = side * (width * 0.5f - kRailInset);
    for (int i = 0; i <= gaps; ++i) {
      AddPiece(t, "Post", "BridgePost", {x, 0.f, gap * float(i)});
      if (i < gaps) AddPiece(t, "Rail", "BridgeRail", {x, 0.f, gap * float(i)}, vec::Zero, {1.f, 1.f, gap});
    }
    GameObject* guard = GameObject::Create(side < 0.f ? "LeftRailing" : "RightRailing", t);
    auto* box = guard->AddComponent<BoxCollider>();
    box->center = {x, 0.6f, length * 0.5f};
    box->size = {2.f * kRailInset, 1.2f, length};
  }
  return go;
}

GameObject* BuildProp(Transform* parent, const std::string& kind, const Vector3& at, float yaw) {
  auto* go = GameObject::Create(kind == "bale" ? "HayBale" : kind == "rock" ? "Rock" : kind == "crate" ? "Crate" : "House", parent);
  go->transform().SetPosition(at);
  go->transform().SetRotation(quat::Euler(0.f, yaw, 0.f));
  Transform* t = &go->transform();
  // The look from its model file; the body the truck and the animals meet, from here.
  Instantiate(kind == "bale" ? "PropHayBale" : kind == "rock" ? "PropRock" : kind == "crate" ? "PropCrate" : "PropHouse", t,
              "Model", nullptr);
  auto* box = go->AddComponent<BoxCollider>();
  if (kind == "bale") {
    box->center = {0.f, 0.8f, 0.f};
    box->size = {1.4f, 1.6f, 1.6f};
  } else if (kind == "rock") {
    box->center = {0.f, 0.6f, 0.f};
    box->size = {2.f, 1.2f, 2.f};
  } else if (kind == "crate") {
    box->center = {0.f, 0.6f, 0.f};
    box->size = {1.2f, 1.2f, 1.2f};
  } else {
    box->center = {0.f, 2.f, 0.f};
    box->size = {7.f, 4.f, 6.f};
  }
  return go;
}

}  // namespace px::content::mainscene
