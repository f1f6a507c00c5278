// What level play asks of the characters and vehicles, which are built on top of level play and
// so cannot be named here: the transport truck's door and the rider's jump. Their classes
// (VehicleController, PlayerGaitrigAnimationC) derive from these.
#pragma once

#include "px/event.h"

// The transport truck, for the in-level door button. Deriving registers the instance: the one
// created last is current, and it is gone once destroyed.
class TruckDoor {
 public:
  TruckDoor() { current_ = this; }
  virtual ~TruckDoor() {
    if (current_ == this) current_ = nullptr;
  }
  TruckDoor(const TruckDoor&) = delete;
  TruckDoor& operator=(const TruckDoor&) = delete;

  // The truck's door-open event (doorOpenEvent).
  virtual px::Event& DoorOpenEvent() = 0;

  static TruckDoor* Current() { return current_; }

 private:
  static inline TruckDoor* current_ = nullptr;
};

// The rider's animation driver: plays the jump on the horse and its rider. The jump button finds
// it in the scene (px::FindObjectOfType<RiderJump>()); a level without a horse has none.
class RiderJump {
 public:
  RiderJump() = default;
  virtual ~RiderJump() = default;
  RiderJump(const RiderJump&) = delete;
  RiderJump& operator=(const RiderJump&) = delete;

  virtual void JumpButton() = 0;
};
