// The car: inputs to engine force, brakes and steering on the raycast wheels.
#include "px/kits/vehicle.h"

namespace px {

CarController::CarController() = default;
CarController::~CarController() = default;

void CarController::StartEngine() { engineRunning_ = true; }
void CarController::KillEngine() { engineRunning_ = false; }

float CarController::SpeedKmh() const { return 0.f; }
Vector3 CarController::Velocity() const { return Vector3(0.f); }
int CarController::WheelsOnGround() const { return 0; }

void CarController::Awake() { engineRunning_ = engineOnAtStart; }
void CarController::OnEnable() {}
void CarController::OnDisable() {}
void CarController::FixedUpdate() {}
void CarController::LateUpdate() {}
void CarController::ApplyInputs(float) {}

void CarController::Bind(BindTable& t) {
  t.Op("StartEngine", &CarController::StartEngine);
  t.Op("KillEngine", &CarController::KillEngine);
}

}  // namespace px
