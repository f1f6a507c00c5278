// The game's models: animals and riders read from their glTF files (assets/models, made by
// tools/models), with the skeletons their clips pose and the animation controllers that choose
// and blend the clips; the vehicles and scenery pieces still assembled from primitives.
#pragma once

#include <map>
#include <string>
#include <tuple>

#include "px/animation.h"
#include "px/game_object.h"
#include "px/model.h"
#include "px/render.h"

namespace px::content {

// Shared materials of the game's palette, made once.
MaterialPtr Paint(const Color& c);

// The mesh `make` gives for these sizes, made once a process and then shared by every object
// that draws it unchanged: each level build makes its pickups, arches and road pieces again, and
// the same sizes give the same shape. One cache per call site (each `make` is its own type);
// nobody may edit a mesh taken from here.
template <class Make, class... Key>
const MeshPtr& SharedMesh(Make make, Key... key) {
  static std::map<std::tuple<Key...>, MeshPtr> made;
  MeshPtr& mesh = made[std::tuple<Key...>(key...)];
  if (!mesh) mesh = make();
  return mesh;
}

// A child object drawing `mesh` with `material`.
GameObject* AddPart(Transform* parent, const char* name, const MeshPtr& mesh, const MaterialPtr& material,
                    const Vector3& position = vec::Zero, const Vector3& euler = vec::Zero);

struct AnimalLook {
  Color coat{0.55f, 0.34f, 0.18f, 1.f};
  Color mane{0.18f, 0.11f, 0.06f, 1.f};
  Color saddle{0.75f, 0.12f, 0.1f, 1.f};
};

// A model of the game by file name ("horse"), read once. A missing or damaged file is logged
// once and gives null; the builders below then make an empty object, so the level still plays.
ModelPtr GameModel(const std::string& name);
// The model made into objects under `parent` (an empty object named `rootName` without it).
GameObject* Instantiate(const std::string& model, Transform* parent, const std::string& rootName,
                        const MaterialChooser& paint);

// Horse about 2.5 high and 2.5 long, standing on its object's origin, facing +Z. Joints:
// "Body" with "Neck" > "Head" > "EarL", "EarR"; "Tail" > "Tail2"; "Saddle"; and per leg (FL, FR,
// BL, BR; L on the horse's left, -X) "Leg" > "Knee" > "Hoof". A rider sits on "Saddle" when asked.
GameObject* BuildHorseModel(Transform* parent, const AnimalLook& look, bool withRider);
// The rider "Rider" on the saddle, with joints "RiderBody", "RiderHead", "RiderArmL/R",
// "RiderForearmL/R", "RiderThighL/R", "RiderShinL/R"; hands on the horse's reins.
GameObject* BuildRiderModel(Transform* saddle);
// Dog about 0.95 high and 1.2 long, joints as the horse's without the saddle.
GameObject* BuildDogModel(Transform* parent, const AnimalLook& look);

// The gait controllers: parameters "run", "Faster", "isRunning", "vertical", "horizontal";
// states "Idle", "Walk", "Run", "Sprint" and the one-shots "Jump" and "jump". The moving states
// blend the walk, trot and gallop by the float "Speed" (metres a second over the ground).
inline constexpr const char* kGaitSpeed = "Speed";
ControllerPtr HorseController();
ControllerPtr RiderController();
ControllerPtr DogController();

// Measures how fast its object goes over the ground and hands it to the animators' "Speed", so
// the gait and its pace follow the animal's real motion. When an animator is switched off (an
// animal become a passenger) its model goes back to standing at rest instead of freezing
// mid-stride.
class GaitSpeed final : public Component {
 public:
  std::vector<Ref<Animator>> animators;
  float Speed() const { return speed_; }
  void Start() override;
  void Update() override;

 private:
  struct Rest {
    Ref<GameObject> bone;
    Vector3 position{0.f};
    Quaternion rotation{1.f, 0.f, 0.f, 0.f};
  };
  std::vector<std::vector<Rest>> rests_;  // per animator: its model's joints as built
  std::vector<bool> resting_;
  Vector3 last_{0.f};
  float speed_ = 0.f;
  bool placed_ = false;
};

// A rival's truck: the model its level record names, washed in its paint (see vehicles.h).
GameObject* BuildTruckModel(Transform* parent, const std::string& model, const Color& paint);

// A piece of the level's building kit (a fence post, a rail, a gate's beam...): its model's mesh
// under `parent` as `name`, stretched by `scale` along the axes a piece is one unit long in. Copies
// share one mesh and, with the default white paint, one material, so they draw as one batch.
GameObject* AddPiece(Transform* parent, const char* name, const std::string& model, const Vector3& at,
                     const Vector3& euler = vec::Zero, const Vector3& scale = vec::One, const MaterialPtr& material = nullptr);

// Scenery, built from the model files' pieces.
GameObject* BuildTree(Transform* parent, const Vector3& position, float size);
GameObject* BuildFence(Transform* parent, const Vector3& from, const Vector3& to);
GameObject* BuildRoad(Transform* parent, const Vector3& from, const Vector3& to, float width);
GameObject* BuildGround(Transform* parent, float size, const Color& color);
GameObject* BuildWaterPool(Transform* parent, const Vector3& center, const Vector2& size);
GameObject* BuildGateArch(Transform* parent, float width, const Color& color);
GameObject* BuildJumpBars(Transform* parent, float width);
// A jump's rod of `length` across the way, drawn on `rod` (the body that falls); the top rod red
// and white, the lower blue and white.
GameObject* BuildJumpRod(Transform* rod, float length, bool top);
GameObject* BuildPickupStar(Transform* parent);
GameObject* BuildBarn(Transform* parent, const Vector3& position, float yaw);

// Turns its object about its own axis (rotors, pickups).
class Spinner final : public Component {
 public:
  Vector3 axis = vec::Up;
  float degreesPerSecond = 90.f;
  void Update() override;
};

// Signs that say what a place is by their shape, whatever its colours: a pole with a chequered
// flag marks a finish; a post with a square board and a P marks a parking zone, and a P laid
// flat marks its ground (`height` long, `top` above the parent, its top towards +Z turned by `yaw`).
GameObject* BuildFinishFlag(Transform* parent, const Vector3& at, float height);
GameObject* BuildParkingSign(Transform* parent, const Vector3& at, float yaw);
void PaintP(Transform* parent, float height, float top, float yaw, const Color& ink);

}  // namespace px::content
