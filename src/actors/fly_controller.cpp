#include "px/actors/fly_controller.h"

#include <cmath>

#include "px/input.h"
#include "px/time.h"

using namespace px;

namespace {

float Signed(float deg) {
  deg = std::fmod(deg, 360.f);
  if (deg > 180.f) deg -= 360.f;
  if (deg < -180.f) deg += 360.f;
  return deg;
}

// Towards `to` the short way round.
float EaseAngle(float from, float to, float t) { return from + Signed(to - from) * mathf::Clamp01(t); }

}  // namespace

void FlyControllerC::Start() {
  if (!mainModel) mainModel = &gameObject();
  modelRest_ = mainModel->transform().LocalPosition();
  controller = GetComponent<CharacterController>();
  if (!controller) throw SceneError("the helicopter " + gameObject().Name() + " has no character controller");
  Cam->SetTurnSpeed(TurnSpeed);
  c_Speed = normalSpeed;
  MyCam = Cam->GetComponent<Camera>();
  fov = 40.f;
  maxStamina = Stamina;
}

void FlyControllerC::Boost(float dt) {
  if (!MyCam) return;  // no view to widen: no boost at all
  Camera& view = *MyCam;
  if (Input::GetKey(Key::L) && Stamina > 10.f) {
    inBoost = true;
    Stamina -= dt;
    c_Speed = BoostSpeed;
    if (view.fieldOfView != 70.f) {
      fov += (70.f - fov) * mathf::Clamp01(2.f * dt);
      view.fieldOfView = fov;
    }
    if (SpeedParticles && !SpeedParticles->ActiveSelf()) SpeedParticles->SetActive(true);
  } else if (Input::GetKeyUp(Key::L) || (Stamina < maxStamina && fov != 60.f)) {
    inBoost = false;
    Stamina = std::min(Stamina + 2.f * dt, maxStamina);
    c_Speed = normalSpeed;
    if (view.fieldOfView != 60.f) {
      fov += (60.f - fov) * mathf::Clamp01(4.f * dt);
      view.fieldOfView = fov;
    }
    if (SpeedParticles && SpeedParticles->ActiveSelf()) SpeedParticles->SetActive(false);
  }
}

void FlyControllerC::Update() {
  if (Time::TimeScale() == 0.f) return;
  const float dt = Time::DeltaTime();
  Boost(dt);

  const float vertical = Input::GetAxis("Vertical");
  // Boosting always flies forward unless the player pulls back.
  const float forward = inBoost && vertical >= 0.f ? 1.f : vertical;
  directionVector = Vector3(0.f, GoUp, forward);
  const float n = glm::length(directionVector);
  // Soft near the centre of the stick; a climb or descent is normalised.
  if (n * n >= 1e-10f) directionVector = directionVector / n * std::pow(std::min(n, 1.f), 2.f);

  const Vector3 own = transform().EulerAngles();
  moveRot = quat::Euler(0.f, own.y, own.z);
  const float speed = vertical < 0.f ? BackSpeed : c_Speed;
  lastMove_ = moveRot * directionVector * speed * dt;
  controller->Move(lastMove_);

  Lean(dt);
  GoUp = Input::GetKey(Key::U) ? 2.f : Input::GetKey(Key::I) ? -2.f : 0.f;
}

// Nose down into a descent or forward flight, up into a climb or when backing off, and a bank
// into turns; each eases back to level once its input is let go.
void FlyControllerC::Lean(float dt) {
  GameObject& model = *mainModel;
  const bool up = Input::GetKey(Key::U), down = Input::GetKey(Key::I);
  const float vertical = Input::GetAxis("Vertical"), horizontal = Input::GetAxis("Horizontal");
  const bool leansOwnObject = &model == &gameObject();
  const Vector3 local = model.transform().LocalEulerAngles();
  xRotation = Signed(local.x);

  GotoIdleX = !up && !down && vertical == 0.f && !Input::GetKey(Key::L);
  if (down) xRotation = EaseAngle(xRotation, 35.f, 2.f * dt);
  else if (up) xRotation = EaseAngle(xRotation, -35.f, 2.f * dt);
  else if (vertical > 0.f || Input::GetKey(Key::L)) xRotation = EaseAngle(xRotation, 10.f, 2.f * dt);
  else if (vertical < 0.f) xRotation = EaseAngle(xRotation, -15.f, 2.f * dt);
  else xRotation = EaseAngle(xRotation, 0.f, 4.f * dt);

  GotoIdleZ = horizontal == 0.f;
  if (horizontal > 0.f) Turn = EaseAngle(Turn, -35.f, dt);
  else if (horizontal < 0.f) Turn = EaseAngle(Turn, 35.f, dt);
  else Turn = EaseAngle(Turn, 0.f, 4.f * dt);

  if (leansOwnObject) return;
  // Turned about `leanAbout`, which stays where it is when level.
  const Quaternion lean = quat::Euler(xRotation, local.y, Turn);
  const Vector3 pivotLevel = quat::Euler(0.f, local.y, 0.f) * leanAbout;
  model.transform().SetLocalRotation(lean);
  model.transform().SetLocalPosition(modelRest_ + pivotLevel - lean * leanAbout);
}
