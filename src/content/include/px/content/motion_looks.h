// What the animals and the trucks show and sound like as they move, none of it touching how they
// move: hoof beats on each footfall of the playing gait, dust behind hooves and wheels off the
// tarmac, the truck's brake lights, its lean in turns and its engine note following its revolutions.
#pragma once

#include <vector>

#include "px/audio.h"
#include "px/component.h"
#include "px/kits/vehicle.h"
#include "px/render.h"

namespace px::content {

// Where the level's tarmac is (its "Road" and "Bend" pieces), to keep dust off it. Looks the
// pieces up again every few seconds, as levels switch on and off.
class Tarmac {
 public:
  bool Under(const Vector3& at, float dt);

 private:
  struct Piece {
    Matrix4 toLocal{1.f};
    Vector3 half{0.f};  // half width, height, length of its mesh
  };
  void Find();
  std::vector<Piece> pieces_;
  float age_ = 1e9f;
};

// On an animal whose Animator plays clips with "Footfall" events: one beat per footfall on its
// audio source (the effects volume), louder with speed; a puff of dust at speed.
class Hoofbeats final : public Component {
 public:
  Ref<AudioSource> source;
  AudioClipPtr beat;
  Ref<ParticleSystem> dust;  // may be absent
  float volumeAtRest = 0.35f, volumeAtSpeed = 0.8f;
  float fullSpeed = 12.f;  // m/s at which the beats are loudest
  float dustFromSpeed = 3.f;  // m/s

  void Footfall();
  static void Bind(BindTable& t);

 private:
  Tarmac tarmac_;
};

// On a player truck with a car controller and a model "TruckModel" (Body, Body/BrakeLights).
class TruckLooks final : public Component {
 public:
  Ref<CarController> car;
  Ref<AudioSource> engine;           // its pitch follows the revolutions
  Ref<ParticleSystem> dustLeft, dustRight;  // behind the rear wheels
  float maxLeanDeg = 3.5f;           // body roll in a hard turn
  float idlePitch = 0.7f, topPitch = 1.45f;
  float gearKmh = 22.f;              // revolutions climb and fall back each gear

  // The brake lamps' two looks: dim while rolling, bright while braking.
  static MaterialPtr LampOff();
  static MaterialPtr LampOn();

  void Start() override;
  void LateUpdate() override;
  bool BrakeLightsOn() const { return lit_; }
  float LeanDeg() const { return lean_; }
  float EnginePitch() const { return pitch_; }

 private:
  Ref<GameObject> body_;
  Ref<MeshRenderer> lamps_;
  Tarmac tarmac_;
  float lean_ = 0.f, pitch_ = 1.f, lastYaw_ = 0.f, dustCarry_ = 0.f;
  bool lit_ = false, placed_ = false;
};

// A small cloud of dust, not playing until asked.
ParticleSystem* DustPuffs(GameObject* parent, const char* name, const Vector3& at, const Color& color, float size);

}  // namespace px::content
