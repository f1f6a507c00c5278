/*
 * Each frame one component turns the stick and keys into speed limits, a heading and animator
 * flags for the ridden horse, while another mirrors the same stick into the animal's and its
 * rider's animators. The riding part changes only the yaw itself; the travel goes through the
 * CharacterMotor, which gets its limits and a direction and must be on the horse when Start runs.
 * A jump raises inAir for 2 s, and the collision callback reads that flag to decide whether an
 * obstacle may be passed through. The animation driver reads the jump axis on its own and does not
 * use inAir.
 */
#include "px/actors/mount_controller.h"

#include <algorithm>
#include <cmath>

#include "px/input.h"
#include "px/kits/character.h"
#include "px/level/gameplay.h"
#include "px/log.h"
#include "px/physics.h"
#include "px/scene.h"
#include "px/time.h"

using namespace px;

namespace {
// Degrees of yaw from heading `from` to heading `to`, -180 to 180 (positive turns right).
float SignedYawTo(const Vector3& from, const Vector3& to) {
  // Headings are measured from +Z towards +X, so the plain difference can lie outside half a turn.
  // From 170 to -170 degrees it is -340, which the remainder folds to 20: a short turn right
  // instead of nearly a full circle left.
  const float d = glm::degrees(std::atan2(to.x, to.z) - std::atan2(from.x, from.z));
  return std::remainder(d, 360.f);
}
}  // namespace

void MountControllerC::Awake() { ins = this; }

void MountControllerC::Start() {
  if (!mainModel) mainModel = &gameObject();
  if (!Horse_gaitrigAnimator && useGaitrig) Horse_gaitrigAnimator = mainModel->GetComponent<Animator>();
  motor = GetComponent<CharacterMotor>();
  controller = GetComponent<CharacterController>();
  Stamina = MaxStamina;
  // Both limits start equal and the ramps in Update change them by the same amounts, so the
  // comparisons there look at maxForwardSpeed alone.
  motor->maxForwardSpeed = runSpeed;
  motor->maxSidewaysSpeed = runSpeed;
}

