// Low-poly models assembled from primitives, with named bones the animation clips pose, and the
// animation controllers of the animals and their riders.
#pragma once

#include "px/animation.h"
#include "px/game_object.h"
#include "px/render.h"

namespace px::content {

// Shared materials of the game's palette, made once.
MaterialPtr Paint(const Color& c);

// A child object drawing `mesh` with `material`.
GameObject* AddPart(Transform* parent, const char* name, const MeshPtr& mesh, const MaterialPtr& material,
                    const Vector3& position = vec::Zero, const Vector3& euler = vec::Zero);

struct AnimalLook {
  Color coat{0.55f, 0.34f, 0.18f, 1.f};
  Color mane{0.18f, 0.11f, 0.06f, 1.f};
  Color saddle{0.75f, 0.12f, 0.1f, 1.f};
};

// Horse about 2.4 high and 2.4 long, standing on its object's origin, facing +Z. Bones: "Body",
// "Neck", "Head", "Tail", "LegFL", "LegFR", "LegBL", "LegBR". A rider sits on "Saddle" when asked.
GameObject* BuildHorseModel(Transform* parent, const AnimalLook& look, bool withRider);
// The rider on the saddle, with bones "RiderBody", "RiderArmL", "RiderArmR".
GameObject* BuildRiderModel(Transform* saddle);
// Dog about 0.9 high and 1.2 long. Bones as the horse's, plus "EarL", "EarR".
GameObject* BuildDogModel(Transform* parent, const AnimalLook& look);

// The gait controllers: parameters "run", "Faster", "isRunning", "vertical", "horizontal";
// states "Idle", "Walk", "Run", "Sprint" and the one-shots "Jump" and "jump".
ControllerPtr HorseController();
ControllerPtr RiderController();
ControllerPtr DogController();

// Transport truck, about 2.6 wide, 3.4 high, 8.5 long, facing +Z, with an open cargo box behind
// the cab, a ramp door "Door" hinged at the back and wheels "WheelFL", "WheelFR", "WheelBL",
// "WheelBR". The door's clips: "DoorOpen" and "DoorClose".
GameObject* BuildTruckModel(Transform* parent, const Color& paint);
ClipPtr DoorOpenClip();
ClipPtr DoorCloseClip();

// Helicopter with a spinning "Rotor" and "TailRotor".
GameObject* BuildHelicopterModel(Transform* parent, const Color& paint);

// Scenery (one mesh each, cheap to draw).
GameObject* BuildTree(Transform* parent, const Vector3& position, float size);
GameObject* BuildFence(Transform* parent, const Vector3& from, const Vector3& to);
GameObject* BuildRoad(Transform* parent, const Vector3& from, const Vector3& to, float width);
GameObject* BuildGround(Transform* parent, float size, const Color& color);
GameObject* BuildWaterPool(Transform* parent, const Vector3& center, const Vector2& size);
GameObject* BuildGateArch(Transform* parent, float width, const Color& color);
GameObject* BuildJumpBars(Transform* parent, float width);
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
