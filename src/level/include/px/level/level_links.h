// What level play asks of the characters and vehicles, which are built on top of level play and
// so cannot be named here: the transport truck's door and the rider's jump. Their classes
// (VehicleController, PlayerGaitrigAnimationC) derive from these.
#pragma once

#include "px/event.h"
#include "px/registered.h"

// The transport truck, for the in-level door button. Deriving registers the instance
// (px/registered.h).
class TruckDoor : public px::Registered<TruckDoor> {
 public:
  virtual ~TruckDoor() = default;
  // The truck's door-open event (doorOpenEvent).
  virtual px::Event& DoorOpenEvent() = 0;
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
