// Plain models of the gameplay scene, made of procedural meshes.
#include "models.h"

#include "px/render.h"

namespace px::content::mainscene {

namespace {
// Each call makes a material of its own, so a caller can rename or alter the one on the returned
// renderer without touching another part of the same colour.
MeshRenderer* Add(GameObject* object, const MeshPtr& mesh, const Color& color) {
  auto* renderer = object->AddComponent<MeshRenderer>();
  renderer->mesh = mesh;
  renderer->material = Material::Create(color);
  return renderer;
}

// Position and angles are local to `parent`, so a part hung under another part moves and turns
// with it.
GameObject* Part(const char* name, GameObject* parent, const MeshPtr& mesh, const Color& color,
                 const Vector3& position, const Vector3& eulerDeg = vec::Zero) {
  GameObject* part = GameObject::Create(name, &parent->transform());
  part->transform().SetLocalPosition(position);
  part->transform().SetLocalEulerAngles(eulerDeg);
  Add(part, mesh, color);
  return part;
}

// The model hangs under its object by `lift`, so a model placed on a start point stands on it.
GameObject* Model(GameObject* owner, float lift) {
  // The lift cancels the depth of the lowest part: the truck's wheels sit at -1.05 with radius
  // 0.45, so a lift of 1.5 puts their underside at 0. Change a wheel or leg size and the lift must
  // follow.
  GameObject* model = GameObject::Create("Model", &owner->transform());
  model->transform().SetLocalPosition({0.f, lift, 0.f});
  return model;
}

const Color kTyre{0.12f, 0.12f, 0.13f, 1.f};
const Color kGlass{0.55f, 0.75f, 0.9f, 1.f};
const Color kDark{0.2f, 0.16f, 0.12f, 1.f};
}  // namespace

void DressTruck(GameObject* owner, const Color& paint) {
  GameObject* truck = Model(owner, 1.5f);
  // The box trailer is the body the shop paints: the first renderer of the truck.
  Add(truck, Mesh::Box({2.3f, 2.2f, 5.2f}), paint)->material->name = "TruckPaint";
  GameObject* cab = Part("Cab", truck, Mesh::Box({2.2f, 1.7f, 1.8f}), {0.9f, 0.9f, 0.88f, 1.f}, {0.f, -0.15f, 3.4f});
  // Placed in the cab's space: the cab's front face is at z 0.9, so the 0.05 thick pane centred at
  // 0.92 stands proud of it instead of being buried.
  Part("Windscreen", cab, Mesh::Box({1.9f, 0.7f, 0.05f}), kGlass, {0.f, 0.35f, 0.92f});
  // Two axles fall under the trailer, which spans z -2.6 to 2.6, and the third under the cab.
  const float z[] = {-1.6f, 1.1f, 3.5f};
  for (float wz : z)
    for (float wx : {-1.15f, 1.15f})
      Part("Wheel", truck, Mesh::Cylinder(0.45f, 0.35f), kTyre, {wx, -1.05f, wz}, {0.f, 0.f, 90.f});
}

void DressHelicopter(GameObject* owner) {
  GameObject* helicopter = Model(owner, 1.6f);
  Add(helicopter, Mesh::Sphere(1.4f), {0.95f, 0.75f, 0.15f, 1.f});
  Part("Tail", helicopter, Mesh::Box({0.4f, 0.4f, 4.f}), {0.95f, 0.75f, 0.15f, 1.f}, {0.f, 0.3f, -3.2f});
  Part("Rotor", helicopter, Mesh::Box({8.f, 0.08f, 0.35f}), kDark, {0.f, 1.6f, 0.f});
  Part("Canopy", helicopter, Mesh::Sphere(0.9f), kGlass, {0.f, 0.3f, 0.9f});
  for (float x : {-0.9f, 0.9f}) Part("Skid", helicopter, Mesh::Box({0.12f, 0.12f, 3.f}), kDark, {x, -1.5f, 0.f});
}

// The legs reach 0.85 + 0.5 = 1.35 below the body's centre, which is the lift, so the hooves touch
// the ground.
void DressHorse(GameObject* owner, const Color& coat) {
  GameObject* horse = Model(owner, 1.35f);
  Add(horse, Mesh::Box({0.7f, 0.8f, 1.9f}), coat);
  Part("Neck", horse, Mesh::Box({0.35f, 0.9f, 0.4f}), coat, {0.f, 0.6f, 0.95f}, {-30.f, 0.f, 0.f});
  Part("Head", horse, Mesh::Box({0.35f, 0.35f, 0.7f}), coat, {0.f, 1.05f, 1.3f});
  Part("Mane", horse, Mesh::Box({0.12f, 0.7f, 0.3f}), kDark, {0.f, 0.75f, 0.85f}, {-30.f, 0.f, 0.f});
  for (float x : {-0.25f, 0.25f})
    for (float z : {-0.75f, 0.75f}) Part("Leg", horse, Mesh::Box({0.16f, 1.f, 0.16f}), coat, {x, -0.85f, z});
  Part("Tail", horse, Mesh::Box({0.12f, 0.7f, 0.12f}), kDark, {0.f, -0.1f, -1.f}, {20.f, 0.f, 0.f});
}

void DressDog(GameObject* owner, const Color& coat) {
  GameObject* dog = Model(owner, 0.55f);
  Add(dog, Mesh::Box({0.35f, 0.35f, 0.8f}), coat);
  Part("Head", dog, Mesh::Box({0.3f, 0.3f, 0.35f}), coat, {0.f, 0.25f, 0.5f});
  // Scaled by 0.4, the ears land at x ±0.128, within the head's half width of 0.15.
  for (float x : {-0.32f, 0.32f}) Part("Ear", dog, Mesh::Box({0.06f, 0.16f, 0.1f}), kDark, {x * 0.4f, 0.45f, 0.48f});
  for (float x : {-0.12f, 0.12f})
    for (float z : {-0.3f, 0.3f}) Part("Leg", dog, Mesh::Box({0.1f, 0.4f, 0.1f}), coat, {x, -0.35f, z});
  Part("Tail", dog, Mesh::Box({0.06f, 0.06f, 0.35f}), coat, {0.f, 0.15f, -0.5f}, {-35.f, 0.f, 0.f});
}

void DressLevelGround(GameObject* level) {
  // Laid 1 cm below the road, since two surfaces at the same height would flicker through each
  // other.
  Part("Ground", level, Mesh::Plane(400.f, 400.f, 8), {0.42f, 0.7f, 0.3f, 1.f}, {0.f, -0.01f, 100.f});
  Part("Road", level, Mesh::Plane(10.f, 400.f), {0.45f, 0.45f, 0.47f, 1.f}, {6.f, 0.f, 160.f});
  // The paddock the animal starts from: a rail on three sides.
  const Color wood{0.55f, 0.36f, 0.2f, 1.f};
  // This rail spans x -16 to 8, meeting the side rails at its ends; they run from z -60 to -4,
  // where the paddock is open.
  Part("FenceBack", level, Mesh::Box({24.f, 0.15f, 0.15f}), wood, {-4.f, 0.9f, -60.f});
  Part("FenceLeft", level, Mesh::Box({0.15f, 0.15f, 56.f}), wood, {-16.f, 0.9f, -32.f});
  Part("FenceRight", level, Mesh::Box({0.15f, 0.15f, 56.f}), wood, {8.f, 0.9f, -32.f});
}

// The disc goes on the point itself, not on a child, so it shows and hides with the point.
void DressMarker(GameObject* point, const Color& color) {
  auto* disc = Add(point, Mesh::Cylinder(1.2f, 0.05f, 24), color);
  disc->castShadows = false;
  // Unlit, so the marker keeps its full colour whatever way the sun falls.
  disc->material->unlit = true;
}

// Creates a new sun at each call, so call it once per scene.
void BuildLight() {
  GameObject* sun = GameObject::Create("Sun");
  sun->transform().SetEulerAngles({50.f, -30.f, 0.f});
  sun->AddComponent<Light>();
}

// Only red, green and blue are taken from the two colours; their alpha is ignored.
TexturePtr StripedPaint(const Color& base, const Color& stripe) {
  TexturePtr paint = Texture::Create(64, 64, PackRGBA(base.r, base.g, base.b));
  const std::uint32_t band = PackRGBA(stripe.r, stripe.g, stripe.b);
  // Bands are 8 rows high, the second of every three: rows 8-15, 32-39 and 56-63 take the stripe
  // colour.
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x)
      if ((y / 8) % 3 == 1) paint->SetPixel(x, y, band);
  paint->MarkChanged();
  return paint;
}

}  // namespace px::content::mainscene
