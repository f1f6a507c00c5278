// The game's scenes, in build order. Each builder makes its scene's objects and wires them.
#pragma once

#include <string_view>

namespace px::content {

// Registers every scene with the running engine, in build order:
// 0 "Start", 1 "MainMenu", 2 "LevelSelection", 3 "Shop", 4 "InAppPurchase", 5 "Loading",
// 6 "MainScene".
void RegisterGameScenes();

void BuildStartScene();
void BuildMainMenuScene();
void BuildLevelSelectionScene();
void BuildShopScene();
void BuildInAppPurchaseScene();
void BuildLoadingScene();
void BuildMainScene();

// Levels of the list that the level selection shows for a mode ("Modeselection"): the
// helicopter list for "helicopter", the simple list for anything else.
int LevelsOfMode(std::string_view mode);

// The notice that tells the player a save failed; made once, before the first scene, and kept
// across scenes.
void CreateSaveNotice();

// A plain screen for scenes that are not dressed yet: its name in the log.
void BuildPlaceholderScene(const char* name);

}  // namespace px::content
