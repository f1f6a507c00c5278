// lookat: turns its object, every frame, toward the gate of the running course that the truck
// must reach next (an arrow over the truck). Once every gate is passed it keeps facing the last.
#pragma once

#include "px/component.h"
#include "px/game_object.h"
#include "px/object.h"

class lookat : public px::Component {
 public:
  px::Ref<px::GameObject> target;  // the gate faced, taken afresh every frame

  void Update() override;
};
