// The truck's back door, lowered into a ramp for the animal and raised again once it is aboard.
// The truck's door events drive it: doorOpenEvent -> "Open", doorEvent -> "Close".
#pragma once

#include "px/audio.h"
#include "px/binding.h"
#include "px/component.h"
#include "px/game_object.h"
#include "px/object.h"

namespace px::content::mainscene {

class DoorRamp : public Component {
 public:
  Ref<GameObject> hinge;       // turns about its own X axis; the door hangs under it
  float closedDeg = 0.f;
  float openDeg = 105.f;       // down onto the ground
  float degPerSecond = 140.f;  // about 0.75 s from closed to open
  Ref<AudioSource> sound;      // the creak and clunk, played as it starts moving

  static void Bind(BindTable& t);

  void Open();
  void Close();
  bool IsOpen() const { return target_ == openDeg; }
  float Angle() const { return angle_; }

  void Update() override;

 private:
  void MoveTo(float deg);
  float angle_ = 0.f;
  float target_ = 0.f;
};

}  // namespace px::content::mainscene
