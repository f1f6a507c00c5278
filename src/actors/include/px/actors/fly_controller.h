// Flying the helicopter: "Vertical" flies along the heading, U and I climb and descend, L boosts
// on stamina (faster, a wider view, speed particles). The follow camera turns the heading at
// `TurnSpeed`; the controller moves the helicopter through its own character controller and
// leans the model into its moves.
#pragma once

#include "px/game_object.h"
#include "px/kits/character.h"
#include "px/physics.h"
#include "px/render.h"

class FlyControllerC : public px::Component {
 public:
  // The visual model; unset: the helicopter's own object. Only a model below the helicopter is
  // leant: leaning the helicopter's own object would tilt its flight and its camera too.
  px::Ref<px::GameObject> mainModel;
  float Stamina = 100.f;      // its value at start is also the ceiling
  float normalSpeed = 2.f;    // cruising, units/s
  float BoostSpeed = 10.f;
  float BackSpeed = 10.f;     // while "Vertical" is negative
  float TurnSpeed = 5.f;      // handed to the follow camera at start
  px::Ref<px::CharacterCamera> Cam;
  px::Ref<px::GameObject> SpeedParticles;  // shown while boosting; may be absent
  px::Vector3 leanAbout{0.f};  // the point of the model (its own space) it leans about: the cabin

  void Start() override;
  void Update() override;

  // For the rotors, the sound and tests.
  float MaxStamina() const { return maxStamina; }
  float CurrentSpeed() const { return c_Speed; }
  bool InBoost() const { return inBoost; }
  float Fov() const { return fov; }
  float Pitch() const { return xRotation; }  // degrees, nose down positive
  float Roll() const { return Turn; }        // degrees, right side up positive
  px::Vector3 LastMove() const { return lastMove_; }  // what this frame asked the controller for

 private:
  void Boost(float dt);
  void Lean(float dt);

  float maxStamina = 100.f;
  float GoUp = 0.f;  // 2 climbing, -2 descending; read by the next frame's move
  float Turn = 0.f;
  float xRotation = 0.f;
  bool GoBack = false;     // unused
  bool GotoIdleX = false;  // pitch returning to level
  bool GotoIdleZ = false;  // roll returning to level
  px::Ref<px::CharacterController> controller;
  float c_Speed = 2.f;
  bool inBoost = false;
  px::Vector3 directionVector{0.f};
  px::Quaternion moveRot = px::quat::Identity();
  float fov = 40.f;
  px::Ref<px::Camera> MyCam;
  float temp = 0.f;  // unused
  px::Vector3 lastMove_{0.f};
  px::Vector3 modelRest_{0.f};  // where the model sits, level
};
