// The engine the whole-game benchmarks run: headless systems, the game's scenes, level `level`
// of the simple mode reached and chosen, seed 7, no log on the terminal; `scene` is built.
#pragma once

#include <memory>

#include "px/content/scenes.h"
#include "px/engine/audio_device.h"
#include "px/engine/engine.h"
#include "px/engine/log_sink.h"
#include "px/engine/physics.h"
#include "px/engine/ui_draw.h"
#include "px/prefs.h"

inline std::unique_ptr<px::engine::Engine> LevelEngine(int level, const char* scene = "MainScene") {
  px::engine::SetLogToStderr(false);
  px::engine::EngineConfig config;
  config.seed = 7;
  auto e = std::make_unique<px::engine::Engine>(config);
  px::engine::InstallUi(*e);
  px::engine::InstallAudio(*e);
  px::engine::InstallPhysics(*e);
  px::content::RegisterGameScenes();
  px::PlayerPrefs::SetInt("CurrentLevel", level);
  px::PlayerPrefs::SetInt("Complete", level);
  px::PlayerPrefs::SetString("Modeselection", "Free");
  e->StartScene(scene);
  return e;
}
