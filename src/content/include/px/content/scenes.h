// The game's scenes, in build order. Each builder makes its scene's objects and wires them.
#pragma once

#include <string_view>

namespace px::content {

// Registers every scene with the running engine, in build order:
// 0 "Start", 1 "MainMenu", 2 "LevelSelection", 3 "Shop", 4 "InAppPurchase", 5 "Loading",
// 6 "MainScene".
// Registers every scene; each reports a press of any of its buttons to analytics as
// "button_<scene>_<button>" (in a level, the buttons of its pause, end and rate screens).
void RegisterGameScenes();
// Gives every button of the scene just built that reports nothing yet its analytics event.
void LogButtonPresses(std::string_view scene);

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
// The line that says what came of a web link, over every screen.
void CreateLinkNotice();

// A plain screen for scenes that are not dressed yet: its name in the log.
void BuildPlaceholderScene(const char* name);

}  // namespace px::content
