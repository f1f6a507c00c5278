// The checkpoint course of the level being played, when its truck is driven: the record's row of
// glowing gates, the truck's boarding trigger behind the truck and the point the side camera
// watches the boarding from. The course sits under its slot's scenery.
#include <fmt/format.h>

#include "level_play_parts.h"
#include "px/content/models.h"
#include "px/level/checkpoint.h"
#include "px/level/level_handler.h"
#include "px/level/lookat.h"
#include "px/physics.h"
#include "px/render.h"
#include "px/ui.h"


namespace px::content::mainscene {

namespace {

using T = GamePlay::LevelType;

constexpr float kGateWidth = 9.f;

bool DrivesTheTruck(T type) { return type == T::Horse || type == T::Dog || type == T::Vehicle || type == T::Race; }

GameObject* Point(const std::string& name, GameObject* parent, const Vector3& position) {
  GameObject* point = GameObject::Create(name, &parent->transform());
  point->transform().SetPosition(position);
  return point;
}

void AddTrigger(GameObject* object, const Vector3& size) {
  auto* box = object->AddComponent<BoxCollider>();
  box->isTrigger = true;
  box->size = size;
  box->center = {0.f, size.y * 0.5f, 0.f};
}

// A gate's piece glowing in the gate's colour, its own shades kept (the banner's checks).
void Glow(GameObject* piece, const MaterialPtr& glow) {
  if (auto* r = piece->GetComponent<MeshRenderer>()) {
    r->material = glow;
    r->castShadows = false;
  }
}

MaterialPtr GlowPaint(const Color& color) {
  MaterialPtr m = Material::Create(color);
  m->unlit = true;  // the gates glow, day or dusk
  return m;
}

MeshRenderer* Draw(GameObject* object, MeshPtr mesh, const Color& color) {
  auto* renderer = object->AddComponent<MeshRenderer>();
  renderer->mesh = std::move(mesh);
  renderer->material = GlowPaint(color);
  renderer->castShadows = false;
  return renderer;
}

// The gate's posts stand a little taller than the model's, so their knobs clear the banner.
constexpr float kPostStretch = 1.09f;

// A post of the gate with a column of sparks in the gate's colour rising from its knob.
Checkpoint::Mat Post(GameObject* gate, float side, const Color& color, const MaterialPtr& glow) {
  Checkpoint::Mat mat;
  mat.actv = color;
  mat.deActv = {color.r, color.g, color.b, 0.25f};
  GameObject* post = GameObject::Create(side < 0.f ? "LeftPost" : "RightPost", &gate->transform());
  post->transform().SetLocalPosition({side * kGateWidth * 0.5f, 2.25f, 0.f});
  Glow(AddPiece(&post->transform(), "Column", "GatePost", {0.f, -2.25f, 0.f}, vec::Zero, {1.f, kPostStretch, 1.f}), glow);
  GameObject* top = GameObject::Create("Sparks", &post->transform());
  top->transform().SetLocalPosition({0.f, 3.f, 0.f});
  top->transform().SetLocalEulerAngles({-90.f, 0.f, 0.f});  // sparks rise
  auto* sparks = top->AddComponent<ParticleSystem>();
  sparks->startColor = color;
  sparks->startSize = 0.6f;
  sparks->startSpeed = 2.5f;
  sparks->startLifetime = 1.6f;
  sparks->emissionRate = 30.f;
  sparks->shapeAngle = 8.f;
  sparks->additive = true;
  sparks->playOnAwake = false;  // the gate starts it when it first shows
  mat.ps = sparks;
  return mat;
}

LevelHandler* BuildCourse(GamePlay::Levels& level, const std::vector<LevelPose>& gates) {
  GameObject* root = GameObject::Create("CheckpointCourse", &level.levelObj->transform());
  auto* course = root->AddComponent<LevelHandler>();

  const Transform& start = level.vehicleStartPos->transform();
  const Vector3 ahead = start.Forward();
  const Vector3 side = start.Right();

  const int count = static_cast<int>(gates.size());
  for (int i = 0; i < count; ++i) {
    GameObject* gate = Point(fmt::format("Gate{}", i + 1), root, gates[std::size_t(i)].at);
    gate->transform().SetRotation(quat::Euler(0.f, gates[std::size_t(i)].yaw, 0.f));
    gate->SetTag("checkpoint");
    AddTrigger(gate, {kGateWidth, 5.f, 2.f});
    // Only the gate to reach next is on, so only it shows on the map.
    MarkOnTheWay(gate, MapIcon::Ring);
    auto* checkpoint = gate->AddComponent<Checkpoint>();
    const Color glow = i + 1 == count ? Color{1.f, 0.85f, 0.1f, 1.f} : Color{0.2f, 0.9f, 1.f, 1.f};
    const MaterialPtr paint = GlowPaint(glow);
    checkpoint->mats.push_back(Post(gate, -1.f, glow, paint));
    checkpoint->mats.push_back(Post(gate, 1.f, glow, paint));
    Glow(AddPiece(&gate->transform(), "Banner", "GateBeam", {0.f, 4.6f, 0.f}, vec::Zero, {kGateWidth + 0.6f, 1.f, 1.f}), paint);
    // The last gate is the finish: chequered flags over its posts, as well as its own colour.
    if (i + 1 == count)
      for (const float x : {-0.5f, 0.5f}) BuildFinishFlag(&gate->transform(), {x * kGateWidth, 5.2f, 0.f}, 2.4f);
    course->checkpoints.push_back(checkpoint);
  }

  // The animal walks up to the truck's back to board it, and is set down a few steps behind the
  // ramp, facing into the truck.
  GameObject* boarding = Point("CarTrigger", root, start.Position() - ahead * 9.f);
  boarding->transform().SetRotation(start.Rotation());
  boarding->SetTag("CarTrigger");
  AddTrigger(boarding, {4.f, 3.f, 3.f});
  course->CarTrigger = boarding;
  // The truck comes out only after a training part: until then its boarding trigger stays away
  // with the level's own start, which the level switches on with the truck.
  if (level.isTraining) {
    const GamePlay::ObjectRef& levelStart = level.levelType == T::Dog ? level.dogPos : level.horsePos;
    if (levelStart) boarding->transform().SetParent(&levelStart->transform());
  }

  // The boarding is watched from behind the animal, a little to one side and above, so that
  // ahead on the stick or the keys is up the ramp and the door stays in sight.
  GameObject* sideCam = Point("SideCamPoint", root, start.Position() + side * 2.5f + vec::Up * 4.5f - ahead * 16.f);
  sideCam->transform().LookAt(start.Position() - ahead * 4.5f + vec::Up * 1.2f);
  course->SideCamTransform = sideCam;
  return course;
}

}  // namespace

void BuildCheckpointCourses(Parts& parts) {
  GamePlay& gp = *parts.gp;
  GamePlay::Levels& level = gp.table.levels[std::size_t(parts.currentSlot)];
  if (DrivesTheTruck(level.levelType)) {
    LevelHandler* course = BuildCourse(level, parts.current->gates);
    // The hint window's start control starts the course of a truck level or a race: the vehicle
    // is driven from the start, with no animal to board.
    if (level.levelType == T::Vehicle || level.levelType == T::Race) {
      Transform* found = gp.panels.HintWindow ? gp.panels.HintWindow->transform().Find("Panel/StartButton") : nullptr;
      Button* start = found ? found->gameObject().GetComponent<Button>() : nullptr;
      if (!start) throw SceneError("the hint window has no start control for the truck levels' courses");
      Ref<LevelHandler> ref = course;
      start->onClick.AddListener([ref] {
        if (ref && ref->gameObject().ActiveInHierarchy()) ref->EnableCheckpoints();
      }, &course->gameObject());
    }
  }
  // An arrow over each truck that points at the next gate.
  for (int truck = 0; truck < 2 && truck < static_cast<int>(parts.vehicles.size()); ++truck) {
    GameObject* vehicle = parts.vehicles[static_cast<std::size_t>(truck)].Get();
    if (!vehicle) continue;
    GameObject* arrow = GameObject::Create("GateArrow", &vehicle->transform());
    arrow->transform().SetLocalPosition({0.f, 4.f, 0.f});  // just over the roof, under the clock in the chase view
    arrow->AddComponent<lookat>();
    // A flat arrow, head and shaft, along the arrow's forward axis and tipped nose down towards
    // the chase camera behind and above it, so that it reads as an arrow, not as a ball.
    const Color gold{1.f, 0.85f, 0.1f, 1.f};
    GameObject* tilt = GameObject::Create("Tilt", &arrow->transform());
    tilt->transform().SetLocalEulerAngles({30.f, 0.f, 0.f});
    GameObject* tip = GameObject::Create("Tip", &tilt->transform());
    tip->transform().SetLocalPosition({0.f, 0.f, 0.6f});
    tip->transform().SetLocalEulerAngles({90.f, 0.f, 0.f});
    tip->transform().SetLocalScale({1.f, 1.f, 0.25f});  // flattened: the cone's upright is its length
    Draw(tip, Mesh::Cone(0.9f, 1.3f, 4), gold);
    GameObject* shaft = GameObject::Create("Shaft", &tilt->transform());
    shaft->transform().SetLocalPosition({0.f, 0.f, -0.6f});
    Draw(shaft, Mesh::Box({0.55f, 0.2f, 1.3f}), gold);
  }
}

}  // namespace px::content::mainscene
