// The gameplay scene "MainScene" is built in parts, each in its own file beside this one; they
// share this record of what has been made so far. Order (main_scene.cpp): player vehicles, the
// level controller, animals, level table, cameras, panels and screens, sounds.
#pragma once

#include <string>

#include "px/content/level_records.h"
#include "px/game_object.h"
#include "px/level/gameplay.h"

namespace px::content::mainscene {

struct Parts {
  GamePlay::ObjectList vehicles;  // horse truck, dog truck, helicopter
  Ref<GamePlay> gp;
  const LevelTable* table = nullptr;
  // The record of the slot being played, whose scenery is made; never null once the scene is
  // being built (a level whose record is bad does not start).
  const LevelRecord* current = nullptr;
  int currentSlot = 0;
};

// The trucks and the helicopter, made before the controller so that their own creation is over
// when the level starts or stops their engines.
void BuildPlayerVehicles(Parts& parts);
// The dogs and horses the level picks from.
void BuildAnimals(Parts& parts);
// One slot per level of both modes; see level_table.cpp for the list.
void BuildLevelTable(Parts& parts);
// The helicopter mode's levels made whole: land, rings, landing pad and farm; after the table.
void BuildFlightLevels(Parts& parts);
// Simple-mode level 9, where the truck hands over to the helicopter; after the checkpoint courses.
void BuildHandOverLevel(Parts& parts);
void BuildCameras(Parts& parts);
// The helicopter's flight, lean, rotors and pickups; after the cameras (it flies with its own).
void DressHelicopter(Parts& parts);
// Canvases: the in-level panel with the clock, the animal's and the vehicle's controls, the
// hint window and its start control, and the screens shown at the end of a level.
void BuildPanels(Parts& parts);
// Level complete, level failed, pause and rate screens.
void BuildEndScreens(Parts& parts);
void BuildSounds(Parts& parts);
// The banners and interstitials of the level's screens, and the screen kept awake while it is played.
void PlaceLevelAds(Parts& parts);
// Random barn and flower colours, the scene's particle effects and the complete screen's confetti.
void DressLevelScenery(Parts& parts);

}  // namespace px::content::mainscene
