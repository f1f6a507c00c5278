// Ambient traffic: cars that drive a loop of road waypoints with computer drivers and keep clear
// of the player's vehicle, which the system takes from the level when it starts. Implemented in
// src/kits.
#pragma once

#include <vector>

#include "px/component.h"
#include "px/game_object.h"

namespace px {

class Transform;
class CarController;

class TrafficSystem : public Component {
 public:
  std::vector<Ref<GameObject>> route;  // the loop; empty: the children of this object, in order
  std::vector<Ref<CarController>> cars;  // cars already in the scene that join the traffic
  Prefab carTemplate;  // more cars made from it, spread along the loop, up to `carCount`
  int carCount = 0;
  float cruiseKmh = 35.f;
  float keepClearDistance = 14.f;
  Ref<GameObject> playerVehicle;  // taken from the level at start when it has a choice

  void SetPlayerVehicle(GameObject* vehicle);
  const std::vector<Ref<CarController>>& Cars() const { return cars; }

  void Start() override;

 private:
  std::vector<Ref<GameObject>> Route() const;
};

}  // namespace px
