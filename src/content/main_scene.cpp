// Scene "MainScene": the gameplay scene. The level controller and every object a level switches
// on and off, made from the level records; the parts are built in src/content/mainscene.
#include <fmt/format.h>

#include "mainscene/chosen_vehicle.h"
#include "mainscene/level_play_parts.h"
#include "mainscene/level_unavailable.h"
#include "mainscene/parts.h"
#include "mainscene/road_parts.h"
#include "px/audio.h"
#include "px/content/scenes.h"

namespace px::content {

void BuildMainScene() {
  using namespace mainscene;
  Parts parts;
  parts.table = &GameLevels();
  parts.currentSlot = parts.table->CurrentSlot();
  const LevelTable& table = *parts.table;
  if (!table.error.empty()) return BuildLevelUnavailable(table.error);
  if (parts.currentSlot < 0 || std::size_t(parts.currentSlot) >= table.slots.size() ||
      table.slots[std::size_t(parts.currentSlot)].file.empty())
    return BuildLevelUnavailable(fmt::format("there is no level at slot {} of the level table", parts.currentSlot));
  const LevelSlot& slot = table.slots[std::size_t(parts.currentSlot)];
  if (!slot.record) return BuildLevelUnavailable(slot.error);
  parts.current = &*slot.record;

  BuildPlayerVehicles(parts);
  // The controller comes next: what is made after it may read it when created.
  GameObject* controller = GameObject::Create("GamePlay");
  parts.gp = controller->AddComponent<GamePlay>();
  controller->AddComponent<AudioSource>()->playOnAwake = false;
  parts.gp->players.PlayerVehicle = parts.vehicles;

  BuildAnimals(parts);
  DressPlayers(parts);
  BuildLevelTable(parts);
  BuildFlightLevels(parts);
  BuildCameras(parts);
  DressHelicopter(parts);
  BuildPanels(parts);
  BuildEndScreens(parts);
  BuildOutcomeControls(parts);
  PlaceLevelAds(parts);
  BuildCheckpointCourses(parts);
  BuildHandOverLevel(parts);
  BuildWorld(parts);
  DressLevelScenery(parts);
  BuildSounds(parts);
  if (parts.vehicles.size() > 2) FitChosenHelicopter(parts.vehicles[2].Get());  // the shop's helicopter flies its own way
  FinishMinimap(parts);
}

}  // namespace px::content
