// The road of a level made real: animals and trucks with their bodies, models, animation and
// sounds; the truck's door, the boarding triggers and the place inside; and the level's own place
// from its record: ground, parking zone, water, roads, bridges, fences, jumps, trees, buildings.
#include <fmt/format.h>

#include "chosen_vehicle.h"
#include "door_ramp.h"
#include "flight_scenery.h"
#include "race.h"
#include "level_play_parts.h"
#include "px/actors/mount_controller.h"
#include "px/actors/vehicle_controller.h"
#include "px/content/models.h"
#include "px/content/motion_looks.h"
#include "px/content/season.h"
#include "px/content/sounds.h"
#include "px/content/ui_build.h"
#include "px/kits/character.h"
#include "px/kits/vehicle.h"
#include "px/level/checkpoint.h"
#include "px/level/level_handler.h"
#include "px/physics.h"
#include "px/render.h"
#include "jumps.h"
#include "road_parts.h"
#include "tutorial.h"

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

// A passenger is made small enough to stand under its truck's roof: a horse taller than the
// cargo box would put its head through it. Measured from the drawn model, about the hooves.
// `standsAt`: the height its hooves are put at, in the truck's frame.
void FitUnderTheRoof(GameObject& animal, const Transform& truck, float standsAt) {
  constexpr float kRoof = 3.3f;  // under the cargo box's roof, in the truck's frame
  const float floor = truck.InverseTransformPoint(animal.transform().Position()).y;
  float top = floor;
  for (const MeshRenderer* r : animal.GetComponentsInChildren<MeshRenderer>()) {
    if (!r->mesh) continue;
    const Bounds& b = r->mesh->LocalBounds();
    for (int i = 0; i < 8; ++i) {
      const Vector3 corner = b.center + b.extents * Vector3(i & 1 ? 1.f : -1.f, i & 2 ? 1.f : -1.f, i & 4 ? 1.f : -1.f);
      top = std::max(top, truck.InverseTransformPoint(r->transform().TransformPoint(corner)).y);
    }
  }
  const float height = top - floor;
  if (height > 0.1f && standsAt + height > kRoof)
    animal.transform().SetLocalScale(animal.transform().LocalScale() * ((kRoof - standsAt) / height));
}

// On the truck, after its controller has seated a truck level's passenger.
class PassengerFit : public Component {
 public:
  void Start() override {
    GamePlay* gp = GamePlay::ins.Get();
    if (!gp || gp->table.CurrentLevel().levelType != GamePlay::LevelType::Vehicle) return;
    for (const auto& list : {&gp->players.horses, &gp->players.dogs})
      for (const Ref<GameObject>& animal : *list)
        if (animal && animal->ActiveSelf() && animal->transform().Parent() == &transform())
          FitUnderTheRoof(*animal, transform(), transform().InverseTransformPoint(animal->transform().Position()).y);
  }
};

// What makes an animal walk: its capsule, the motor that moves it and the input that steers it.
CharacterMotor* WalkingBody(GameObject* animal, float height, float radius, float stepOffset) {
  auto* cc = Ensure<CharacterController>(animal);
  cc->height = height;
  cc->radius = radius;
  cc->center = {0.f, height * 0.5f, 0.f};
  cc->stepOffset = stepOffset;
  cc->maxPushMass = 150.f;  // knocks a rod off its posts, but never moves a truck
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
  auto* pace = horse->AddComponent<GaitSpeed>();
  pace->animators.push_back(anim);
  if (riderAnim) pace->animators.push_back(riderAnim);
  auto* gait = horse->AddComponent<PlayerGaitrigAnimationC>();
  gait->animator = anim;
  gait->jockeyAnimator = riderAnim;
  auto* mount = horse->AddComponent<MountControllerC>();
  mount->useGaitrig = true;
  mount->Horse_gaitrigAnimator = anim;
  mount->Jockey_gaitrigAnimator = riderAnim;
  mount->speedParticles = SpeedParticles(horse, 1.2f);
  // Hoof beats come from the gait's footfalls instead of a looped clip.
  auto* beats = horse->AddComponent<Hoofbeats>();
  beats->beat = sounds::Hoof();
  beats->dust = DustPuffs(horse, "HoofDust", {0.f, 0.1f, -0.6f}, {0.74f, 0.66f, 0.52f, 0.45f}, 0.7f);
  mount->mainModel = horse;
  PlayerParts(horse, {2.4f, 7.5f, 12.f, 3.f}, rider, 0.6f);
  beats->source = horse->GetComponent<AudioSource>();
}

