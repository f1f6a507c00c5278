// Riding the horse: sprint on stamina, slow-down, the jump window with obstacle pass-through,
// and the animal's animation driver that mirrors the joystick into its (and its rider's)
// animation controller.
#pragma once

#include <string>

#include "px/animation.h"
#include "px/audio.h"
#include "px/game_object.h"
#include "px/kits/character.h"
#include "px/level/level_links.h"

namespace px {
class CharacterMotor;
class CharacterController;
class Collider;
}  // namespace px

// Clips for a horse animated by a clip player instead of an animation controller. Only the idle
// and moving clips are played, by name.
struct MountLegacyC {
  px::ClipPtr idleAnimation;
  px::ClipPtr movingAnimation;
  px::ClipPtr getOnAnimation;
  px::ClipPtr getOffAnimation;
  px::ClipPtr ridingAnimation;
};

class MountControllerC : public px::Component {
 public:
  px::Ref<px::GameObject> mainModel;       // unset: the horse's own object
  px::Ref<px::GameObject> speedParticles;  // shown near top speed
  px::Ref<px::GameObject> MainCam;         // unused
  px::Ref<px::GameObject> OtherCam;        // unused
  float runSpeed = 9.f;      // normal top speed, m/s
  float EasySpeed = 9.f;     // floor for slowing down with key E
  float MaxRunSpeed = 15.f;  // sprint top speed
  float Stamina = 50.f;
  float MaxStamina = 50.f;
  px::Ref<px::GameObject> getOnPosition;   // unused
  px::Ref<px::GameObject> getOffPosition;  // unused
  px::Ref<px::GameObject> mountPoint;      // unused
  bool useGaitrig = false;  // true: "run" on the animation controllers; false: legacy clips
  bool StartRace = false;   // unused
  px::AudioClipPtr walkingSound;
  MountLegacyC legacyAnimationSet;
  px::Ref<px::Animator> Horse_gaitrigAnimator;   // unset with useGaitrig: the one on mainModel
  px::Ref<px::Animator> Jockey_gaitrigAnimator;  // the rider's
  px::Ref<px::CharacterMotor> motor;             // found on the horse at start
  bool inAir = false;                            // the jump window is open
  bool cameraChangeTarget = true;                // unused
  bool AtFullSpeed = false;                      // unused
  // Turning towards the stick: degrees per second per degree off the heading, up to the most.
  float turnEase = 4.f;
  float maxTurnDegPerSecond = 120.f;

  static inline px::Ref<MountControllerC> ins;  // the horse created last

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnControllerColliderHit(const px::ControllerColliderHit& hit) override;

  px::Routine startJump();
  px::Routine ResetCollision(px::Ref<px::Collider> col);
  void GoBack();
  static void Bind(px::BindTable& t);

  // For tests: the input read this frame, and whether the speed particles are latched on.
  float MoveHorizontal() const { return moveHorizontal; }
  float MoveVertical() const { return moveVertical; }
  bool ParticlesLatched() const { return trigger; }

 private:
  bool playerGaitrig = false;  // unused
  bool onRiding = true;
  px::Ref<px::GameObject> player;  // unused
  bool freeze = false;
  float moveHorizontal = 0.f;
  float moveVertical = 1.f;
  bool onGetOff = false;
  bool trigger = false;  // the speed particles are on
  px::Ref<px::CharacterController> controller;
  px::Ref<px::GameObject> mainCamera_;  // looked up again only once it is switched off
  px::BackPushView backView_;
};

// On each player animal: feeds the joystick into the animal's animation controller (and the
// rider's), toggles walk/run and plays the jump and other states on request.
class PlayerGaitrigAnimationC : public px::Component, public RiderJump {
 public:
  px::Ref<px::Animator> animator;        // unset: the one on the animal at start
  px::Ref<px::Animator> jockeyAnimator;  // the rider's; may be absent
  std::string moveHorizontalState = "horizontal";
  std::string moveVerticalState = "vertical";
  std::string jumpState = "jump";
  std::string hurtState = "hurt";
  static inline bool isRunning = false;  // shared by all animals

  void Start() override;
  void Update() override;

  void JumpButton() override;
  void AttackAnimation(std::string anim);
  void PlayAnim(std::string anim);
  void SetWeaponType(int val, const std::string& idle);
  void RunOrWalk();
  static void Bind(px::BindTable& t);

 private:
  px::Ref<px::GameObject> player;
  px::Ref<px::GameObject> mainModel;
  px::Ref<px::CharacterController> controller;
  bool attacking = false;  // unused
  bool flinch = false;     // nothing raises it: "hurt" stays false
};
