// The trucks and helicopters on sale: their figures and their low-poly models. Each model is
// one mesh for the body (coloured per vertex, cheap to draw) plus the parts that move: the ramp
// door, the wheels, the rotors.
#include "px/content/vehicles.h"

#include <glm/gtc/matrix_transform.hpp>

#include "px/content/models.h"
#include "px/render.h"

namespace px::content {
namespace {

// A truck's figures from its fractions: the first truck drives as the farm's old truck always has.
VehicleKind Truck(const char* key, const char* name, int price, int loadable, float power, float weight, float grip) {
  VehicleKind k{key, name, price, loadable, power, weight, grip};
  k.engineForce = 80000.f * power;
  k.massKg = 4400.f * weight;
  k.wheelFriction = 1.f + 2.f * grip;
  k.topSpeedKmh = 60.f + 75.f * power;
  return k;
}

VehicleKind Helicopter(const char* key, const char* name, int price, float power, float weight, float handling,
                       float topSpeed) {
  VehicleKind k{key, name, price, 1, power, weight, handling};
  k.massKg = 3000.f * weight;
  k.engineForce = k.massKg * 9.81f * (1.f + power);  // lift at full climb
  k.topSpeedKmh = topSpeed;
  return k;
}

// Builds one mesh from boxes and cylinders, each in its own colour.
class Shape {
 public:
  Shape& Box(const Vector3& size, const Vector3& at, const Color& c, const Vector3& euler = vec::Zero) {
    return Add(Mesh::Box(size), at, c, euler);
  }
  Shape& Cyl(float radius, float length, const Vector3& at, const Color& c, const Vector3& euler = vec::Zero,
             int segments = 12) {
    return Add(Mesh::Cylinder(radius, length, segments), at, c, euler);
  }
  Shape& Ball(float radius, const Vector3& at, const Vector3& scale, const Color& c) {
    auto m = Mesh::Sphere(radius, 14, 8);
    m->SetColor(c);
    mesh_->Append(*m, glm::translate(Matrix4(1.f), at) * glm::scale(Matrix4(1.f), scale));
    return *this;
  }
  GameObject* Into(Transform* parent, const char* name) {
    mesh_->MarkChanged();
    return AddPart(parent, name, mesh_, Paint(Color::White()));
  }

