// The subsystems and game services main() installs, and the options they add.
#pragma once

#include <CLI/CLI.hpp>

#include <string>

#include "px/engine/engine.h"

namespace px::app {

struct Options {
  bool noAnalytics = false;
  std::string ads = "normal";
  bool autoplay = false;
  int level = 0;  // with --autoplay: the level button to press on the level selection screen
  bool buy = false;  // with --autoplay: buy a vehicle in the shop when the coins allow
  std::string mode;           // with --autoplay: the main menu's mode button to press ("free" when not given)
  std::string audioOut;       // --audio-out: a WAV file of what the mixer plays
};

void AddOptions(CLI::App& cli, Options& options);
bool CheckOptions(const Options& options, std::string& error);
void InstallSubsystems(engine::Engine& engine, const Options& options, bool headless);
// With the preferences loaded: a --level that the chosen mode has; false and `error` otherwise.
bool CheckLevel(const Options& options, std::string& error);
// Before the first scene: starts the recording of the sound when asked; false (and `error`) when
// the file cannot be written.
bool BeforeSceneStart(engine::Engine& engine, const Options& options, std::string& error);
void AfterSceneStart(engine::Engine& engine, const Options& options);
int ExitStatus(engine::Engine& engine, const Options& options);

}  // namespace px::app
