// The automated player's flying, through the input layer only (stick, U, I and L), as a person
// flies with the on-screen controls: through the rings nearest first, then down onto the landing
// pad. It takes over whenever the helicopter is the player's: in a helicopter level, and in a
// truck level once the truck has handed over.
#pragma once

#include "px/math.h"

class GamePlay;

namespace px::content {

class AutoFlight {
 public:
  // Sets this frame's input and returns true while the helicopter is the player's.
  bool Step(GamePlay& gp);
  // Lets go of everything it holds.
  void Release();

 private:
  bool holding_ = false;
  Vector3 lastPosition_{0.f};
  float stuckSeconds_ = 0.f;
  float climbOutSeconds_ = 0.f;  // stuck against the land: climb away from it
};

}  // namespace px::content
