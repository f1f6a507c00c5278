// The vehicle kit: a car on raycast wheels with an engine that can be started and killed, a chase
// camera, a computer driver that follows waypoints, and the on-screen pedals and steering that
// turn the player's touches, keys and gamepad into the car's inputs. Implemented in src/kits
// (target paddock_kits) on the physics layer.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "px/component.h"
#include "px/math.h"

namespace px {

class GameObject;
class Transform;
class Rigidbody;
class PointerArea;
class RectTransform;
class WheelVehicle;
class ComputerDriver;

// ---------------------------------------------------------------------------------------------
// Steering style of the on-screen controls.
enum class MobileControllerType : std::uint8_t {
  TouchScreen,    // left / right buttons
  Gyroscope,      // tilting the device (on desktop the tilt stand-in of the input layer)
  SteeringWheel,  // a wheel turned with a finger
  Joystick,       // a stick on the screen
};

// The kit's settings, one instance for the run of the program. The controller type lives only
// here: it is not saved.
class VehicleKitSettings {
 public:
  static VehicleKitSettings* Get();  // never null

  MobileControllerType mobileController = MobileControllerType::TouchScreen;
  float tiltSensitivity = 2.f;      // steer per unit of sideways tilt
  float steeringWheelMaxDeg = 270.f;  // wheel turn for full lock
};

// ---------------------------------------------------------------------------------------------
// The player's driving inputs as the pedals last gave them; a car that has no computer driver
// drives with these while it may be controlled.
struct VehicleInputs {
  float throttle = 0.f;   // 0..1 (gas + gradual gas may add up beyond 1; the car clamps)
  float brake = 0.f;      // 0..1; held at a standstill it reverses
  float steer = 0.f;      // -1 left .. 1 right
  float handbrake = 0.f;  // 0..1

  static VehicleInputs& Player();
};

// ---------------------------------------------------------------------------------------------
// A car: engine, brakes, steering and handbrake over four raycast wheels on the Rigidbody of its
// object (added at creation if missing). Without control (can-control flag off, or engine
// killed) it ignores its inputs, coasts and brakes to a stop.
class CarController : public Component {
 public:
  struct Wheel {
    Vector3 localPosition{0.f};  // where the suspension hangs, in the car's local space
    bool steered = false;
    bool driven = true;
    bool handbraked = false;
    Ref<GameObject> visual;       // a child of the car, spun and steered to match; optional
  };

  CarController();
  ~CarController() override;

  // Body and wheels. With `wheels` empty, four are laid out from the three sizes below (front
  // pair steered, rear pair driven and handbraked). The default ride height puts the car's origin
  // about on the ground when it rests, so a car placed at a start point on the ground stands on
  // its wheels. A car with no collider of its own gets a box over its wheels.
  std::vector<Wheel> wheels;
  float wheelBase = 2.6f;     // metres between axles
  float trackWidth = 1.6f;    // metres between left and right wheels
  float rideHeight = 0.7f;    // height of the suspension points above the car's origin
  float wheelRadius = 0.38f;
  float suspensionRest = 0.35f;    // metres
  float suspensionStiffness = 28.f;  // per unit mass
  float suspensionDamping = 3.5f;
  float wheelFriction = 1.6f;
  float rollInfluence = 0.1f;  // 0: no body roll from the wheels' side forces
  float bodyMass = 1400.f;     // kg, given to the Rigidbody when the car adds its own

  // Engine and brakes
  float maxSpeedKmh = 90.f;
  float maxReverseKmh = 20.f;
  float engineForce = 9000.f;  // newtons at the driven wheels from a standstill, summed
  float brakeForce = 12000.f;  // newtons, summed over all wheels
  float handbrakeForce = 9000.f;
  float coastBrake = 0.3f;     // fraction of brakeForce when no one is in control
  float maxSteerDeg = 32.f;
  float highSpeedSteerDeg = 7.f;   // lock left at maxSpeedKmh, for stability
  float steerDegPerSecond = 160.f;

