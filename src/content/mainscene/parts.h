// The gameplay scene "MainScene" is built in parts, each in its own file beside this one; they
// share this record of what has been made so far. Order (main_scene.cpp): player vehicles, the
// level controller, animals, level table, cameras, panels and screens, sounds.
#pragma once

#include <string>

#include "px/content/level_records.h"
#include "px/game_object.h"
#include "px/kits/map.h"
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
  // The level seen from above, sketched by the parts that make its places and drawn into the
  // minimap's picture once the scene is built (FinishMinimap).
  MapSketch map;
  Ref<Minimap> minimap;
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
// Marks a place on the level's way on the minimap: of all such places shown, the map marks only
// the first made, so they are made in the order the level is played (rings and pickups, the
// animal's goal, the gates, the parking zone). The gold of every goal; the icon tells them apart.
MinimapMarker* MarkOnTheWay(GameObject* place, MapIcon icon);
// The minimap picture's colours.
inline constexpr Color kMapWater{0.2f, 0.5f, 0.88f, 1.f};
inline constexpr Color kMapAsphalt{0.36f, 0.36f, 0.39f, 1.f};
inline constexpr Color kMapTrail{0.62f, 0.48f, 0.32f, 1.f};
inline constexpr Color kMapPlanks{0.66f, 0.47f, 0.28f, 1.f};
inline constexpr Color kMapFence{0.32f, 0.22f, 0.13f, 1.f};
inline constexpr Color kMapJump{0.96f, 0.96f, 0.96f, 1.f};
inline constexpr Color kMapTree{0.17f, 0.38f, 0.15f, 1.f};
inline constexpr Color kMapBarn{0.72f, 0.16f, 0.13f, 1.f};
inline constexpr Color kMapHouse{0.93f, 0.88f, 0.78f, 1.f};
inline constexpr Color kMapPad{0.38f, 0.38f, 0.41f, 1.f};
inline constexpr Color kMapGold{0.98f, 0.85f, 0.2f, 1.f};
// Draws the sketched level into the minimap's picture; last.
void FinishMinimap(Parts& parts);

}  // namespace px::content::mainscene
