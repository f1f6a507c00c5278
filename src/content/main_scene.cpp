// Scene "MainScene": the gameplay scene. The level controller and every object a level switches
// on and off; the parts are built in src/content/mainscene.
#include "mainscene/chosen_vehicle.h"
#include "mainscene/level_play_parts.h"
#include "mainscene/parts.h"
#include "mainscene/road_parts.h"
#include "px/audio.h"
#include "px/content/scenes.h"

namespace px::content {

void BuildMainScene() {
  using namespace mainscene;
  Parts parts;
  BuildPlayerVehicles(parts);
  // The controller comes next: what is made after it may read it when created.
  GameObject* controller = GameObject::Create("GamePlay");
  parts.gp = controller->AddComponent<GamePlay>();
  controller->AddComponent<AudioSource>()->playOnAwake = false;
  parts.gp->PlayerVehicle = parts.vehicles;

  BuildAnimals(parts);
  DressPlayers(parts);
  BuildLevelTable(parts);
  BuildCameras(parts);
  BuildPanels(parts);
  BuildEndScreens(parts);
  BuildOutcomeControls(parts);
  PlaceLevelAds(parts);
  BuildCheckpointCourses(parts);
  BuildWorld(parts);
  DressLevelScenery(parts);
  BuildSounds(parts);
  if (parts.vehicles.size() > 2) FitChosenHelicopter(parts.vehicles[2].Get());  // the shop's helicopter flies its own way
}

}  // namespace px::content
