// The car: inputs to engine force, brakes and steering on the raycast wheels. Forward throttle
// pulls with a force that fades towards the top speed; the brake pedal brakes while rolling
// forward and reverses from a standstill, as on a phone there is no gear lever.
#include <algorithm>
#include <cmath>

#include "kit_util.h"
#include "px/game_object.h"
#include "px/kits/vehicle.h"
#include "px/physics.h"
#include "px/time.h"
#include "px/vehicle_physics.h"

namespace px {

namespace {
// Pull of the engine at a fraction of the top speed: full from a standstill, none at the top.
float EngineCurve(float speedFraction) {
  const float f = mathf::Clamp01(speedFraction);
  return 1.f - f * f;
}
}  // namespace

CarController::CarController() = default;
CarController::~CarController() = default;

void CarController::StartEngine() { engineRunning_ = true; }
void CarController::KillEngine() { engineRunning_ = false; }

Vector3 CarController::Velocity() const {
  if (const ComputerDriver* d = driver_.Get(); d && d->Carried()) return transform().Forward() * d->carriedSpeed_;
  const Rigidbody* rb = body_.Get();
  return rb ? rb->velocity() : Vector3(0.f);
}

float CarController::SpeedKmh() const { return glm::dot(Velocity(), transform().Forward()) * 3.6f; }

int CarController::WheelsOnGround() const {
  const WheelVehicle* w = chassis_.Get();
  if (!w) return 0;
  int n = 0;
  for (int i = 0; i < w->WheelCount(); ++i) n += w->WheelOnGround(i) ? 1 : 0;
  return n;
}

void CarController::Awake() {
  engineRunning_ = engineOnAtStart;
  Rigidbody* rb = GetComponent<Rigidbody>();
  if (!rb) {
    rb = gameObject().AddComponent<Rigidbody>();
    rb->mass = bodyMass;
    rb->angularDrag = 0.3f;
  }
  body_ = rb;
  if (!gameObject().GetComponentInChildren<Collider>(true)) {
    auto* box = gameObject().AddComponent<BoxCollider>();
    box->center = Vector3(0.f, rideHeight + 0.4f, 0.f);
    box->size = Vector3(trackWidth + 0.1f, 1.2f, wheelBase + 1.6f);
  }
  WheelVehicle* w = GetComponent<WheelVehicle>();
  if (!w) w = gameObject().AddComponent<WheelVehicle>();
  chassis_ = w;
  w->suspensionStiffness = suspensionStiffness;
  w->dampingRelaxation = suspensionDamping;
  w->dampingCompression = suspensionDamping * 0.7f;
  w->frictionSlip = wheelFriction;
  w->rollInfluence = rollInfluence;
  if (wheels.empty()) {
    const float x = trackWidth * 0.5f, z = wheelBase * 0.5f;
    wheels.push_back({{-x, rideHeight, z}, true, false, false, {}});
    wheels.push_back({{x, rideHeight, z}, true, false, false, {}});
    wheels.push_back({{-x, rideHeight, -z}, false, true, true, {}});
    wheels.push_back({{x, rideHeight, -z}, false, true, true, {}});
  }
  if (w->WheelCount() == 0)
    for (const Wheel& wheel : wheels)
      w->AddWheel({wheel.localPosition, wheelRadius, suspensionRest, wheel.steered});
}

void CarController::OnEnable() {}

void CarController::OnDisable() {
  throttleInput = brakeInput = steerInput = handbrakeInput = 0.f;
  if (WheelVehicle* w = chassis_.Get())
    for (int i = 0; i < w->WheelCount(); ++i) w->SetEngineForce(i, 0.f);
}

void CarController::FixedUpdate() { ApplyInputs(Time::FixedDeltaTime()); }

void CarController::ApplyInputs(float dt) {
  WheelVehicle* w = chassis_.Get();
  if (!w) return;
  // The player's car takes the pedals; a car with a computer driver takes what the driver set.
  if (!driverLooked_) {
    driver_ = GetComponent<ComputerDriver>();
    driverLooked_ = true;
  }
  if (UnderControl() && !driver_) {
    const VehicleInputs& in = VehicleInputs::Player();
    throttleInput = in.throttle;
    brakeInput = in.brake;
    steerInput = in.steer;
    handbrakeInput = in.handbrake;
  }

  float throttle = 0.f, brake = 0.f, steer = 0.f, handbrake = 0.f;
  if (UnderControl()) {
    throttle = mathf::Clamp01(throttleInput);
    brake = mathf::Clamp01(brakeInput);
    steer = mathf::Clamp(steerInput, -1.f, 1.f);
    handbrake = mathf::Clamp01(handbrakeInput);
  }

  const float speed = SpeedKmh();
  float drive = 0.f;      // newtons, summed over the driven wheels; negative reverses
  float braking = 0.f;    // newtons, summed over all wheels
  if (!UnderControl()) {
    braking = brakeForce * coastBrake;
  } else {
    if (throttle > 0.f) {
      if (speed < -1.f) braking += brakeForce * throttle;  // rolling back: gas brakes first
      else drive += engineForce * throttle * EngineCurve(speed / std::max(1.f, maxSpeedKmh));
    }
    if (brake > 0.f) {
      if (speed > 1.f) braking += brakeForce * brake;
      else if (throttle == 0.f) drive -= 0.6f * engineForce * brake * EngineCurve(-speed / std::max(1.f, maxReverseKmh));
    }
  }
  // Standing still with nothing pushing: hold it, so it does not creep on the suspension.
  if (drive == 0.f && std::fabs(speed) < 1.f) braking = std::max(braking, brakeForce * 0.5f);

  int driven = 0, handbraked = 0;
  for (const Wheel& wh : wheels) {
    driven += wh.driven ? 1 : 0;
    handbraked += wh.handbraked ? 1 : 0;
  }
  const float fraction = mathf::Clamp01(std::fabs(speed) / std::max(1.f, maxSpeedKmh));
  const float lock = maxSteerDeg + (highSpeedSteerDeg - maxSteerDeg) * fraction;
  steerDeg_ = mathf::MoveTowards(steerDeg_, steer * lock, steerDegPerSecond * dt);

  const int n = std::min<int>(int(wheels.size()), w->WheelCount());
  for (int i = 0; i < n; ++i) {
    const Wheel& wh = wheels[std::size_t(i)];
    w->SetSteering(i, wh.steered ? steerDeg_ : 0.f);
    w->SetEngineForce(i, wh.driven && driven ? drive / float(driven) : 0.f);
    float b = braking / float(std::max(1, n));
    if (wh.handbraked && handbraked) b += handbrakeForce * handbrake / float(handbraked);
    w->SetBrake(i, b);
  }
}

void CarController::LateUpdate() {
  const WheelVehicle* w = chassis_.Get();
  if (!w) return;
  const int n = std::min<int>(int(wheels.size()), w->WheelCount());
  shown_.resize(std::size_t(n));
  for (int i = 0; i < n; ++i) {
    GameObject* visual = wheels[std::size_t(i)].visual.Get();
    if (!visual) continue;
    const Wheel& wh = wheels[std::size_t(i)];
    const WheelShown now{w->SuspensionLength(i), wh.steered ? steerDeg_ : 0.f, w->WheelSpinDegrees(i), visual};
    WheelShown& was = shown_[std::size_t(i)];
    if (now.suspension == was.suspension && now.steer == was.steer && now.spin == was.spin && now.visual == was.visual)
      continue;
    was = now;
    Transform& t = visual->transform();
    // The wheel hangs from its suspension point, in the car's frame (the visual is its child).
    t.SetLocalPosition(wh.localPosition - vec::Up * now.suspension);
    t.SetLocalRotation(quat::Euler(0.f, now.steer, 0.f) * quat::Euler(now.spin, 0.f, 0.f));
  }
}

void CarController::Bind(BindTable& t) {
  t.Op("StartEngine", &CarController::StartEngine);
  t.Op("KillEngine", &CarController::KillEngine);
}

}  // namespace px
