// Raycast wheels for a physics body: each wheel is a ray from its suspension point with a spring,
// a damper and tyre grip, driven by engine force and held by brakes. The engine's physics layer
// does the work (Bullet's raycast vehicle); the car controller of the vehicle kit sits on top.
// Needs a dynamic Rigidbody on the same object.
#pragma once

#include <vector>

#include "px/component.h"
#include "px/math.h"

namespace px {

namespace detail {
struct WheelVehicleRec;
}

class WheelVehicle : public Component {
 public:
  struct WheelSetup {
    Vector3 connection{0.f};  // suspension point in the body's local space
    float radius = 0.38f;
    float suspensionRest = 0.35f;  // metres of spring below the point at rest
    bool front = false;
  };

  WheelVehicle();
  ~WheelVehicle() override;

  // Tuning, read when the wheels are built (changes after that apply on the next build).
  float suspensionStiffness = 28.f;  // per unit of the body's mass
  float dampingCompression = 2.4f;
  float dampingRelaxation = 3.4f;
  float maxSuspensionTravel = 0.4f;  // metres
  float frictionSlip = 2.2f;         // tyre grip
  float rollInfluence = 0.1f;        // 0: side forces act at the centre of mass (no roll)

  // Wheels are added before the first fixed step; adding one later rebuilds the set.
  int AddWheel(const WheelSetup& wheel);
  int WheelCount() const { return int(setups_.size()); }
  const WheelSetup& Setup(int wheel) const { return setups_[std::size_t(wheel)]; }

  // Controls, kept until changed.
  void SetSteering(int wheel, float degrees);    // positive turns towards +X (right)
  void SetEngineForce(int wheel, float newtons);  // positive pushes along +Z (forward)
  void SetBrake(int wheel, float newtons);

  // State after the last step.
  bool WheelOnGround(int wheel) const;
  float SuspensionLength(int wheel) const;  // metres from the point to the wheel's centre
  float WheelSpinDegrees(int wheel) const;  // accumulated roll angle
  float SpeedKmh() const;                   // along the body's +Z

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void FixedUpdate() override;

  detail::WheelVehicleRec* physicsRecord() const { return rec_; }  // engine bookkeeping

 private:
  friend struct detail::WheelVehicleRec;
  struct Control {
    float steerDeg = 0.f;
    float engine = 0.f;
    float brake = 0.f;
  };
  std::vector<WheelSetup> setups_;
  std::vector<Control> controls_;
  detail::WheelVehicleRec* rec_ = nullptr;
};

}  // namespace px
