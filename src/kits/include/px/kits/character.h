// The character kit: a motor that walks, jumps and drops a character controller from a movement
// direction and maximum speeds; an input controller that drives the motor from the input layer
// relative to the camera; and the follow camera that orbits the walking animal (or the
// helicopter, whose heading it turns). Implemented in src/kits (target paddock_kits).
#pragma once

#include <string>

#include "px/component.h"
#include "px/math.h"

namespace px {

class GameObject;
class Transform;
class CharacterController;

// ---------------------------------------------------------------------------------------------
// Moves the CharacterController of its object every frame: towards the velocity that the
// movement direction asks for (scaled by the maximum speeds, in the character's own frame),
// under gravity, with a jump of `jumpHeight` when `inputJump` is set while grounded.
class CharacterMotor : public Component {
 public:
  bool canControl = true;  // false: the input is ignored, the character only falls and slows
  // Speeds, metres per second; the direction's length (up to 1) scales them.
  float maxForwardSpeed = 6.f;
  float maxSidewaysSpeed = 5.f;
  float maxBackwardsSpeed = 4.f;
  float maxGroundAcceleration = 40.f;  // m/s²
  float maxAirAcceleration = 12.f;
  float gravity = 22.f;                // m/s² downwards
  float maxFallSpeed = 30.f;
  bool jumpEnabled = true;
  float jumpHeight = 1.4f;      // metres above the take-off point
  float jumpRepeatDelay = 0.2f; // seconds on the ground before the next jump

  // This frame's wishes, in world space. The direction's vertical part is ignored.
  Vector3 inputMoveDirection{0.f};
  bool inputJump = false;

  // For a controller of the character's own (the riding controller): gives the direction and
  // keeps the input controller from overwriting it from then on.
  void SetMovementDirection(const Vector3& direction);
  bool DirectionDrivenElsewhere() const { return drivenElsewhere_; }

  bool IsGrounded() const { return grounded_; }
  bool IsJumping() const { return jumping_; }
  Vector3 Velocity() const { return velocity_; }
  void SetVelocity(const Vector3& v) { velocity_ = v; }

  void Start() override;
  void OnDisable() override;
  void Update() override;

 private:
  Vector3 DesiredHorizontalVelocity() const;
  Ref<CharacterController> controller_;
  Vector3 velocity_{0.f};
  bool grounded_ = false;
  bool jumping_ = false;
  float groundedTime_ = 0.f;
  bool drivenElsewhere_ = false;
};

// ---------------------------------------------------------------------------------------------
// Pulled back, a ridden animal turns round towards the camera, and the follow camera swings behind
// it as it turns: read against the camera of the moment, the push would point back again and the
// animal would circle. This holds the view a back push began in until the push is let go, stops
// pointing back or swings markedly; any other push is read against the camera as it is, so a held
// side key still turns the animal round and round.
class BackPushView {
 public:
  // The flat forward to read this frame's push (`h` right, `v` ahead) against.
  Vector3 Forward(const Vector3& cameraForward, float h, float v);

 private:
  static constexpr float kSamePush = 0.866f;  // within about 30 degrees of the push it began as
  bool holding_ = false;
  Vector2 push_{0.f};
  Vector3 forward_{0.f};
};

// ---------------------------------------------------------------------------------------------
// Reads "Horizontal", "Vertical" and "Jump" from the input layer and hands them to the motor on
// its object, turned into the camera's frame (forward is where the camera looks, flattened), and
// turns the character to face where it walks.
class CharacterInputController : public Component {
 public:
  Ref<GameObject> cameraObject;  // unset: the main camera (tag "MainCamera"), else own frame
  std::string horizontalAxis = "Horizontal";
  std::string verticalAxis = "Vertical";
  std::string jumpAxis = "Jump";
  bool faceMovement = true;
  float turnDegPerSecond = 540.f;
  // Steered like a ridden animal: it turns towards where the stick points, quicker the further
  // off its heading that is (turnEase degrees per second per degree, up to turnDegPerSecond),
  // and walks where it faces rather than sideways.
  bool goesWhereItFaces = false;
  float turnEase = 4.f;
  // Each axis below this reads as 0, so a thumb a little off straight does not pull a walking
  // dog off its line.
  float deadZone = 0.1f;

  void Start() override;
  void OnDisable() override;
  void Update() override;

 private:
  Transform* Camera();
  Ref<GameObject> mainCamera_;
  BackPushView backView_;
};

// ---------------------------------------------------------------------------------------------
// Follow camera that orbits its target: aims `framing.targetHeight` above it at `framing.distance`
// (zoom keeps it within the minimum and maximum), swings behind the target's heading when left
// alone, takes look input (mouse or touch drag off the controls, right stick "Mouse X" /
// "Mouse Y") and zoom (mouse wheel, "Zoom" axis) only once the level has begun (LevelChoices::LevelBegun),
// and pulls in when scenery stands in the way. With a turn speed above 0 it also turns its
// target's heading with "Horizontal" (the helicopter).
class CharacterCamera : public Component {
 public:
  // How the camera frames its target; a walking animal hands its own set as a whole.
  struct Framing {
    float targetHeight = 1.2f;  // metres above the target's origin
    float distance = 4.f;
    float maxDistance = 6.f;
    float minDistance = 1.f;
  };

  Ref<GameObject> target;
  bool followLevelChoice = true;  // at start, take the level's chosen animal when there is one
  Framing framing;
  float lookDegPerPixel = 0.25f;      // mouse and touch drag
  float stickDegPerSecond = 140.f;    // right stick
  float minPitch = -15.f;
  float maxPitch = 70.f;
  float startPitch = 15.f;
  float zoomPerNotch = 0.6f;          // metres per mouse-wheel notch
  float followBehindRate = 2.f;       // 1/s: easing back behind the target's heading
  float lookHoldSeconds = 1.5f;       // after look input, before easing back behind
  float wallOffset = 0.25f;
  // Degrees per second that full "Horizontal" input turns the target by, per unit of turn speed.
  static constexpr float kTurnDegPerSecondPerUnit = 20.f;
  float turnSpeed = 0.f;              // 0: the camera does not turn its target

  void SetTarget(GameObject* object);
  void SetTurnSpeed(float speed) { turnSpeed = speed; }
  float Yaw() const { return yaw_; }
  float Pitch() const { return pitch_; }
  float CurrentDistance() const { return currentDistance_; }

  void Start() override;
  void LateUpdate() override;

 private:
  void TakeLookInput(float dt);
  float yaw_ = 0.f;
  float pitch_ = 15.f;
  float wantedDistance_ = 4.f;
  float currentDistance_ = 4.f;
  float sinceLook_ = 1e6f;
  float lastFramingDistance_ = 4.f;
  bool placed_ = false;
};

}  // namespace px
