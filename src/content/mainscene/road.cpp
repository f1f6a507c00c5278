// The road of a level made real: animals and trucks with their bodies, models, animation and
// sounds; the truck's door, the boarding triggers and the place inside; the parking zone at the
// end of the course; and the scenery of the levels that are fully built (3 with the horse, 4 with
// the loaded truck, 7 with the dog).
#include <fmt/format.h>

#include "chosen_vehicle.h"
#include "door_ramp.h"
#include "level_play_parts.h"
#include "px/actors/mount_controller.h"
#include "px/actors/vehicle_controller.h"
#include "px/content/models.h"
#include "px/content/season.h"
#include "px/content/sounds.h"
#include "px/content/ui_build.h"
#include "px/kits/character.h"
#include "px/kits/vehicle.h"
#include "px/level/checkpoint.h"
#include "px/level/level_handler.h"
#include "px/physics.h"
#include "px/render.h"
#include "road_parts.h"

namespace px::content::mainscene {
namespace {

using T = GamePlay::LevelType;

// The parts of the scene made before this one may have given an object its component already.
template <class C>
C* Ensure(GameObject* go) {
  if (C* c = go->GetComponent<C>()) return c;
  return go->AddComponent<C>();
}

BoxCollider* Box(GameObject* go, const Vector3& center, const Vector3& size, bool trigger = false) {
  auto* box = go->AddComponent<BoxCollider>();
  box->center = center;
  box->size = size;
  box->isTrigger = trigger;
  return box;
}

GameObject* Child(GameObject* parent, const char* name, const Vector3& local) {
  auto* go = GameObject::Create(name, &parent->transform());
  go->transform().SetLocalPosition(local);
  return go;
}

GameObject* SpeedParticles(GameObject* animal, float height) {
  GameObject* go = Child(animal, "SpeedParticles", {0.f, height, -0.5f});
  go->transform().SetLocalEulerAngles({0.f, 180.f, 0.f});
  auto* ps = go->AddComponent<ParticleSystem>();
  ps->startColor = {1.f, 1.f, 1.f, 0.6f};
  ps->startSize = 0.35f;
  ps->startSpeed = 4.f;
  ps->startLifetime = 0.5f;
  ps->emissionRate = 40.f;
  ps->shapeAngle = 25.f;
  go->SetActive(false);
  return go;
}

// What makes an animal walk: its capsule, the motor that moves it and the input that steers it.
CharacterMotor* WalkingBody(GameObject* animal, float height, float radius, float stepOffset) {
  auto* cc = Ensure<CharacterController>(animal);
  cc->height = height;
  cc->radius = radius;
  cc->center = {0.f, height * 0.5f, 0.f};
  cc->stepOffset = stepOffset;
  auto* motor = Ensure<CharacterMotor>(animal);
  Ensure<CharacterInputController>(animal);
  return motor;
}

// What makes it the player's: its triggers, its framing for the follow camera, its own sounds.
void PlayerParts(GameObject* animal, const CharacterCamera::Framing& view, GameObject* rider, float volume) {
  animal->AddComponent<PlayerCollisionHandler>();
  auto* framing = animal->AddComponent<PlayerCameraController>();
  framing->targetHeight = view.targetHeight;
  framing->distance = view.distance;
  framing->maxDistance = view.maxDistance;
  framing->minDistance = view.minDistance;
  framing->jockyPlayer = rider;
  auto* source = animal->AddComponent<AudioSource>();
  source->playOnAwake = false;
  source->volume = volume;
}

void DressHorse(GameObject* horse, int index) {
  static const AnimalLook looks[] = {{{0.55f, 0.34f, 0.18f, 1.f}, {0.18f, 0.11f, 0.06f, 1.f}, {0.75f, 0.12f, 0.1f, 1.f}},
                                     {{0.93f, 0.91f, 0.86f, 1.f}, {0.55f, 0.52f, 0.48f, 1.f}, {0.15f, 0.35f, 0.75f, 1.f}},
                                     {{0.2f, 0.16f, 0.14f, 1.f}, {0.08f, 0.07f, 0.06f, 1.f}, {0.95f, 0.7f, 0.15f, 1.f}}};
  GameObject* model = BuildHorseModel(&horse->transform(), looks[index % 3], true);
  auto* motor = WalkingBody(horse, 2.5f, 0.55f, 0.45f);
  motor->jumpHeight = 1.8f;
  motor->maxBackwardsSpeed = 5.f;
  auto* anim = horse->AddComponent<Animator>();
  anim->controller = HorseController();
  Transform* seat = model->transform().Find("Body/Saddle/Rider");
  GameObject* rider = seat ? &seat->gameObject() : nullptr;
  Animator* riderAnim = nullptr;
  if (rider) {
    riderAnim = rider->AddComponent<Animator>();
    riderAnim->controller = RiderController();
  }
  auto* gait = horse->AddComponent<PlayerGaitrigAnimationC>();
  gait->animator = anim;
  gait->jockeyAnimator = riderAnim;
  auto* mount = horse->AddComponent<MountControllerC>();
  mount->useGaitrig = true;
  mount->Horse_gaitrigAnimator = anim;
  mount->Jockey_gaitrigAnimator = riderAnim;
  mount->speedParticles = SpeedParticles(horse, 1.2f);
  mount->walkingSound = sounds::Hooves();
  mount->mainModel = horse;
  PlayerParts(horse, {2.4f, 7.5f, 12.f, 3.f}, rider, 0.6f);
}

void DressDog(GameObject* dog, int index) {
  static const AnimalLook looks[] = {{{0.86f, 0.62f, 0.3f, 1.f}, {0.45f, 0.28f, 0.12f, 1.f}},
                                     {{0.2f, 0.2f, 0.22f, 1.f}, {0.95f, 0.95f, 0.95f, 1.f}}};
  BuildDogModel(&dog->transform(), looks[index % 2]);
  auto* motor = WalkingBody(dog, 1.f, 0.35f, 0.3f);
  motor->maxForwardSpeed = 7.5f;
  motor->maxSidewaysSpeed = 7.5f;
  motor->jumpHeight = 1.f;
  auto* anim = dog->AddComponent<Animator>();
  anim->controller = DogController();
  dog->AddComponent<PlayerGaitrigAnimationC>()->animator = anim;
  PlayerParts(dog, {1.1f, 5.f, 8.f, 2.f}, nullptr, 1.f);
}

void DressTruck(GameObject* truck, bool horseTruck, const ParkingUi& parking) {
  auto* body = Ensure<Rigidbody>(truck);
  body->angularDrag = 0.5f;
  if (!truck->GetComponent<BoxCollider>()) Box(truck, {0.f, 1.5f, 1.f}, {2.3f, 2.2f, 7.f});
  auto* car = Ensure<CarController>(truck);
  WearChosenTruck(truck);  // the shop's truck: its model, mass, power, grip and top speed
  car->wheels.clear();
  const char* names[] = {"WheelFL", "WheelFR", "WheelBL", "WheelBR"};
  const Vector3 at[] = {{1.15f, 0.9f, 2.9f}, {-1.15f, 0.9f, 2.9f}, {1.15f, 0.9f, -2.6f}, {-1.15f, 0.9f, -2.6f}};
  for (int i = 0; i < 4; ++i) {
    CarController::Wheel w;
    w.localPosition = at[i];
    w.steered = i < 2;
    w.driven = i >= 2;
    w.handbraked = i >= 2;
    if (Transform* visual = truck->transform().Find(std::string("TruckModel/") + names[i])) w.visual = &visual->gameObject();
    car->wheels.push_back(w);
  }
  car->wheelRadius = 0.6f;
  car->suspensionRest = 0.3f;
  car->brakeForce = 22000.f;
  auto* engine = truck->AddComponent<AudioSource>();
  engine->clip = sounds::Engine();
  engine->loop = true;
  engine->volume = 0.35f;

  // The door, and what the boarding rules need: the place inside, the passenger's seat and the
  // two triggers at the back.
  auto* door = truck->AddComponent<DoorRamp>();
  if (Transform* hinge = truck->transform().Find("TruckModel/Door")) door->hinge = &hinge->gameObject();
  door->openDeg = -78.f;  // the ramp falls backwards onto the road
  auto* creak = truck->AddComponent<AudioSource>();
  creak->clip = sounds::Door();
  creak->playOnAwake = false;
  door->sound = creak;
  auto* vc = truck->AddComponent<VehicleController>();
  vc->doorOpenEvent.AddPersistent(door, "Open");
  vc->doorEvent.AddPersistent(door, "Close");
  vc->InsideCol = Child(truck, "InsideCol", {0.f, 1.3f, -2.4f});
  vc->InsideCol->transform().SetLocalEulerAngles({0.f, 0.f, 0.f});
  // Hooves on the cargo floor, so that the passenger's head stays under the roof.
  vc->animalPos = Child(truck, "AnimalSeat", {0.f, 1.f, -1.6f});
  vc->Parking = parking.indicator;
  vc->Fill = parking.fill;
  GameObject* inside = Child(truck, "Inside", {0.f, 0.f, -3.2f});
  inside->SetTag("Inside");
  Box(inside, {0.f, 1.5f, 0.f}, {2.2f, 3.f, 6.2f}, true);
  if (horseTruck) {
    GameObject* gate = Child(truck, "TruckGate", {0.f, 0.f, -6.6f});
    gate->SetTag("TruckGate");
    Box(gate, {0.f, 1.2f, 0.f}, {2.6f, 2.4f, 0.5f}, true);
  }
}

void Scatter(Transform* root, const Vector3& center, float spread, int count, float keepClearX) {
  // A fixed pattern, so every run shows the same farm.
  for (int i = 0; i < count; ++i) {
    const float a = float(i) * 2.39996f;  // golden angle
    const float r = spread * std::sqrt((float(i) + 0.5f) / float(count));
    Vector3 p = center + Vector3(std::cos(a) * r, 0.f, std::sin(a) * r);
    if (std::abs(p.x - center.x) < keepClearX) p.x += (p.x < center.x ? -keepClearX : keepClearX);
    BuildTree(root, p, 0.8f + 0.5f * float((i * 7) % 5) / 4.f);
  }
}

void FenceWithCollider(Transform* root, const Vector3& a, const Vector3& b) {
  GameObject* fence = BuildFence(root, a, b);
  const float length = glm::length(b - a);
  Box(fence, {0.f, 0.65f, length * 0.5f}, {0.3f, 1.3f, length});
}

// The farm, the paddock, the road and its hazards of one fully built level.
void DressRoadLevel(GamePlay::Levels& level, bool paddock) {
  GameObject* root = level.levelObj.Get();
  Transform* at = &root->transform();
  const Transform& truckStart = level.vehicleStartPos->transform();
  const Vector3 start = truckStart.Position();
  const Vector3 ahead = truckStart.Forward();

  // The animal starts up the lane behind the truck, facing its back door.
  const Vector3 animalStart = start - ahead * 40.f;
  for (GameObject* p : {level.horsePos.Get(), level.dogPos.Get()}) {
    if (!p) continue;
    p->transform().SetPosition(animalStart);
    p->transform().SetRotation(truckStart.Rotation());
  }
  if (LevelHandler* course = root->GetComponentInChildren<LevelHandler>(true)) {
    // Boarding starts a few steps behind the ramp, facing into the truck.
    course->CarTrigger->transform().SetPosition(start - ahead * 9.f);
    course->CarTrigger->transform().SetRotation(truckStart.Rotation());
    // The parking zone past the last gate.
    Vector3 last = start;
    for (auto& gate : course->checkpoints)
      if (gate) last = gate->transform().Position();
    GameObject* end = GameObject::Create("ParkingZone", at);
    end->transform().SetPosition(Vector3(start.x, 0.f, last.z) + ahead * 35.f);
    end->transform().SetRotation(truckStart.Rotation());
    end->SetTag("end");
    Box(end, {0.f, 2.f, 0.f}, {7.f, 4.f, 11.f}, true);
    AddPart(&end->transform(), "Pad", Mesh::Box({7.f, 0.06f, 11.f}), Paint({0.98f, 0.85f, 0.2f, 1.f}), {0.f, 0.03f, 0.f});
    AddPart(&end->transform(), "PadInner", Mesh::Box({6.2f, 0.07f, 10.2f}), Paint({0.35f, 0.35f, 0.38f, 1.f}), {0.f, 0.04f, 0.f});
    BuildBarn(at, end->transform().Position() + Vector3(14.f, 0.f, 0.f), 90.f);
    // The road from the lane to the farm.
    BuildRoad(at, animalStart - ahead * 5.f, end->transform().Position() + ahead * 10.f, 9.f);
    // Ponds beside the road: drive into one and the truck is lost.
    const Vector3 side = truckStart.Right();
    for (int i = 0; i < 2; ++i) {
      const Vector3 c = start + ahead * (70.f + 80.f * float(i)) + side * (i % 2 ? -13.f : 13.f);
      BuildWaterPool(at, c, {10.f, 16.f});
      GameObject* water = GameObject::Create("Water", at);
      water->transform().SetPosition(c);
      water->SetTag("water");
      Box(water, {0.f, 0.5f, 0.f}, {10.f, 1.f, 16.f}, true);
    }
  }
  if (paddock) {
    // A fenced paddock around the animal's start, open towards the truck.
    const Vector3 c = animalStart;
    FenceWithCollider(at, c + Vector3(-10.f, 0.f, -10.f), c + Vector3(-3.f, 0.f, -10.f));
    FenceWithCollider(at, c + Vector3(3.f, 0.f, -10.f), c + Vector3(10.f, 0.f, -10.f));
    FenceWithCollider(at, c + Vector3(-10.f, 0.f, 12.f), c + Vector3(10.f, 0.f, 12.f));
    FenceWithCollider(at, c + Vector3(-10.f, 0.f, -10.f), c + Vector3(-10.f, 0.f, 12.f));
    FenceWithCollider(at, c + Vector3(10.f, 0.f, -10.f), c + Vector3(10.f, 0.f, 12.f));
    // Practice jumps inside the paddock, off the way to the truck.
    for (float x : {-6.f, 6.f}) {
      GameObject* bars = BuildJumpBars(at, 3.f);
      bars->transform().SetPosition(c + Vector3(x, 0.f, 4.f));
      bars->transform().SetRotation(quat::Euler(0.f, 90.f, 0.f));
      GameObject* rod = AddPart(&bars->transform(), "Rod", Mesh::Cylinder(0.08f, 3.f, 8), Paint({0.9f, 0.2f, 0.15f, 1.f}),
                                {0.f, 1.f, 0.f}, {0.f, 0.f, 90.f});
      rod->SetTag("Obstacle");
      Box(rod, vec::Zero, {0.2f, 3.f, 0.2f});
    }
  }
  Scatter(at, start + ahead * 60.f, 140.f, 70, 16.f);
}

}  // namespace

void DressPlayers(Parts& parts) {
  GamePlay& gp = *parts.gp;
  ParkingUi parking = BuildParkingUi();
  for (std::size_t i = 0; i < gp.horses.size(); ++i)
    if (GameObject* h = gp.horses[i].Get()) DressHorse(h, int(i));
  for (std::size_t i = 0; i < gp.dogs.size(); ++i)
    if (GameObject* d = gp.dogs[i].Get()) DressDog(d, int(i));
  for (std::size_t i = 0; i < parts.vehicles.size() && i < 2; ++i)
    if (GameObject* t = parts.vehicles[i].Get()) DressTruck(t, i == 0, parking);
  if (parts.vehicles.size() > 2)
    if (GameObject* heli = parts.vehicles[2].Get()) WearChosenHelicopter(heli);
}

void BuildWorld(Parts& parts) {
  // One ground under every level, and the sun.
  GameObject* ground = GameObject::Create("Ground");
  BuildGround(&ground->transform(), 1200.f, CurrentSeasonLook().ground);  // the season map's look
  Box(ground, {0.f, -0.5f, 0.f}, {1200.f, 1.f, 1200.f});
  GameObject* sun = GameObject::Create("Sun");
  sun->transform().SetEulerAngles({50.f, -35.f, 0.f});
  auto* light = sun->AddComponent<Light>();
  auto& look = RenderSettings::Current();
  look = RenderSettings{};
  ApplySeasonSky(look, *light);
  look.fogStartDistance = 90.f;
  look.fogEndDistance = 420.f;
  // The cameras of the level draw the world.
  for (GameObject* cam : {parts.gp->playerCam.Get(), parts.gp->vehicleCam.Get(), parts.gp->helicamera.Get(), parts.gp->SideCamera.Get()})
    if (cam && !cam->GetComponent<Camera>()) cam->AddComponent<Camera>()->farClipPlane = 600.f;
  // Slots 2, 3 and 6: levels 3, 4 and 7.
  for (int slot : {2, 3, 6})
    if (slot < int(parts.gp->levels.size())) DressRoadLevel(parts.gp->levels[std::size_t(slot)], slot != 3);
}

ParkingUi BuildParkingUi() {
  using namespace ui;
  GameObject* canvas = CanvasRoot("ParkingCanvas", 6);
  Image* panel = Panel(&canvas->transform(), "Parking", kTop, {0.f, -120.f}, {520.f, 110.f}, {0.12f, 0.12f, 0.15f, 0.75f});
  panel->raycastTarget = false;
  Label(&panel->transform(), "Caption", "PARKING - hold still", kTop, {0.f, -8.f}, {500.f, 44.f}, 30, palette::Cream,
        TextAnchor::MiddleCenter, true);
  Image* fill = Bar(&panel->transform(), "Bar", kBottom, {0.f, 12.f}, {460.f, 34.f}, palette::Go, 0.f);
  panel->gameObject().SetActive(false);
  return {&panel->gameObject(), fill};
}

}  // namespace px::content::mainscene