void DressDog(GameObject* dog, int index) {
  static const AnimalLook looks[] = {{{0.86f, 0.62f, 0.3f, 1.f}, {0.45f, 0.28f, 0.12f, 1.f}},
                                     {{0.2f, 0.2f, 0.22f, 1.f}, {0.95f, 0.95f, 0.95f, 1.f}}};
  BuildDogModel(&dog->transform(), looks[index % 2]);
  auto* motor = WalkingBody(dog, 1.f, 0.35f, 0.3f);
  // Steered as the horse is: towards the stick at a rate the player can aim, ahead where it faces.
  auto* steering = dog->GetComponent<CharacterInputController>();
  steering->goesWhereItFaces = true;
  steering->turnDegPerSecond = 150.f;
  motor->maxForwardSpeed = 7.5f;
  motor->maxSidewaysSpeed = 7.5f;
  motor->jumpHeight = 1.f;
  auto* anim = dog->AddComponent<Animator>();
  anim->controller = DogController();
  dog->AddComponent<GaitSpeed>()->animators.push_back(anim);
  dog->AddComponent<PlayerGaitrigAnimationC>()->animator = anim;
  PlayerParts(dog, {1.1f, 5.f, 8.f, 2.f}, nullptr, 1.f);
  auto* steps = dog->AddComponent<Hoofbeats>();
  steps->beat = sounds::Paw();
  steps->source = dog->GetComponent<AudioSource>();
  steps->volumeAtRest = 0.2f;
  steps->volumeAtSpeed = 0.45f;
  steps->fullSpeed = 7.f;
}

void DressTruck(GameObject* truck, bool horseTruck, const ParkingUi& parking) {
  auto* body = Ensure<Rigidbody>(truck);
  body->angularDrag = 0.5f;
  if (!truck->GetComponent<BoxCollider>()) Box(truck, {0.f, 1.5f, 0.325f}, {2.3f, 2.2f, 8.35f});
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
  auto* engine = sounds::Looping(*truck, sounds::Engine(), 0.35f);
  // Brake lamps, lean, the engine's note and dust behind the rear wheels.
  auto* looks = truck->AddComponent<TruckLooks>();
  looks->car = car;
  looks->engine = engine;
  const Color dust{0.74f, 0.66f, 0.52f, 0.5f};
  looks->dustLeft = DustPuffs(truck, "DustLeft", {1.15f, 0.2f, -3.1f}, dust, 1.1f);
  looks->dustRight = DustPuffs(truck, "DustRight", {-1.15f, 0.2f, -3.1f}, dust, 1.1f);

  // The door, and what the boarding rules need: the place inside, the passenger's seat and the
  // two triggers at the back.
  auto* door = truck->AddComponent<DoorRamp>();
  if (Transform* hinge = truck->transform().Find("TruckModel/Body/Door")) door->hinge = &hinge->gameObject();
  door->openDeg = -78.f;  // the ramp falls backwards onto the road
  auto* creak = truck->AddComponent<AudioSource>();
  creak->clip = sounds::Door();
  creak->playOnAwake = false;
  door->sound = creak;
  auto* vc = truck->AddComponent<VehicleController>();
  truck->AddComponent<PassengerFit>();  // after the controller: it seats the passenger first
  vc->doorOpenEvent.AddPersistent(door, "Open");
  vc->doorEvent.AddPersistent(door, "Close");
  // The animal just loaded stops its gait at once and stands at rest, as a passenger put aboard
  // at the start does, its head under the roof.
  Ref<GameObject> self = truck;
  vc->doorEvent.AddListener([self] {
    GameObject* animal = GamePlay::ins ? GamePlay::ins->ChosenAnimal() : nullptr;
    if (!animal || !self) return;
    if (auto* gait = animal->GetComponent<PlayerGaitrigAnimationC>()) gait->SetEnabled(false);
    if (auto* anim = animal->GetComponent<Animator>()) anim->SetEnabled(false);
    // Measured before it is put at the place inside, where it will stand.
    if (auto* own = self->GetComponent<VehicleController>(); own && own->InsideCol)
      FitUnderTheRoof(*animal, self->transform(), own->InsideCol->transform().LocalPosition().y);
  }, truck);
  // Where a loaded animal stands: like a passenger of a truck level, its head under the roof.
  vc->InsideCol = Child(truck, "InsideCol", {0.f, 1.f, -1.8f});
  vc->InsideCol->transform().SetLocalEulerAngles({0.f, 0.f, 0.f});
  // Hooves on the cargo floor, so that the passenger's head stays under the roof.
  vc->animalPos = Child(truck, "AnimalSeat", {0.f, 1.f, -1.6f});
  vc->Parking = parking.indicator;
  vc->Fill = parking.fill;
  GameObject* inside = Child(truck, "Inside", {0.f, 0.f, -3.2f});
  inside->SetTag("Inside");
  // As wide as the ramp: whatever part of the animal stands on it counts. Both triggers wait for
  // the animal and the zones the truck drives through, never for the road they stand on.
  constexpr TriggerSees kBoarding = TriggerSees::Characters | TriggerSees::Triggers;
  Box(inside, {0.f, 1.5f, 0.f}, {2.6f, 3.f, 6.2f}, true)->sees = kBoarding;
  if (horseTruck) {
    GameObject* gate = Child(truck, "TruckGate", {0.f, 0.f, -6.6f});
    gate->SetTag("TruckGate");
    Box(gate, {0.f, 1.2f, 0.f}, {2.6f, 2.4f, 0.5f}, true)->sees = kBoarding;
  }
}