  // Control
  bool canControl = true;
  bool engineOnAtStart = true;
  float throttleInput = 0.f;   // set each frame by whatever drives the car
  float brakeInput = 0.f;
  float steerInput = 0.f;
  float handbrakeInput = 0.f;

  void StartEngine();
  void KillEngine();
  bool EngineRunning() const { return engineRunning_; }
  bool UnderControl() const { return canControl && engineRunning_; }

  float SpeedKmh() const;           // signed along the car's forward axis
  Vector3 Velocity() const;         // metres per second
  float SteerAngle() const { return steerDeg_; }  // degrees, of the front wheels now
  int WheelsOnGround() const;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void FixedUpdate() override;
  void LateUpdate() override;

  static void Bind(BindTable& t);

 private:
  void ApplyInputs(float dt);
  bool engineRunning_ = true;
  float steerDeg_ = 0.f;
  Ref<Rigidbody> body_;
  Ref<WheelVehicle> chassis_;
  friend class ComputerDriver;
  Ref<ComputerDriver> driver_;  // looked for once; a driver switched on later reports itself
  bool driverLooked_ = false;   // the player's car has none, and need not look every step
  // What each wheel's visual was last set from: a car standing still, or carried with its wheels
  // as they were, leaves them be.
  struct WheelShown {
    float suspension = -1.f, steer = 0.f, spin = 0.f;
    const GameObject* visual = nullptr;
  };
  std::vector<WheelShown> shown_;
};

// ---------------------------------------------------------------------------------------------
// Chase camera: stays behind and above its target, follows smoothly and pulls in when scenery
// stands between it and the target.
class VehicleCamera : public Component {
 public:
  Ref<GameObject> target;
  float distance = 7.5f;
  float height = 2.8f;
  float lookHeight = 1.2f;        // above the target's origin
  // Speed widens the view: towards farDistance and farHeight at farSpeedKmh. The view aims
  // lookAhead metres ahead of the target, so the road in front shows and the target sits low.
  float farDistance = 7.5f;
  float farHeight = 2.8f;
  float farSpeedKmh = 80.f;
  float lookAhead = 0.f;
  float followRate = 6.f;         // 1/s: how fast the position catches up
  float turnRate = 3.5f;          // 1/s: how fast it swings behind the car's heading
  float collisionRadius = 0.3f;
  bool lookBackWhenReversing = true;

  void SetTarget(GameObject* object);
  // Jumps to the resting place behind the target (on a new target, or on start).
  void Snap();

  void Start() override;
  void LateUpdate() override;

 private:
  Vector3 ChaseDirection() const;
  // Where the camera sits and what it looks at, for the heading `dir` and the share of speed.
  void Frame(const Vector3& base, const Vector3& dir, Vector3& pos, Vector3& aim) const;
  Vector3 smoothedDir_{0.f, 0.f, 1.f};
  float speedShare_ = 0.f;
  float reversingBlend_ = 0.f;
  bool snapped_ = false;
};

// ---------------------------------------------------------------------------------------------
// Drives the car on its object along a row of waypoints while it is enabled. It brakes for the
// corners ahead and for anything it must keep clear of, and stops at the last waypoint unless
// the row loops.
class ComputerDriver : public Component {
 public:
  std::vector<Ref<GameObject>> waypoints;
  Ref<GameObject> path;  // with `waypoints` empty: the children of this object, in order
  bool loop = false;
  float cruiseKmh = 55.f;
  float cornerKmh = 22.f;     // at a right-angle bend
  float reachRadius = 4.f;    // metres: a waypoint is passed within this distance
  // Something to keep clear of (the player's vehicle among the traffic).
  Ref<GameObject> keepClearOf;
  float keepClearDistance = 12.f;  // metres ahead at which it brakes to a stop
  float keepClearWidth = 3.f;      // half-width of the lane it checks, metres
  // With nothing that moves near (no body or character within `carryReach` metres), the car is
  // carried along its road on the same pedals and steering instead of through its wheels' physics,
  // for a fraction of the cost; whatever comes within reach finds it back on its wheels, at the
  // pose and speed it had. The traffic turns this on.
  bool carryWhenAlone = false;
  float carryReach = 6.f;  // and taken up again once nothing is within 2 m more