void MountControllerC::Update() {
  // 1. Paused: nothing moves; a passenger (its motor off) is not ridden.
  if (Time::TimeScale() == 0.f || !motor->Enabled()) return;
  const float dt = Time::DeltaTime();
  // Both animators are needed whatever useGaitrig says: the jump and the speed keys below drive
  // them in either mode.
  Animator& horse = *Horse_gaitrigAnimator;
  Animator& jockey = *Jockey_gaitrigAnimator;
  CharacterMotor& m = *motor;

  // 2. Jump: one window at a time.
  if (Input::GetAxis("Jump") != 0.f && !inAir) {
    horse.Play("Jump");
    jockey.Play("Jump");
    StartCoroutine(startJump());
  }

  // 3. Input: any push rides, straight ahead as well as to a side; let go, the horse stops.
  if (Input::GetAxisRaw("Horizontal") != 0.f || Input::GetAxisRaw("Vertical") != 0.f) {
    // The raw axis tells whether the stick is held, the other how far. On release both values drop
    // to zero at once instead of following the axis down. The scale cancels where the direction is
    // normalised: 0.4 and 0.4 point the same way as 1 and 1.
    moveHorizontal = 0.4f * Input::GetAxis("Horizontal");
    moveVertical = 0.4f * Input::GetAxis("Vertical");
  } else {
    moveHorizontal = 0.f;
    moveVertical = 0.f;
  }

  // 4. Speed keys, first match only. The ramps are per frame, as the riding feel was tuned.
  if (Input::GetKeyUp(Key::P)) {
    horse.SetBool("Faster", false);
    jockey.SetBool("Faster", false);
    // trigger is left raised on purpose of step 6: released at 15 m/s, the horse is still above
    // the threshold, and the raised latch keeps the particles from coming back while the speed
    // eases down.
    speedParticles->SetActive(false);
  } else if (Input::GetKey(Key::P) && Stamina > 10.f) {
    horse.SetBool("Faster", true);
    jockey.SetBool("Faster", true);
    // With the defaults a full 50 lasts 20 s, down to the 10 at which this branch closes. If P is
    // still held then, the last branch eases the speed back to runSpeed.
    Stamina -= 2.f * dt;
    // With the defaults, 9 to 15 m/s takes about 40 frames, however long a frame is.
    m.maxForwardSpeed += 0.15f;
    m.maxSidewaysSpeed += 0.15f;
    if (m.maxForwardSpeed >= MaxRunSpeed) {
      m.maxForwardSpeed = MaxRunSpeed;
      m.maxSidewaysSpeed = MaxRunSpeed;
    }
  } else if (Input::GetKey(Key::E)) {
    horse.SetBool("Faster", false);
    jockey.SetBool("Faster", false);
    horse.SetBool("run", false);
    jockey.SetBool("run", false);
    // The test comes before the step, so the limit can end up to 0.1 below EasySpeed: 9.05 passes
    // and becomes 8.95.
    if (m.maxForwardSpeed > EasySpeed) {
      m.maxForwardSpeed -= 0.1f;
      m.maxSidewaysSpeed -= 0.1f;
    }
  } else if (Input::GetKeyUp(Key::E)) {
    horse.SetBool("run", true);
    jockey.SetBool("run", true);
    Log::Info("up2");
  } else if (m.maxForwardSpeed != runSpeed) {
    // Closes a share of the gap, so the change slows as it nears runSpeed: at 15 m/s and 0.02 s a
    // frame, t is 0.01 and the limit falls by 0.06. The clamp keeps a very long frame from
    // overshooting.
    const float t = mathf::Clamp01(0.5f * dt);
    m.maxForwardSpeed += (runSpeed - m.maxForwardSpeed) * t;
    m.maxSidewaysSpeed += (runSpeed - m.maxSidewaysSpeed) * t;
  }

  // 5. Stamina comes back only while the sprint key is up.
  if (Stamina < MaxStamina && !Input::GetKey(Key::P)) Stamina = std::min(MaxStamina, Stamina + 4.f * dt);

  // 6. Speed particles near top speed.
  const float threshold = MaxRunSpeed - 3.f;
  // With the default 15 the threshold is 12. The latch makes the object switch only when the speed
  // crosses it, not on each frame spent above or below.
  if (m.maxForwardSpeed >= threshold && !trigger) {
    speedParticles->SetActive(true);
    Log::Info("Activated");
    trigger = true;
  } else if (m.maxForwardSpeed < threshold && trigger) {
    speedParticles->SetActive(false);
    trigger = false;
  }

  // 7. Direction relative to the main camera; without one the motor keeps last frame's.
  // The level switches between cameras by switching their objects; search only then.
  if (!mainCamera_ || !mainCamera_->ActiveInHierarchy()) mainCamera_ = GameObject::FindWithTag("MainCamera");
  if (GameObject* cam = mainCamera_.Get()) {
    Vector3 forward = cam->transform().Forward();
    forward.y = 0.f;
    const float flen = glm::length(forward);
    // A camera looking straight down has no level part to normalise; zero avoids a division by
    // nothing.
    forward = flen > 0.00001f ? forward / flen : Vector3(0.f);
    forward = backView_.Forward(forward, moveHorizontal, moveVertical);
    // A quarter turn to the right on the level: forward (0, 0, 1) gives right (1, 0, 0).
    const Vector3 right(forward.z, 0.f, -forward.x);
    const Vector3 move = moveHorizontal * right + moveVertical * forward;
    const float mlen = glm::length(move);
    Vector3 dir(0.f);
    if ((moveHorizontal != 0.f || moveVertical != 0.f) && mlen > 0.00001f) {
      // The horse turns towards where the stick points, quicker the further off its heading that
      // is, and never faster than a rider can aim; it goes where it faces.
      const float off = SignedYawTo(transform().Forward(), move / mlen);
      // With the defaults, 10 degrees off turns at 40 degrees per second, and from 30 degrees off
      // the 120 cap holds.
      const float rate = std::min(maxTurnDegPerSecond, turnEase * std::abs(off));
      // The step is never larger than what is left, so the horse does not swing past the heading
      // and back. At 90 degrees to the left and 0.02 s, it is 2.4 degrees, and copysign makes it
      // -2.4.
      const float turn = std::copysign(std::min(std::abs(off), rate * dt), off);
      transform().Rotate(vec::Up, turn, Space::World);
      // Read after the turn, so the motor gets this frame's heading. It is flattened and
      // normalised again so that a tilted horse is not given a shorter direction.
      dir = transform().Forward();
      dir.y = 0.f;
      const float dlen = glm::length(dir);
      dir = dlen > 0.00001f ? dir / dlen : Vector3(0.f);
    }
    if ((moveVertical != 0.f || moveHorizontal != 0.f) && walkingSound) {
      // A clip still playing is left alone; starting it again each frame would hold it at its
      // first moment.
      if (auto* source = GetComponent<AudioSource>(); source && !source->IsPlaying()) {
        source->clip = walkingSound;
        source->Play();
      }
    }
    // Passed on with the stick released too: dir is then zero, which replaces the last direction
    // and lets the horse stop.
    m.SetMovementDirection(dir);
  }

  // 8. Animation.
  if (useGaitrig) {
    // Written after the speed keys, so this value of "run" is the one that stands. With E held,
    // straight ahead gives false, but any sideways push still gives true.
    const bool run = Input::GetAxis("Horizontal") != 0.f || (moveVertical != 0.f && !Input::GetKey(Key::E));
    horse.SetBool("run", run);
    jockey.SetBool("run", run);
  } else if (auto* clips = mainModel->GetComponent<Animation>()) {
    const bool moving = Input::GetAxis("Horizontal") != 0.f || Input::GetAxis("Vertical") != 0.f;
    const ClipPtr& clip = moving ? legacyAnimationSet.movingAnimation : legacyAnimationSet.idleAnimation;
    if (!clip) throw SceneError("MountControllerC: the legacy idle and moving clips are required");
    clips->CrossFade(clip->name);
  }
}

