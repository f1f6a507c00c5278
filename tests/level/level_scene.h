// A small "MainScene" for the level controller: one slot per entry of `slots`, two dogs, two
// horses, the three player vehicles, cameras, panels, the hint window and the clock, each
// named so a test can find it. `tweak` edits the controller before the scene is created.
#pragma once

#include <functional>
#include <vector>

#include "px/game_object.h"
#include "px/level/gameplay.h"

namespace px::test {

struct LevelScene {
  Ref<GamePlay> gp;
  std::vector<Ref<GameObject>> dogs, horses, vehicles;
  Ref<GameObject> vehicleCam, playerCam, helicamera, playerControls, vehicleControls,
      tutorialCanvas, hintWindow, timeImage, heliup, helidouwn, btnJump, btn, btnsprint, btnDoor,
      reInstentiate;
  Ref<Text> timeText, instructionText;

  GamePlay::Levels& Slot(int i) { return gp->table.levels[static_cast<std::size_t>(i)]; }
  bool VehicleControlsShown() const;
  bool MainCanvasShown() const;
};

using Tweak = std::function<void(GamePlay&, LevelScene&)>;

// Builds into `scene` (call inside TestWorld::Build).
void BuildLevelScene(LevelScene& scene, const std::vector<GamePlay::LevelType>& slots,
                     const Tweak& tweak = {});

// Every level type once, slot n of type n.
std::vector<GamePlay::LevelType> AllTypes();

}  // namespace px::test
