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
};

void AddOptions(CLI::App& cli, Options& options);
bool CheckOptions(const Options& options, std::string& error);
void InstallSubsystems(engine::Engine& engine, const Options& options, bool headless);
// With the preferences loaded: a --level that the chosen mode has; false and `error` otherwise.
bool CheckLevel(const Options& options, std::string& error);
void AfterSceneStart(engine::Engine& engine, const Options& options);
int ExitStatus(engine::Engine& engine, const Options& options);

}  // namespace px::app