Routine MountControllerC::startJump() {
  // The window is a fixed time, not a test for the ground. While it is open Update starts no
  // second jump; an axis still held starts another once it closes.
  inAir = true;
  co_await WaitSeconds{2.f};
  inAir = false;
}

void MountControllerC::OnControllerColliderHit(const ControllerColliderHit& hit) {
  if (!hit.collider || !controller) return;
  Collider& other = *hit.collider;
  if ((other.gameObject().CompareTag("Obstacle") || other.gameObject().CompareTag("Rod")) && inAir) {
    // Only this pair of colliders is let through, and only after a touch inside the window. A
    // touch outside it takes the other branch and makes the pair solid again.
    Physics::IgnoreCollision(*controller, other, true);
    StartCoroutine(ResetCollision(Ref<Collider>(&other)));
  } else {
    Physics::IgnoreCollision(*controller, other, false);
  }
}

Routine MountControllerC::ResetCollision(Ref<Collider> col) {
  co_await WaitSeconds{1.25f};
  // The wait runs from the touch, not from the jump: a rod touched 1.9 s into the window stays
  // passable until 3.15 s. Either collider may be gone by then, hence the test.
  if (col && controller) Physics::IgnoreCollision(*controller, *col, false);
}

void MountControllerC::GoBack() { SceneManager::LoadScene("Start"); }

void MountControllerC::Bind(BindTable& t) { t.Op("GoBack", &MountControllerC::GoBack); }

// Animation driver

void PlayerGaitrigAnimationC::Start() {
  if (!player) player = &gameObject();
  if (!mainModel) mainModel = &gameObject();
  if (!animator) animator = mainModel->GetComponent<Animator>();
  controller = player->GetComponent<CharacterController>();
  // Being static, the flag would otherwise carry over from animals of an earlier scene.
  isRunning = false;
}

void PlayerGaitrigAnimationC::Update() {
  Animator& main = *animator;
  Animator* rider = jockeyAnimator.Get();
  main.SetBool(hurtState, flinch);
  if (rider) rider->SetBool(hurtState, flinch);
  // Off the ground the animators keep the last stick values, so steering in the air does not alter
  // the blend.
  if (Any(controller->collisionFlags() & CollisionFlags::Below)) {
    const float h = Input::GetAxis("Horizontal"), v = Input::GetAxis("Vertical");
    main.SetFloat(moveHorizontalState, h);
    main.SetFloat(moveVerticalState, v);
    if (rider) {
      rider->SetFloat(moveHorizontalState, h);
      rider->SetFloat(moveVerticalState, v);
    }
  }
  if (Input::GetKeyDown(Key::R)) RunOrWalk();
  if (Input::GetAxis("Jump") != 0.f) {
    // Hosted here: each one switches the level's jump button back on a second later.
    if (GamePlay::ins) StartCoroutine(GamePlay::ins->IButtonActive());
    if (rider) rider->Play(jumpState);
    main.Play(jumpState);
  }
}

// Animation only: neither inAir nor the motor is touched here.
void PlayerGaitrigAnimationC::JumpButton() {
  if (Animator* rider = jockeyAnimator.Get()) rider->Play(jumpState);
  animator->Play(jumpState);
}

void PlayerGaitrigAnimationC::AttackAnimation(std::string anim) {
  // jumpState names a bool parameter here and a state to play elsewhere, so the animation
  // controller needs both under that name.
  animator->SetBool(jumpState, false);
  animator->Play(anim);
  if (Animator* rider = jockeyAnimator.Get()) {
    rider->SetBool(jumpState, false);
    rider->Play(anim);
  }
}

void PlayerGaitrigAnimationC::PlayAnim(std::string anim) {
  animator->Play(anim);
  if (Animator* rider = jockeyAnimator.Get()) rider->Play(anim);
}

void PlayerGaitrigAnimationC::SetWeaponType(int val, const std::string& idle) {
  animator->SetInteger("weaponType", val);
  animator->Play(idle);
  if (Animator* rider = jockeyAnimator.Get()) {
    rider->SetInteger("weaponType", val);
    rider->Play(idle);
  }
}

void PlayerGaitrigAnimationC::RunOrWalk() {
  isRunning = !isRunning;
  // Flipped first, then written to both animators, so animal and rider get the same value.
  animator->SetBool("isRunning", isRunning);
  if (Animator* rider = jockeyAnimator.Get()) rider->SetBool("isRunning", isRunning);
}

void PlayerGaitrigAnimationC::Bind(BindTable& t) {
  t.Op("JumpButton", &PlayerGaitrigAnimationC::JumpButton);
  t.Op("AttackAnimation", &PlayerGaitrigAnimationC::AttackAnimation);
  t.Op("PlayAnim", &PlayerGaitrigAnimationC::PlayAnim);
  t.Op("RunOrWalk", &PlayerGaitrigAnimationC::RunOrWalk);
}