  int CurrentWaypoint() const { return current_; }
  int WaypointCount() const;
  bool ReachedEnd() const { return finished_; }
  bool Yielding() const { return yielding_; }  // held back by keepClearOf this step
  bool Carried() const { return carried_; }
  // Starts the row again from the nearest waypoint ahead.
  void Restart();

  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void FixedUpdate() override;

 private:
  Transform* Waypoint(int i) const;
  bool Drive();
  void UpdateCarrying(CarController& car);
  void Carry(CarController& car, float dt);
  void SetCarried(CarController& car, bool carried);
  int current_ = 0;
  bool carried_ = false;
  float carriedSpeed_ = 0.f;   // m/s along its heading while carried
  float carriedHeight_ = 0.f;  // of its origin over the ground under it, as it stood on its springs
  float heightSeen_ = -1e9f;   // the same at the last step on its wheels: carried only once settled
  bool finished_ = false;
  bool yielding_ = false;
  bool started_ = false;
  Ref<CarController> car_;  // found once: traffic cars look for it every physics step
  friend class CarController;
};

// ---------------------------------------------------------------------------------------------
// The on-screen pedals and steering of the player's vehicle, on the vehicle controls panel (the
// panel's canvas may be hidden: the pedals keep running). Each frame they read their press areas
// and the keyboard and gamepad (the "Vertical" and "Horizontal" axes, Space or the "Handbrake"
// button) and write VehicleInputs::Player(), through the level's drive gate:
//  - a gate that allows driving: throttle = gas + gradual gas, handbrake = handbrake pedal;
//  - a gate that forbids it: throttle 0, handbrake 1;
//  - no gate: throttle and handbrake are left as they are.
// Steering and the foot brake are fed in every case. The controller type of the kit's settings
// picks the steering control shown (touch buttons, wheel, tilt or stick).
class VehiclePedals : public Component {
 public:
  // Press areas; any may be unset.
  Ref<PointerArea> gas;
  Ref<PointerArea> gradualGas;  // eases the throttle up while held
  Ref<PointerArea> brake;
  Ref<PointerArea> handbrake;
  Ref<PointerArea> left;
  Ref<PointerArea> right;
  Ref<PointerArea> steeringWheel;   // turned by dragging around its centre
  Ref<RectTransform> wheelGraphic;  // rotated with the wheel
  Ref<PointerArea> joystick;        // its horizontal offset steers
  Ref<RectTransform> joystickKnob;
  // Groups shown for each controller type; any may be unset.
  Ref<GameObject> buttonsGroup;
  Ref<GameObject> wheelGroup;
  Ref<GameObject> tiltGroup;
  Ref<GameObject> joystickGroup;

  float gradualGasRise = 0.6f;  // throttle per second while held
  float gradualGasFall = 2.f;   // per second after release
  float buttonSteerRate = 3.f;  // steer per second towards full lock with the buttons
  float wheelReturnDegPerSecond = 540.f;
  float joystickRadius = 80.f;  // reference pixels

  // This frame's pedal and steering values, before the gate.
  float GasPedal() const { return gasValue_; }
  float GradualGasPedal() const { return gradualValue_; }
  float BrakePedal() const { return brakeValue_; }
  float HandbrakePedal() const { return handbrakeValue_; }
  float Steering() const { return steerValue_; }

  void Update() override;
  void OnDisable() override;

 private:
  void ShowSteeringFor(MobileControllerType type);
  float SteerFromWheel(float dt);
  float gasValue_ = 0.f;
  float gradualValue_ = 0.f;
  float brakeValue_ = 0.f;
  float handbrakeValue_ = 0.f;
  float steerValue_ = 0.f;
  float buttonSteer_ = 0.f;
  float wheelDeg_ = 0.f;      // clockwise, as the player turns it
  float wheelPointerDeg_ = 0.f;  // the holding pointer's angle last frame
  bool wheelHeld_ = false;
  int shownType_ = -1;
};

}  // namespace px
