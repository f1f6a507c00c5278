// The road parts of "MainScene" (road.cpp): the animals, trucks and helicopter made whole, and
// the world of the fully built levels.
#pragma once

#include "parts.h"
#include "px/ui.h"

namespace px::content::mainscene {

struct ParkingUi {
  Ref<GameObject> indicator;
  Ref<Image> fill;
};
ParkingUi BuildParkingUi();

// Bodies, models, animation, sounds and the boarding parts of the animals and vehicles; after
// BuildAnimals.
void DressPlayers(Parts& parts);
// Ground, sun, cameras that draw, and the scenery, hazards and parking of levels 3, 4 and 7;
// after the checkpoint courses.
void BuildWorld(Parts& parts);

}  // namespace px::content::mainscene
