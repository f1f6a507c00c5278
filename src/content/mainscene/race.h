// The judge of a race: the finish (the level's "end" zone) opens once the player's course is
// driven, and a rival that reaches the finish first, while the player is not yet parked in it,
// loses the player the race.
#pragma once

#include <vector>

#include "px/component.h"
#include "px/game_object.h"
#include "px/kits/vehicle.h"
#include "px/level/level_handler.h"

namespace px::content::mainscene {

class RaceJudge : public Component {
 public:
  Ref<LevelHandler> course;
  Ref<GameObject> finish;
  std::vector<Ref<ComputerDriver>> rivals;

  bool Lost() const { return lost_; }
  void Start() override;  // the rivals keep clear of the player's vehicle: they race it, not ram it
  void Update() override;

 private:
  bool lost_ = false;
};

}  // namespace px::content::mainscene