// Trees scattered over a disc in a fixed pattern, so every run shows the same place; none on a
// road, a bridge or the parking zone.
void Woods(Transform* root, const LevelRecord& r, const LevelRecord::Woods& woods, MapSketch& map) {
  const auto clear = [&](const Vector3& p) {
    for (const LevelRecord::Road& road : r.roads)
      for (std::size_t i = 1; i < road.points.size(); ++i)
        if (DistanceToSegment(p, road.points[i - 1], road.points[i]) < road.width * 0.5f + 4.f) return false;
    for (const LevelRecord::Bridge& b : r.bridges)
      if (DistanceToSegment(p, b.from, b.to) < b.width * 0.5f + 4.f) return false;
    if (r.parking && glm::length(p - r.parking->at) < std::max(r.parking->size.x, r.parking->size.y) + 4.f) return false;
    for (const LevelRecord::Zone& w : r.water)
      if (glm::length(p - w.at) < std::max(w.size.x, w.size.y) * 0.5f + 2.f) return false;
    return true;
  };
  for (int i = 0; i < woods.count; ++i) {
    const float a = float(i) * 2.39996f;  // golden angle
    const float radius = woods.spread * std::sqrt((float(i) + 0.5f) / float(woods.count));
    const Vector3 p = woods.at + Vector3(std::cos(a) * radius, 0.f, std::sin(a) * radius);
    if (!clear(p)) continue;
    BuildTree(root, p, 0.8f + 0.5f * float((i * 7) % 5) / 4.f);
    map.Dot(p, 2.f, kMapTree);
  }
}

void FenceWithCollider(Transform* root, const Vector3& a, const Vector3& b) {
  GameObject* fence = BuildFence(root, a, b);
  const float length = glm::length(b - a);
  Box(fence, {0.f, 0.65f, length * 0.5f}, {0.3f, 1.3f, length});
}

GameObject* Zone(Transform* root, const char* name, const char* tag, const LevelRecord::Zone& z, float height) {
  GameObject* go = GameObject::Create(name, root);
  go->transform().SetPosition(z.at);
  go->transform().SetRotation(quat::Euler(0.f, z.yaw, 0.f));
  go->SetTag(tag);
  Box(go, {0.f, height * 0.5f, 0.f}, {z.size.x, height, z.size.y}, true);
  return go;
}

