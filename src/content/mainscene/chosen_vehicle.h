// The truck and the helicopter the player chose in the shop, as the level wears them: "123"
// names the truck, "1234" the helicopter. A choice the catalogue does not know gives the first.
#pragma once

#include "px/content/vehicles.h"
#include "px/game_object.h"

namespace px::content::mainscene {

const VehicleKind& ChosenTruck();
// The chosen truck's model on `truck`, and its figures on the truck's car and body.
void WearChosenTruck(GameObject* truck);
// The chosen helicopter's model on `helicopter`, its mass on a body it has.
void WearChosenHelicopter(GameObject* helicopter);
// Once the helicopter can fly: its flight tuned by the chosen helicopter's figures, the first
// helicopter flying as tuned. Nothing without a flight controller.
void FitChosenHelicopter(GameObject* helicopter);

}  // namespace px::content::mainscene
