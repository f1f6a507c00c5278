// The preamble of the tests that play a level: "MainScene" at level `level` of `mode` ("Free" or
// "helicopter"), as the level selection leaves the preferences, built and its first frames run.
#pragma once

#include "px/content/scenes.h"
#include "px/level/gameplay.h"
#include "px/prefs.h"
#include "px/test/test_world.h"

namespace px::test {

// The level controller, or null when the level could not start.
inline GamePlay* OpenLevel(TestWorld& world, const char* mode, int level, int frames = 3) {
  PlayerPrefs::SetString("Modeselection", mode);
  PlayerPrefs::SetInt("CurrentLevel", level);
  world.AddScene("MainScene", content::BuildMainScene);
  world.Step(frames);
  return GamePlay::ins.Get();
}

}  // namespace px::test