// The scenery, hazards and parking of the level being played, as its record gives them; each
// also sketched for the minimap's picture.
void DressLevel(Parts& parts, GamePlay::Levels& level, const LevelRecord& r) {
  Transform* at = &level.levelObj->transform();
  MapSketch& map = parts.map;
  // Water first, under the bridges and roads that cross it.
  for (const LevelRecord::Zone& w : r.water) map.Box(w.at, w.size, w.yaw, kMapWater);
  for (const LevelRecord::Road& road : r.roads)
    for (std::size_t i = 1; i < road.points.size(); ++i)
      map.Line(road.points[i - 1], road.points[i], road.width, road.surface == "dirt" ? kMapTrail : kMapAsphalt);
  for (const LevelRecord::Bridge& b : r.bridges) map.Line(b.from, b.to, b.width, kMapPlanks);
  for (const LevelRecord::Segment& f : r.fences) map.Line(f.from, f.to, 0.8f, kMapFence);
  for (const LevelRecord::Jump& j : r.jumps) {
    // The bars lie across the way the horse jumps them.
    const float yaw = j.pose.yaw * mathf::Deg2Rad;
    const Vector3 across = Vector3(std::cos(yaw), 0.f, -std::sin(yaw)) * (j.width * 0.5f);
    map.Line(j.pose.at - across, j.pose.at + across, 0.8f, kMapJump);
  }
  for (const LevelPose& b : r.barns) map.Box(b.at, {8.f, 10.f}, b.yaw, kMapBarn);
  for (const LevelRecord::Prop& p : r.props) {
    if (p.kind == "house") map.Box(p.pose.at, {7.f, 6.f}, p.pose.yaw, kMapHouse);
    else map.Dot(p.pose.at, 1.f, kMapFence);
  }
  for (const LevelPose& t : r.trees) map.Dot(t.at, 2.f, kMapTree);
  if (r.parking) {
    const LevelRecord::Zone& p = *r.parking;
    map.Box(p.at, p.size, p.yaw, kMapGold);
    map.Box(p.at, p.size - Vector2(1.6f), p.yaw, kMapPad);
    GameObject* end = Zone(at, "ParkingZone", "end", p, 4.f);
    const bool race = r.type == GamePlay::LevelType::Race;
    // The last place on the level's way: shown once the gates are driven (a race's finish is off
    // until then), and never while the animal still trains on foot.
    MarkOnTheWay(end, race ? MapIcon::Flag : MapIcon::Parking)->goalFor = MapGoal::InVehicle;
    AddPart(&end->transform(), "Pad", Mesh::Box({p.size.x, 0.06f, p.size.y}), Paint({0.98f, 0.85f, 0.2f, 1.f}), {0.f, 0.03f, 0.f});
    AddPart(&end->transform(), "PadInner", Mesh::Box({p.size.x - 0.8f, 0.07f, p.size.y - 0.8f}),
            Paint(race ? Color{0.95f, 0.95f, 0.95f, 1.f} : Color{0.35f, 0.35f, 0.38f, 1.f}), {0.f, 0.04f, 0.f});
    if (!race) {
      // A P on the ground and a P sign at its corner: a parking zone by its shape, not only its rim.
      PaintP(&end->transform(), std::min(p.size.x, p.size.y) * 0.6f, 0.08f, 180.f, {0.98f, 0.85f, 0.2f, 1.f});
      BuildParkingSign(&end->transform(), {p.size.x * 0.5f + 0.8f, 0.f, p.size.y * 0.5f - 0.5f}, 0.f);
    }
    if (race) {
      // A chequered finish across the pad, shown with the finish once the course is driven.
      for (int i = 0; i < 8; ++i)
        AddPart(&end->transform(), "Check", Mesh::Box({p.size.x / 8.f, 0.08f, 1.2f}), Paint({0.08f, 0.08f, 0.1f, 1.f}),
                {-p.size.x * 0.5f + p.size.x / 8.f * (float(i) + 0.5f), 0.05f, i % 2 ? 0.6f : -0.6f});
      auto* judge = at->gameObject().AddComponent<RaceJudge>();
      judge->course = at->gameObject().GetComponentInChildren<LevelHandler>(true);
      judge->finish = end;
      for (const Ref<GameObject>& rival : level.aiVehicles)
        if (rival) judge->rivals.push_back(rival->GetComponent<ComputerDriver>());
      end->SetActive(false);
    }
  }
  // Drive into water and the truck is lost.
  for (const LevelRecord::Zone& w : r.water) {
    BuildWaterPool(at, w.at, w.size);
    Zone(at, "Water", "water", w, 1.f);
  }
  BuildTraffic(at, r);
  for (const LevelRecord::Road& road : r.roads) {
    const bool dirt = road.surface == "dirt";
    for (std::size_t i = 1; i < road.points.size(); ++i) {
      if (dirt)
        BuildTrail(at, road.points[i - 1], road.points[i], road.width);
      else
        BuildRoad(at, road.points[i - 1], road.points[i], road.width);
    }
    // A round patch where two stretches meet fills the corner.
    for (std::size_t i = 1; i + 1 < road.points.size(); ++i) {
      GameObject* bend = AddPart(at, "Bend", Mesh::Cylinder(road.width * 0.5f, 0.04f, 20),
                                 Paint(dirt ? kTrailColor : Color{0.33f, 0.33f, 0.35f, 1.f}), road.points[i] + Vector3(0.f, 0.02f, 0.f));
      bend->GetComponent<MeshRenderer>()->castShadows = false;
    }
  }
  for (const LevelRecord::Bridge& b : r.bridges) BuildBridge(at, b.from, b.to, b.width);
  for (const LevelRecord::Segment& f : r.fences) FenceWithCollider(at, f.from, f.to);
  if (!r.jumps.empty()) {
    const JumpKit kit = BuildJumpKit(parts);
    for (const LevelRecord::Jump& j : r.jumps) BuildJumpFence(at, kit, j.pose.at, j.pose.yaw, j.rods, j.width);
  }
  for (const LevelRecord::Woods& w : r.woods) Woods(at, r, w, map);
  // A tree or barn placed on the ground ([x, z]) stands on the level's land, hills and all.
  const Land land = LandOf(r);
  const auto onLand = [&](const Vector3& p) { return p.y == 0.f ? OnLand(land, {p.x, p.z}) : p; };
  for (const LevelPose& t : r.trees) BuildTree(at, onLand(t.at), 1.f);
  for (const LevelPose& b : r.barns) BuildBarn(at, onLand(b.at), b.yaw);
  for (const LevelRecord::Prop& p : r.props) BuildProp(at, p.kind, p.pose.at, p.pose.yaw);
}

}  // namespace