 private:
  Shape& Add(const MeshPtr& m, const Vector3& at, const Color& c, const Vector3& euler) {
    m->SetColor(c);
    mesh_->Append(*m, glm::translate(Matrix4(1.f), at) * glm::mat4_cast(quat::Euler(euler)));
    return *this;
  }
  MeshPtr mesh_ = std::make_shared<Mesh>();
};

Transform* Pivot(Transform* parent, const char* name, const Vector3& at) {
  auto* go = GameObject::Create(name, parent);
  go->transform().SetLocalPosition(at);
  return &go->transform();
}

const Color kDark{0.12f, 0.12f, 0.13f, 1.f};
const Color kChrome{0.82f, 0.84f, 0.86f, 1.f};
const Color kGlass{0.5f, 0.72f, 0.9f, 1.f};
const Color kWood{0.62f, 0.45f, 0.28f, 1.f};
const Color kLamp{1.f, 0.95f, 0.7f, 1.f};
const Color kRed{0.9f, 0.15f, 0.1f, 1.f};

// What every truck shares: the chassis, the cargo floor, the ramp door and the wheels.
void Chassis(Shape& body, Transform* root, const Color& doorColor, bool dualRear) {
  body.Box({2.2f, 0.35f, 8.2f}, {0.f, 0.75f, 0.f}, kDark);
  body.Box({2.5f, 0.2f, 5.4f}, {0.f, 1.05f, -1.1f}, kWood);
  body.Box({0.5f, 0.12f, 0.12f}, {0.9f, 0.9f, -4.1f}, kRed);  // tail lamps
  body.Box({0.5f, 0.12f, 0.12f}, {-0.9f, 0.9f, -4.1f}, kRed);
  Transform* door = Pivot(root, "Door", {0.f, 1.1f, -3.8f});
  Shape ramp;
  ramp.Box({2.3f, 2.1f, 0.12f}, {0.f, 1.05f, 0.f}, doorColor);
  for (int i = 0; i < 4; ++i) ramp.Box({2.2f, 0.06f, 0.06f}, {0.f, 0.3f + 0.5f * float(i), -0.08f}, kDark);
  ramp.Into(door, "Ramp");
  const char* names[] = {"WheelFL", "WheelFR", "WheelBL", "WheelBR"};
  const Vector3 at[] = {{1.15f, 0.6f, 2.9f}, {-1.15f, 0.6f, 2.9f}, {1.15f, 0.6f, -2.6f}, {-1.15f, 0.6f, -2.6f}};
  for (int i = 0; i < 4; ++i) {
    Transform* w = Pivot(root, names[i], at[i]);
    Shape wheel;
    wheel.Cyl(0.6f, 0.45f, vec::Zero, kDark, {0.f, 0.f, 90.f}, 14).Cyl(0.3f, 0.47f, vec::Zero, kChrome, {0.f, 0.f, 90.f}, 8);
    // Twin tyres on the heavy rear axle, just inside the outer ones.
    if (dualRear && i >= 2) wheel.Cyl(0.6f, 0.4f, {at[i].x > 0.f ? -0.45f : 0.45f, 0.f, 0.f}, kDark, {0.f, 0.f, 90.f}, 14);
    wheel.Into(w, "Tyre");
  }
}

// Closed cargo box walls from the cab back to the door, `height` above the floor.
void CargoWalls(Shape& body, const Color& walls, const Color& roof, float height) {
  const float y = 1.15f + height * 0.5f;
  body.Box({0.12f, height, 5.4f}, {1.2f, y, -1.1f}, walls);
  body.Box({0.12f, height, 5.4f}, {-1.2f, y, -1.1f}, walls);
  body.Box({2.5f, height, 0.12f}, {0.f, y, 1.6f}, walls);
  body.Box({2.5f, 0.1f, 5.4f}, {0.f, 1.15f + height, -1.1f}, roof);
}

void FarmHauler(Shape& b) {
  const Color paint{0.85f, 0.2f, 0.16f, 1.f};
  b.Box({2.4f, 2.1f, 2.2f}, {0.f, 1.75f, 2.95f}, paint);
  b.Box({2.1f, 0.8f, 0.05f}, {0.f, 2.25f, 4.06f}, kGlass);
  b.Box({2.5f, 0.3f, 0.2f}, {0.f, 0.8f, 4.1f}, kChrome);
  b.Box({0.35f, 0.2f, 0.05f}, {0.8f, 1.3f, 4.07f}, kLamp).Box({0.35f, 0.2f, 0.05f}, {-0.8f, 1.3f, 4.07f}, kLamp);
  CargoWalls(b, paint, {0.95f, 0.95f, 0.92f, 1.f}, 2.2f);
}

void MeadowVan(Shape& b) {
  const Color blue{0.2f, 0.42f, 0.82f, 1.f}, white{0.95f, 0.96f, 0.97f, 1.f};
  // A rounded nose: the cab's front leans back under a sloping windscreen.
  b.Box({2.4f, 1.3f, 2.3f}, {0.f, 1.45f, 2.9f}, blue);
  b.Box({2.4f, 1.1f, 1.6f}, {0.f, 2.6f, 2.55f}, blue);
  b.Box({2.2f, 1.0f, 0.06f}, {0.f, 2.5f, 3.55f}, kGlass, {-32.f, 0.f, 0.f});
  b.Box({2.45f, 0.25f, 0.3f}, {0.f, 0.85f, 4.05f}, white);
  b.Box({0.5f, 0.25f, 0.05f}, {0.75f, 1.35f, 4.06f}, kLamp).Box({0.5f, 0.25f, 0.05f}, {-0.75f, 1.35f, 4.06f}, kLamp);
  // A tall closed box, white with a blue band and small windows for the animals.
  CargoWalls(b, white, white, 2.45f);
  b.Box({0.14f, 0.35f, 5.4f}, {1.21f, 1.7f, -1.1f}, blue).Box({0.14f, 0.35f, 5.4f}, {-1.21f, 1.7f, -1.1f}, blue);
  for (float z : {-2.8f, -1.1f, 0.6f}) {
    b.Box({0.15f, 0.5f, 0.9f}, {1.21f, 2.9f, z}, kGlass);
    b.Box({0.15f, 0.5f, 0.9f}, {-1.21f, 2.9f, z}, kGlass);
  }
  b.Box({0.9f, 0.25f, 0.9f}, {0.f, 3.75f, -1.1f}, blue);  // roof vent
}

void LongNose(Shape& b) {
  const Color green{0.16f, 0.52f, 0.3f, 1.f}, cream{0.96f, 0.92f, 0.8f, 1.f};
  // The cab sits back; the engine lives under a long bonnet in front.
  b.Box({2.3f, 2.0f, 1.4f}, {0.f, 2.0f, 2.35f}, green);
  b.Box({2.0f, 0.7f, 0.05f}, {0.f, 2.45f, 3.06f}, kGlass);
  b.Box({2.0f, 1.0f, 1.1f}, {0.f, 1.45f, 3.6f}, green);
  b.Box({1.7f, 0.8f, 0.08f}, {0.f, 1.4f, 4.17f}, kChrome);  // grille
  for (float x : {0.8f, -0.8f}) {
    b.Cyl(0.22f, 0.12f, {x, 1.55f, 4.2f}, kLamp, {90.f, 0.f, 0.f});
    b.Box({0.5f, 0.5f, 1.4f}, {x * 1.35f, 1.1f, 3.5f}, kDark);  // mudguards
  }
  b.Box({2.4f, 0.25f, 0.25f}, {0.f, 0.85f, 4.25f}, kChrome);
  for (float x : {1.05f, -1.05f}) b.Cyl(0.1f, 2.0f, {x, 3.1f, 1.75f}, kChrome);  // exhaust stacks
  // An open box of wooden rails on posts.
  for (float x : {1.2f, -1.2f})
    for (float z : {-3.7f, -2.4f, -1.1f, 0.2f, 1.5f}) b.Box({0.14f, 2.2f, 0.14f}, {x, 2.25f, z}, cream);
  for (float y : {1.6f, 2.3f, 3.0f}) {
    b.Box({0.1f, 0.22f, 5.4f}, {1.22f, y, -1.1f}, kWood);
    b.Box({0.1f, 0.22f, 5.4f}, {-1.22f, y, -1.1f}, kWood);
  }
  b.Box({2.5f, 2.2f, 0.14f}, {0.f, 2.25f, 1.6f}, cream);
  b.Box({2.5f, 0.12f, 5.4f}, {0.f, 3.4f, -1.1f}, {0.3f, 0.5f, 0.35f, 1.f});  // canvas top
}

void StockLiner(Shape& b) {
  const Color orange{0.98f, 0.55f, 0.1f, 1.f}, silver{0.78f, 0.8f, 0.83f, 1.f};
  // A tall flat-fronted cab with a wind deflector over it.
  b.Box({2.45f, 2.4f, 2.1f}, {0.f, 1.95f, 3.0f}, orange);
  b.Box({2.2f, 0.9f, 0.05f}, {0.f, 2.5f, 4.06f}, kGlass);
  b.Box({2.4f, 0.6f, 1.2f}, {0.f, 3.45f, 2.7f}, orange, {12.f, 0.f, 0.f});
  b.Box({2.5f, 0.35f, 0.2f}, {0.f, 0.85f, 4.1f}, kDark);
  b.Box({2.2f, 0.12f, 0.05f}, {0.f, 1.3f, 4.07f}, kLamp);
  // An aluminium livestock box: bars with air slots between them.
  for (int i = 0; i < 6; ++i) {
    const float y = 1.35f + 0.38f * float(i);
    b.Box({0.12f, 0.26f, 5.4f}, {1.2f, y, -1.1f}, silver);
    b.Box({0.12f, 0.26f, 5.4f}, {-1.2f, y, -1.1f}, silver);
  }
  b.Box({0.08f, 2.3f, 5.3f}, {1.12f, 2.3f, -1.1f}, kDark).Box({0.08f, 2.3f, 5.3f}, {-1.12f, 2.3f, -1.1f}, kDark);
  b.Box({2.5f, 2.3f, 0.12f}, {0.f, 2.3f, 1.6f}, silver);
  b.Box({2.5f, 0.12f, 5.4f}, {0.f, 3.5f, -1.1f}, silver);
  b.Box({0.14f, 0.2f, 5.4f}, {1.22f, 1.25f, -1.1f}, orange).Box({0.14f, 0.2f, 5.4f}, {-1.22f, 1.25f, -1.1f}, orange);
}

void HighlandRig(Shape& b) {
  const Color plum{0.3f, 0.12f, 0.32f, 1.f}, gold{0.95f, 0.75f, 0.2f, 1.f}, black{0.08f, 0.08f, 0.09f, 1.f};
  // A big cab with a sleeper on top, twin chrome stacks, a light bar and a bull bar.
  b.Box({2.5f, 2.3f, 2.3f}, {0.f, 1.9f, 2.95f}, plum);
  b.Box({2.5f, 0.8f, 1.5f}, {0.f, 3.45f, 2.5f}, plum);
  b.Box({2.2f, 0.85f, 0.05f}, {0.f, 2.4f, 4.11f}, kGlass);
  b.Box({2.3f, 0.15f, 0.2f}, {0.f, 3.95f, 3.2f}, black);
  for (int i = 0; i < 5; ++i) b.Box({0.25f, 0.15f, 0.1f}, {-0.8f + 0.4f * float(i), 3.98f, 3.32f}, kLamp);
  for (float x : {1.3f, -1.3f}) b.Cyl(0.13f, 3.0f, {x, 2.9f, 1.95f}, kChrome);
  b.Box({2.6f, 0.15f, 0.15f}, {0.f, 1.05f, 4.35f}, kChrome).Box({2.6f, 0.15f, 0.15f}, {0.f, 1.5f, 4.35f}, kChrome);
  for (float x : {0.9f, -0.9f}) b.Box({0.12f, 0.7f, 0.12f}, {x, 1.25f, 4.3f}, kChrome);
  // A long black box with a gold band, mud flaps behind the wheels.
  CargoWalls(b, black, plum, 2.3f);
  b.Box({0.14f, 0.25f, 5.4f}, {1.21f, 2.0f, -1.1f}, gold).Box({0.14f, 0.25f, 5.4f}, {-1.21f, 2.0f, -1.1f}, gold);
  b.Box({0.14f, 0.08f, 5.4f}, {1.21f, 2.25f, -1.1f}, gold).Box({0.14f, 0.08f, 5.4f}, {-1.21f, 2.25f, -1.1f}, gold);
  for (float x : {1.15f, -1.15f}) b.Box({0.6f, 0.7f, 0.05f}, {x, 0.6f, -3.3f}, black);
}

// The helicopters: a body mesh plus spinning rotors.
void Rotors(Transform* root, float mastHeight, float bladeLength, int blades, const Vector3& tailAt, const Color& c) {
  auto* rotor = GameObject::Create("Rotor", root);
  rotor->transform().SetLocalPosition({0.f, mastHeight, 0.f});
  Shape r;
  for (int i = 0; i < blades; ++i) r.Box({0.3f, 0.05f, bladeLength}, vec::Zero, c, {0.f, 180.f * float(i) / float(blades), 0.f});
  r.Cyl(0.25f, 0.3f, vec::Zero, kDark);
  r.Into(&rotor->transform(), "Blades");
  rotor->AddComponent<Spinner>()->degreesPerSecond = 900.f;
  auto* tail = GameObject::Create("TailRotor", root);
  tail->transform().SetLocalPosition(tailAt);
  Shape t;
  t.Box({0.05f, 1.4f, 0.15f}, vec::Zero, c).Box({0.05f, 0.15f, 1.4f}, vec::Zero, c);
  t.Into(&tail->transform(), "Blades");
  auto* spin = tail->AddComponent<Spinner>();
  spin->axis = vec::Right;
  spin->degreesPerSecond = 1400.f;
}

void Skids(Shape& b, float halfWidth, float length) {
  for (float x : {halfWidth, -halfWidth}) {
    b.Box({0.1f, 0.1f, length}, {x, 0.2f, 0.f}, kDark);
    for (float z : {length * 0.3f, -length * 0.3f})
      b.Box({0.08f, 0.7f, 0.08f}, {x * 0.88f, 0.55f, z}, kDark, {0.f, 0.f, x > 0.f ? -15.f : 15.f});
  }
}

void CropDuster(Shape& b, Transform* root) {
  const Color yellow{0.95f, 0.75f, 0.15f, 1.f};
  b.Ball(1.f, {0.f, 1.6f, 0.f}, {1.3f, 1.1f, 2.f}, yellow);
  b.Ball(0.8f, {0.f, 1.9f, 1.05f}, {1.2f, 0.9f, 1.f}, kGlass);
  b.Box({0.35f, 0.35f, 4.f}, {0.f, 1.9f, -3.2f}, yellow);
  b.Box({0.1f, 1.f, 0.6f}, {0.f, 2.4f, -5.1f}, yellow);
  // Spray bars under the belly.
  b.Box({4.f, 0.08f, 0.08f}, {0.f, 0.75f, 0.6f}, kDark);
  Skids(b, 0.8f, 3.f);
  Rotors(root, 2.85f, 8.f, 2, {0.2f, 2.4f, -5.2f}, kDark);
}

void Ranger(Shape& b, Transform* root) {
  const Color red{0.82f, 0.14f, 0.14f, 1.f}, white{0.96f, 0.96f, 0.96f, 1.f};
  // A long slim body with a white band and a swept fin.
  b.Box({1.5f, 1.5f, 3.6f}, {0.f, 1.55f, 0.f}, red);
  b.Box({1.3f, 1.0f, 1.2f}, {0.f, 1.5f, 2.2f}, red, {-14.f, 0.f, 0.f});
  b.Box({1.35f, 0.7f, 1.0f}, {0.f, 1.95f, 2.0f}, kGlass, {-20.f, 0.f, 0.f});
  b.Box({1.55f, 0.3f, 3.62f}, {0.f, 1.25f, 0.f}, white);
  b.Box({0.9f, 0.5f, 1.6f}, {0.f, 2.5f, -0.2f}, white);  // engine housing
  b.Box({0.4f, 0.5f, 4.2f}, {0.f, 1.8f, -3.6f}, red);
  b.Box({0.1f, 1.3f, 0.8f}, {0.f, 2.5f, -5.5f}, white, {-25.f, 0.f, 0.f});
  b.Box({1.6f, 0.08f, 0.5f}, {0.f, 1.9f, -4.9f}, white);
  Skids(b, 0.85f, 3.4f);
  Rotors(root, 2.95f, 9.f, 4, {0.25f, 2.6f, -5.7f}, {0.2f, 0.2f, 0.22f, 1.f});
}

void CargoLifter(Shape& b, Transform* root) {
  const Color olive{0.36f, 0.42f, 0.2f, 1.f}, sand{0.72f, 0.66f, 0.45f, 1.f};
  // A heavy boxy hauler on wheels, with a cargo hook under it.
  b.Box({2.2f, 2.0f, 5.f}, {0.f, 1.9f, 0.f}, olive);
  b.Box({2.0f, 1.3f, 1.4f}, {0.f, 1.6f, 3.0f}, olive);
  b.Box({1.9f, 0.8f, 0.06f}, {0.f, 2.1f, 3.65f}, kGlass, {-18.f, 0.f, 0.f});
  b.Box({2.25f, 0.4f, 4.f}, {0.f, 1.4f, -0.3f}, sand);
  b.Box({1.2f, 0.7f, 2.4f}, {0.f, 3.2f, 0.f}, sand);
  b.Box({0.7f, 0.9f, 4.5f}, {0.f, 2.4f, -4.5f}, olive);
  b.Box({0.12f, 1.8f, 1.2f}, {0.f, 3.3f, -6.6f}, olive);
  for (float z : {2.2f, -1.6f})
    for (float x : {1.1f, -1.1f}) b.Cyl(0.45f, 0.3f, {x, 0.45f, z}, kDark, {0.f, 0.f, 90.f});
  b.Cyl(0.05f, 0.8f, {0.f, 0.6f, 0.f}, kChrome).Box({0.3f, 0.2f, 0.1f}, {0.f, 0.2f, 0.f}, kChrome);
  Rotors(root, 3.75f, 11.f, 3, {0.4f, 3.6f, -6.6f}, kDark);
}

void Scout(Shape& b, Transform* root) {
  const Color blue{0.15f, 0.55f, 0.9f, 1.f};
  // A glass bubble on an open frame, with a lattice tail.
  b.Ball(0.9f, {0.f, 1.55f, 0.5f}, {1.f, 1.f, 1.15f}, kGlass);
  b.Box({1.3f, 0.6f, 1.6f}, {0.f, 0.95f, 0.2f}, blue);
  b.Box({0.8f, 0.8f, 1.1f}, {0.f, 1.6f, -0.9f}, blue);
  for (float x : {0.18f, -0.18f}) b.Box({0.06f, 0.06f, 4.f}, {x, 1.6f, -3.2f}, blue);
  for (int i = 0; i < 6; ++i) b.Box({0.4f, 0.05f, 0.05f}, {0.f, 1.6f, -1.6f - 0.6f * float(i)}, kDark, {0.f, 0.f, 45.f});
  b.Box({0.08f, 0.9f, 0.5f}, {0.f, 1.9f, -5.1f}, blue);
  b.Box({1.0f, 0.06f, 0.35f}, {0.f, 1.6f, -4.9f}, blue);
  Skids(b, 0.75f, 2.6f);
  Rotors(root, 2.6f, 7.f, 2, {0.15f, 1.9f, -5.25f}, {0.9f, 0.9f, 0.92f, 1.f});
}

}  // namespace

const std::vector<VehicleKind>& Trucks() {
  // The fractions are the figures the showroom's bars fill to.
  static const std::vector<VehicleKind> trucks{
      Truck("TruckFarmHauler", "Farm Hauler", 0, 1, 0.2f, 0.5f, 0.3f),
      Truck("TruckMeadowVan", "Meadow Van", 1500, 1, 0.3f, 0.6f, 0.4f),
      Truck("TruckLongNose", "Long Nose", 3500, 2, 0.4f, 0.7f, 0.6f),
      Truck("TruckStockLiner", "Stock Liner", 6000, 2, 0.6f, 0.8f, 0.7f),
      Truck("TruckHighlandRig", "Highland Rig", 9000, 3, 0.8f, 0.9f, 0.75f),
  };
  return trucks;
}

const std::vector<VehicleKind>& Helicopters() {
  static const std::vector<VehicleKind> helicopters{
      Helicopter("HeliCropDuster", "Crop Duster", 0, 0.3f, 0.4f, 0.5f, 120.f),
      Helicopter("HeliRanger", "Ranger", 2500, 0.5f, 0.5f, 0.6f, 150.f),
      Helicopter("HeliCargoLifter", "Cargo Lifter", 5000, 0.9f, 0.9f, 0.3f, 130.f),
      Helicopter("HeliScout", "Scout", 8000, 0.7f, 0.3f, 0.9f, 180.f),
  };
  return helicopters;
}

int TruckIndexIn(int index) { return index >= 0 && index < int(Trucks().size()) ? index : 0; }
int HelicopterIndexIn(int index) { return index >= 0 && index < int(Helicopters().size()) ? index : 0; }
const VehicleKind& TruckAt(int index) { return Trucks()[std::size_t(TruckIndexIn(index))]; }
const VehicleKind& HelicopterAt(int index) { return Helicopters()[std::size_t(HelicopterIndexIn(index))]; }

GameObject* BuildTruckOfKind(Transform* parent, int kind) {
  auto* root = GameObject::Create("TruckModel", parent);
  Shape body;
  kind = TruckIndexIn(kind);
  switch (kind) {
    case 0: FarmHauler(body); break;
    case 1: MeadowVan(body); break;
    case 2: LongNose(body); break;
    case 3: StockLiner(body); break;
    default: HighlandRig(body); break;
  }
  const Color doors[] = {kWood, {0.95f, 0.96f, 0.97f, 1.f}, {0.96f, 0.92f, 0.8f, 1.f}, {0.78f, 0.8f, 0.83f, 1.f},
                         {0.08f, 0.08f, 0.09f, 1.f}};
  Chassis(body, &root->transform(), doors[kind], kind == 4);
  body.Into(&root->transform(), "Body");
  return root;
}

GameObject* BuildHelicopterOfKind(Transform* parent, int kind) {
  auto* root = GameObject::Create("HelicopterModel", parent);
  Shape body;
  switch (HelicopterIndexIn(kind)) {
    case 0: CropDuster(body, &root->transform()); break;
    case 1: Ranger(body, &root->transform()); break;
    case 2: CargoLifter(body, &root->transform()); break;
    default: Scout(body, &root->transform()); break;
  }
  body.Into(&root->transform(), "Body");
  return root;
}

void ApplyTruckFigures(CarController& car, const VehicleKind& kind) {
  car.engineForce = kind.engineForce;
  car.maxSpeedKmh = kind.topSpeedKmh;
  car.wheelFriction = kind.wheelFriction;
  car.bodyMass = kind.massKg;
}

}  // namespace px::content
