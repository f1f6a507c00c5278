/*
 * Judges a race against computer drivers: each frame it reveals the finish once the player's gates
 * are done, then fails the level if a rival reaches its end first.
 */
#include "race.h"

#include "px/actors/vehicle_controller.h"
#include "px/level/gameplay.h"
#include "px/log.h"

namespace px::content::mainscene {

void RaceJudge::Start() {
  GameObject* player = GamePlay::ins ? GamePlay::ins->ChosenVehicle() : nullptr;
  for (const Ref<ComputerDriver>& rival : rivals)
    if (rival) rival->keepClearOf = player;
}

void RaceJudge::Update() {
  // With 5 checkpoints the finish appears when the index reaches 5, past the last one.
  if (finish && !finish->ActiveSelf() && course && course->currentCheckPoint >= int(course->checkpoints.size()))
    finish->SetActive(true);
  if (lost_ || !GamePlay::ins) return;
  const GamePlay& gp = *GamePlay::ins;
  if (GamePlay::Outcome::isLevelUp || (gp.panels.levelUpCanvas && gp.panels.levelUpCanvas->gameObject().ActiveSelf())) return;  // won
  // Tested before the rivals, so arriving in the same frame counts for the player.
  if (VehicleController::ins && VehicleController::ins->IsStay) return;  // the player is at the line
  for (const Ref<ComputerDriver>& rival : rivals) {
    if (!rival || !rival->ReachedEnd()) continue;
    // Latched so later frames don't fail the level again.
    lost_ = true;
    Log::Info("race: {} crossed the finish first", rival->gameObject().Name());
    GamePlay::ins->outcome.failReason = "Another truck crossed the finish first";
    GamePlay::ins->LevelFail(true);
    return;
  }
}

}  // namespace px::content::mainscene