void DressPlayers(Parts& parts) {
  GamePlay& gp = *parts.gp;
  ParkingUi parking = BuildParkingUi();
  for (std::size_t i = 0; i < gp.players.horses.size(); ++i)
    if (GameObject* h = gp.players.horses[i].Get()) DressHorse(h, int(i));
  for (std::size_t i = 0; i < gp.players.dogs.size(); ++i)
    if (GameObject* d = gp.players.dogs[i].Get()) DressDog(d, int(i));
  for (std::size_t i = 0; i < parts.vehicles.size() && i < 2; ++i)
    if (GameObject* t = parts.vehicles[i].Get()) DressTruck(t, i == 0, parking);
  if (parts.vehicles.size() > 2)
    if (GameObject* heli = parts.vehicles[2].Get()) WearChosenHelicopter(heli);
}

void BuildWorld(Parts& parts) {
  // One ground under every level, and the sun.
  GameObject* ground = GameObject::Create("Ground");
  // The level's own ground colour in summer; a season map chosen in the showroom gives its own.
  const Color soil = ChosenSeason() == Season::Summer ? parts.current->groundColor : CurrentSeasonLook().ground;
  BuildGround(&ground->transform(), kGroundSize, soil);
  parts.map.ground = soil;
  Box(ground, {0.f, -0.5f, 0.f}, {kGroundSize, 1.f, kGroundSize});
  GameObject* sun = GameObject::Create("Sun");
  sun->transform().SetEulerAngles({50.f, -35.f, 0.f});
  auto* light = sun->AddComponent<Light>();
  auto& look = RenderSettings::Current();
  look = RenderSettings{};
  ApplySeasonSky(look, *light);
  look.fogStartDistance = 90.f;
  look.fogEndDistance = 420.f;
  // The cameras of the level draw the world.
  const GamePlay::Cameras& cams = parts.gp->cameras;
  for (GameObject* cam : {cams.playerCam.Get(), cams.vehicleCam.Get(), cams.helicamera.Get(), cams.SideCamera.Get()})
    if (cam && !cam->GetComponent<Camera>()) cam->AddComponent<Camera>()->farClipPlane = 600.f;
  GamePlay::Levels& level = parts.gp->table.levels[std::size_t(parts.currentSlot)];
  DressLevel(parts, level, *parts.current);
  if (const auto& t = parts.current->tutorial) {
    // The training's rings wait for the step that asks for them.
    GameObject* rings = GameObject::Create("Rings", &level.trainingOj->transform());
    for (const auto& ring : level.pickUps)
      if (ring) ring->transform().SetParent(&rings->transform());
    rings->SetActive(false);
    // The fence the tutorial asks to be jumped is the record's nearest to the place past it.
    float fenceWidth = 3.f;
    float nearest = 1e9f;
    for (const auto& jump : parts.current->jumps)
      if (const float d = glm::length(jump.pose.at - t->pastTheFence.at); d < nearest) nearest = d, fenceWidth = jump.width;
    BuildTutorial(parts, level, {t->pastTheFence.at, t->pastTheFence.yaw, fenceWidth, t->towardsTheTruck, rings});
  }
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
