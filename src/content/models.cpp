// Low-poly models: animals with pivoted bones, the truck with its ramp door, the helicopter and
// the scenery pieces of the levels.
#include "px/content/models.h"

#include "px/decor/decor.h"

#include <cmath>
#include <cstring>
#include <map>
#include <tuple>

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <filesystem>
#include <functional>

#include "px/content/level_records.h"
#include "px/content/season.h"
#include "px/decor/decor.h"
#include "px/log.h"
#include "px/time.h"

namespace px::content {
namespace {

// Applied right to left: scale, then rotation, then translation. The turn is therefore about the
// piece's own origin and the position is not scaled. The scenery builders use it to bake pieces
// into one mesh.
Matrix4 Place(const Vector3& p, const Vector3& euler = vec::Zero, const Vector3& scale = vec::One) {
  return glm::translate(Matrix4(1.f), p) * glm::mat4_cast(quat::Euler(euler)) * glm::scale(Matrix4(1.f), scale);
}

// Recolours the mesh it is given, not a copy, so pass one that nothing else uses. Colours kept in
// the mesh let a merged model show several of them under a single white material.
MeshPtr Colored(MeshPtr m, const Color& c) {
  m->SetColor(c);
  return m;
}


// The gait state machine every animal and rider shares: one-shot jumps fall back to "Idle", and
// the locomotion states follow the "run", "Faster" and "isRunning" parameters. Each moving state
// plays the model's walk, trot and gallop blended by the measured ground speed ("Speed", written
// by GaitSpeed), at the pace that keeps planted feet in place.
ControllerPtr GaitController(const ModelAsset* model) {
  auto clip = [&](const char* name) { return model ? model->Clip(name) : nullptr; };
  auto ctrl = std::make_shared<AnimatorController>();
  std::vector<AnimatorController::Motion> blend;
  for (const char* gait : {"walk", "trot", "gallop"})
    if (ClipPtr c = clip(gait)) blend.push_back({c, c->groundSpeed});
  std::sort(blend.begin(), blend.end(), [](const auto& x, const auto& y) { return x.threshold < y.threshold; });
  auto moving = [&](const char* name) {
    AnimatorController::State st{name, clip("walk")};
    st.blend = blend;
    st.blendParameter = kGaitSpeed;
    st.matchSpeed = true;
    return st;
  };
  ctrl->states = {{"Idle", clip("idle")}, moving("Walk"), moving("Run"), moving("Sprint"),
                  {"Jump", clip("jump"), 1.f, "Idle", 0.2f}, {"jump", clip("jump"), 1.f, "Idle", 0.2f}};
  ctrl->defaultState = "Idle";
  auto isMoving = [](const Animator& a) { return a.GetBool("run") || std::abs(a.GetFloat("vertical")) > 0.05f || std::abs(a.GetFloat("horizontal")) > 0.05f; };
  auto target = [isMoving](const Animator& a) -> const char* {
    if (!isMoving(a)) return "Idle";
    if (a.GetBool("Faster")) return "Sprint";
    if (a.GetBool("isRunning") || a.GetBool("run")) return "Run";
    return "Walk";
  };
  for (const char* from : {"Idle", "Walk", "Run", "Sprint"})
    for (const char* to : {"Idle", "Walk", "Run", "Sprint"})
      if (std::string(from) != to)
        ctrl->transitions.push_back({from, to, [target, to](const Animator& a) { return std::strcmp(target(a), to) == 0; }, 0.25f});
  return ctrl;
}

// The model's materials, with the look's colours for the parts a look paints.
MaterialChooser Painter(const AnimalLook& look) {
  return [look](const ModelPrimitive& p) {
    if (p.material == "Coat") return Paint(look.coat);
    if (p.material == "Mane") return Paint(look.mane);
    if (p.material == "Saddle") return Paint(look.saddle);
    return Paint(p.color);
  };
}

}  // namespace

// Parts of the same colour share one material, so changing a returned material repaints everything
// else made with that colour.
MaterialPtr Paint(const Color& c) {
  static std::map<std::tuple<int, int, int, int>, MaterialPtr> cache;
  // The key cuts each channel to a whole number out of 255: 0.9 becomes 229.5, then 229. Colours
  // that differ by less than a step may therefore get the same material, made from whichever was
  // asked for first.
  const auto key = std::make_tuple(int(c.r * 255.f), int(c.g * 255.f), int(c.b * 255.f), int(c.a * 255.f));
  auto& slot = cache[key];
  if (!slot) slot = Material::Create(c);
  return slot;
}

// Position and angles are relative to the parent. The new object is returned so that callers can
// go on to scale it or change its renderer.
GameObject* AddPart(Transform* parent, const char* name, const MeshPtr& mesh, const MaterialPtr& material,
                    const Vector3& position, const Vector3& euler) {
  auto* go = GameObject::Create(name, parent);
  go->transform().SetLocalPosition(position);
  go->transform().SetLocalEulerAngles(euler);
  auto* r = go->AddComponent<MeshRenderer>();
  r->mesh = mesh;
  r->material = material;
  return go;
}

ModelPtr GameModel(const std::string& name) {
  static std::map<std::string, ModelPtr, std::less<>> cache;
  auto it = cache.find(name);
  if (it != cache.end()) return it->second;
  const std::filesystem::path dir = ModelFolder();
  std::string error;
#ifdef PADDOCK_BAKED_MODELS
  const std::string baked = PADDOCK_BAKED_MODELS;  // this build's; an installed game has them beside the glTF files
#else
  const std::string baked;
#endif
  ModelPtr model = dir.empty() ? nullptr : LoadModel((dir / (name + ".gltf")).string(), &error, baked);
  if (dir.empty()) error = name + ".gltf: the model folder was not found (set PADDOCK_ASSETS to the folder that holds models/)";
  if (!model) Log::Error("model {}: {}; it is left out", name, error);
  cache[name] = model;
  return model;
}

GameObject* Instantiate(const std::string& model, Transform* parent, const std::string& rootName, const MaterialChooser& paint) {
  if (ModelPtr m = GameModel(model)) return InstantiateModel(*m, parent, rootName, paint);
  return GameObject::Create(rootName, parent);  // nothing to see, nothing broken
}

GameObject* BuildHorseModel(Transform* parent, const AnimalLook& look, bool withRider) {
  GameObject* root = Instantiate("horse", parent, "HorseModel", Painter(look));
  if (withRider)
    if (Transform* saddle = root->transform().Find("Body/Saddle")) BuildRiderModel(saddle);
  return root;
}

GameObject* BuildRiderModel(Transform* saddle) { return Instantiate("rider", saddle, "Rider", nullptr); }

GameObject* BuildDogModel(Transform* parent, const AnimalLook& look) {
  AnimalLook dog = look;
  dog.saddle = look.mane;
  return Instantiate("dog", parent, "DogModel", Painter(dog));
}

ControllerPtr HorseController() {
  static ControllerPtr c = GaitController(GameModel("horse").get());
  return c;
}

ControllerPtr RiderController() {
  static ControllerPtr c = GaitController(GameModel("rider").get());
  return c;
}

ControllerPtr DogController() {
  static ControllerPtr c = GaitController(GameModel("dog").get());
  return c;
}

void GaitSpeed::Start() {
  // The joints as the model was built: every object under the animator's object but its renderers.
  rests_.assign(animators.size(), {});
  resting_.assign(animators.size(), false);
  for (std::size_t i = 0; i < animators.size(); ++i) {
    Animator* a = animators[i].Get();
    if (!a) continue;
    std::vector<Transform*> stack{&a->transform()};
    while (!stack.empty()) {
      Transform* t = stack.back();
      stack.pop_back();
      for (Transform* c : t->Children()) {
        if (c->gameObject().GetComponent<Animator>()) continue;  // a rider has its own
        rests_[i].push_back({&c->gameObject(), c->LocalPosition(), c->LocalRotation()});
        stack.push_back(c);
      }
    }
  }
}

void GaitSpeed::Update() {
  bool anyOn = false;
  for (std::size_t i = 0; i < animators.size() && i < resting_.size(); ++i) {
    const Animator* a = animators[i].Get();
    const bool off = a && !a->IsActiveAndEnabled() && a->gameObject().ActiveInHierarchy();
    if (off && !resting_[i])
      for (const Rest& r : rests_[i])
        if (GameObject* b = r.bone.Get()) {
          b->transform().SetLocalPosition(r.position);
          b->transform().SetLocalRotation(r.rotation);
        }
    resting_[i] = off;
    anyOn = anyOn || (a && a->IsActiveAndEnabled());
  }
  // A passenger, its animators off, has no pace to show: measured afresh from standing once one
  // is back, so the ride in the truck does not come out as a gallop on unloading.
  if (!anyOn && !animators.empty()) {
    placed_ = false;
    speed_ = 0.f;
    return;
  }
  const float dt = Time::DeltaTime();
  const Vector3 at = transform().Position();
  if (dt > 0.f && placed_) {
    const Vector3 d = at - last_;
    const float speed = std::sqrt(d.x * d.x + d.z * d.z) / dt;
    // Eased over a few frames, so a frame of uneven length does not jolt the pace.
    speed_ += (std::min(speed, 40.f) - speed_) * mathf::Clamp01(dt * 10.f);
    for (const Ref<Animator>& a : animators)
      if (Animator* anim = a.Get()) anim->SetFloat(kGaitSpeed, speed_);
  }
  last_ = at;
  placed_ = true;
}

GameObject* BuildTruckModel(Transform* parent, const std::string& model, const Color& paint) {
  // A rival's truck: its whole body washed in the rival's colour.
  const Color wash = mathf::Lerp(Color::White(), paint, 0.55f);
  return Instantiate(model, parent, "TruckModel", [wash](const ModelPrimitive& p) {
    return p.material == "Paint" ? Paint(wash) : Paint(p.color);
  });
}

namespace {
// The one mesh of a model's first mesh node, its primitives painted in `paint`'s colours (each
// vertex keeps its own colour times the primitive's): scenery drawn by the hundred stays one mesh
// and one material. Null when the model is missing.
MeshPtr OneMesh(const std::string& model, const std::function<Color(const ModelPrimitive&)>& paint) {
  const ModelPtr m = GameModel(model);
  if (!m) return nullptr;
  for (const ModelNode& n : m->nodes) {
    if (n.mesh < 0) continue;
    auto mesh = std::make_shared<Mesh>();
    for (const ModelPrimitive& p : m->meshes[std::size_t(n.mesh)].primitives) {
      Mesh part;
      part.Append(*p.mesh);
      const Color c = paint(p);
      if (part.colors.size() != part.positions.size()) part.colors.assign(part.positions.size(), Color::White());
      for (Color& v : part.colors) v = {v.r * c.r, v.g * c.g, v.b * c.b, v.a * c.a};
      mesh->Append(part);
    }
    mesh->MarkChanged();
    return mesh;
  }
  return nullptr;
}
}  // namespace

GameObject* AddPiece(Transform* parent, const char* name, const std::string& model, const Vector3& at, const Vector3& euler,
                     const Vector3& scale, const MaterialPtr& material) {
  // One mesh per piece for the whole game: every copy in a level draws in the same batch.
  const MeshPtr& mesh = SharedMesh([&model] { return OneMesh(model, [](const ModelPrimitive&) { return Color::White(); }); }, model);
  GameObject* go = mesh ? AddPart(parent, name, mesh, material ? material : Paint(Color::White()), at, euler)
                        : GameObject::Create(name, parent);  // its model is missing: nothing to see
  if (!mesh) {
    go->transform().SetLocalPosition(at);
    go->transform().SetLocalEulerAngles(euler);
  }
  go->transform().SetLocalScale(scale);
  return go;
}

GameObject* BuildTree(Transform* parent, const Vector3& position, float size) {
  // One mesh per season map, made when first asked for: the model's shape in the season's colours.
  static std::map<Season, MeshPtr> meshes;
  const Season season = ChosenSeason();
  MeshPtr& mesh = meshes[season];
  if (!mesh) {
    const SeasonLook& look = LookOf(season);
    mesh = OneMesh("Tree", [&look](const ModelPrimitive& p) {
      return p.material == "Trunk" ? look.trunk : p.material == "FoliageTop" ? look.foliageTop : look.foliage;
    });
  }
  GameObject* go = mesh ? AddPart(parent, "Tree", mesh, Paint(Color::White()), position, {0.f, position.x * 37.f, 0.f})
                        : GameObject::Create("Tree", parent);
  go->transform().SetLocalScale(Vector3(size));
  return go;
}

GameObject* BuildFence(Transform* parent, const Vector3& from, const Vector3& to) {
  const Vector3 d = to - from;
  const float length = glm::length(d);
  auto* go = GameObject::Create("Fence", parent);
  go->transform().SetPosition(from);
  go->transform().SetRotation(quat::LookRotation(d.x == 0.f && d.z == 0.f ? vec::Forward : Vector3(d.x, 0.f, d.z)));
  // Posts about every 2.5 m, a rail section stretched over each gap.
  const int posts = std::max(2, int(length / 2.5f) + 1);
  const float gap = length / float(posts - 1);
  for (int i = 0; i < posts; ++i) {
    AddPiece(&go->transform(), "Post", "FencePost", {0.f, 0.f, gap * float(i)});
    if (i + 1 < posts) AddPiece(&go->transform(), "Rail", "FenceRail", {0.f, 0.f, gap * float(i)}, vec::Zero, {1.f, 1.f, gap});
  }
  return go;
}

GameObject* BuildRoad(Transform* parent, const Vector3& from, const Vector3& to, float width) {
  const Vector3 d = to - from;
  const float length = glm::length(d);
  const MeshPtr& m = SharedMesh([width, length] {
    auto road = std::make_shared<Mesh>();
    road->Append(*Colored(Mesh::Box({width, 0.04f, length}), {0.33f, 0.33f, 0.35f, 1.f}), Place({0.f, 0.02f, length * 0.5f}));
    const MeshPtr dash = Colored(Mesh::Box({0.18f, 0.05f, 2.f}), {0.97f, 0.93f, 0.5f, 1.f});
    for (float z = 1.f; z < length - 1.f; z += 4.f) road->Append(*dash, Place({0.f, 0.03f, z + 1.f}));
    road->MarkChanged();
    return road;
  }, width, length);
  auto* go = AddPart(parent, "Road", m, Paint(Color::White()), from);
  go->transform().SetRotation(quat::LookRotation(Vector3(d.x, 0.f, d.z)));
  go->GetComponent<MeshRenderer>()->castShadows = false;
  return go;
}

GameObject* BuildGround(Transform* parent, float size, const Color& color) {
  auto* go = AddPart(parent, "Ground", Mesh::Plane(size, size, 8), Paint(color));
  go->GetComponent<MeshRenderer>()->castShadows = false;
  return go;
}

GameObject* BuildWaterPool(Transform* parent, const Vector3& center, const Vector2& size) {
  // Raised by 0.03 so that the pool does not share a plane with ground at the same height.
  auto* go = AddPart(parent, "Water", Mesh::Plane(size.x, size.y, 2), Paint({0.2f, 0.5f, 0.85f, 0.85f}), center + Vector3(0.f, 0.03f, 0.f));
  go->GetComponent<MeshRenderer>()->castShadows = false;
  return go;
}

GameObject* BuildGateArch(Transform* parent, float width, const Color& color) {
  auto* go = GameObject::Create("GateArch", parent);
  // White pieces, so the arch shows in its own colour; its banner's checks a shade of it.
  const MaterialPtr paint = Paint(color);
  for (const float side : {-0.5f, 0.5f}) AddPiece(&go->transform(), "Post", "GatePost", {side * width, 0.f, 0.f}, vec::Zero, vec::One, paint);
  AddPiece(&go->transform(), "Beam", "GateBeam", {0.f, 4.2f, 0.f}, vec::Zero, {width + 0.35f, 1.f, 1.f}, paint);
  return go;
}

GameObject* BuildJumpBars(Transform* parent, float width) {
  auto* go = GameObject::Create("JumpBars", parent);
  for (const float x : {-width * 0.5f, width * 0.5f}) AddPiece(&go->transform(), "Stand", "JumpStand", {x, 0.f, 0.f});
  return go;
}

GameObject* BuildJumpRod(Transform* rod, float length, bool top) {
  return AddPiece(rod, "Bar", top ? "JumpRodRed" : "JumpRodBlue", vec::Zero, vec::Zero, {length, 1.f, 1.f});
}

GameObject* BuildPickupStar(Transform* parent) {
  GameObject* go = AddPiece(parent, "Star", "PickupStar", {0.f, 1.2f, 0.f});
  go->AddComponent<SOmobileFX_Rotate>()->rotation = {0.f, 120.f, 0.f};  // turning about the upright, as a coin on its edge
  return go;
}

GameObject* BuildBarn(Transform* parent, const Vector3& position, float yaw) {
  static const MeshPtr mesh = OneMesh("Barn", [](const ModelPrimitive&) { return Color::White(); });
  if (!mesh) {
    GameObject* go = GameObject::Create("Barn", parent);
    go->transform().SetPosition(position);
    return go;
  }
  return AddPart(parent, "Barn", mesh, Paint(Color::White()), position, {0.f, yaw, 0.f});
}

namespace {
// The letter P from bars in a plane: `across` the letter's right, `up` its top, each a unit
// axis of its parent; `thick` how far the bars stand out of the plane.
void LetterP(Transform* parent, const Vector3& centre, const Vector3& across, const Vector3& up, float height, float thick,
             const MaterialPtr& ink) {
  const float w = height * 0.62f, t = height * 0.17f;
  const Vector3 normal = glm::cross(across, up);
  const auto bar = [&](const char* name, float x, float y, float sx, float sy) {
    const Vector3 size = glm::abs(across) * sx + glm::abs(up) * sy + glm::abs(normal) * thick;
    AddPart(parent, name, SharedMesh([size] { return Mesh::Box(size); }, size.x, size.y, size.z), ink, centre + across * x + up * y);
  };
  bar("Stem", -w * 0.5f + t * 0.5f, 0.f, t, height);
  bar("Top", 0.f, height * 0.5f - t * 0.5f, w, t);
  bar("Middle", 0.f, t * 0.5f, w, t);
  bar("Bowl", w * 0.5f - t * 0.5f, height * 0.25f + t * 0.5f, t, height * 0.5f - t);
}
}  // namespace

GameObject* BuildFinishFlag(Transform* parent, const Vector3& at, float height) {
  auto* go = GameObject::Create("FinishFlag", parent);
  go->transform().SetLocalPosition(at);
  AddPiece(&go->transform(), "Pole", "FlagPole", vec::Zero, vec::Zero, {1.f, height, 1.f});
  AddPiece(&go->transform(), "Cloth", "FlagCloth", {0.f, height, 0.f});
  return go;
}

GameObject* BuildParkingSign(Transform* parent, const Vector3& at, float yaw) {
  auto* go = GameObject::Create("ParkingSign", parent);
  go->transform().SetLocalPosition(at);
  go->transform().SetLocalEulerAngles({0.f, yaw, 0.f});
  AddPiece(&go->transform(), "Sign", "ParkingSign", vec::Zero);
  return go;
}

// The letter lies flat. Seen from above with +Z at the top, -X is on the right, hence the negative
// `across`; +X would mirror the P. `yaw` then turns it about its centre, and `top` is the height
// of its middle, so it rises 0.015 above that.
void PaintP(Transform* parent, float height, float top, float yaw, const Color& ink) {
  auto* go = GameObject::Create("P", parent);
  go->transform().SetLocalPosition({0.f, top, 0.f});
  go->transform().SetLocalEulerAngles({0.f, yaw, 0.f});
  // Read from the zone's near end: the letter's top points along +Z.
  LetterP(&go->transform(), vec::Zero, {-1.f, 0.f, 0.f}, {0.f, 0.f, 1.f}, height, 0.03f, Paint(ink));
}

// Scaled by the frame time, so the speed does not depend on the frame rate: 900 degrees per second
// at 60 frames is 15 per frame. Own space keeps the axis fixed to the model when it tilts.
void Spinner::Update() { transform().Rotate(axis, degreesPerSecond * Time::DeltaTime(), Space::Self); }

}  // namespace px::content
