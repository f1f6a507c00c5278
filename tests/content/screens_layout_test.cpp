// Every screen of the game, in a 16:9, a 4:3 and a 21:9 window: no control on show reaches past
// the window or covers another, and no text runs off the window. Scroll views are checked from
// one end to the other, so a section added to a scrolling panel is checked too.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>

#include "px/content/scenes.h"
#include "px/engine/ui_draw.h"
#include "px/game_object.h"
#include "px/level/gameplay.h"
#include "px/menus/main_menu.h"
#include "px/prefs.h"
#include "px/shop/purchase.h"
#include "px/shop/shop.h"
#include "px/state/nrbf.h"
#include "px/test/screen_layout.h"
#include "px/test/test_world.h"
#include "px/ui.h"

namespace px::test {
namespace {

// One row of the tables below. Check runs a row anew for each window shape, each time in a fresh
// world, so both callbacks must bear being run repeatedly and keep nothing between runs. Either
// may be left empty.
struct Screen {
  const char* name;
  void (*build)();
  std::function<void(const TempDir&)> before;  // the store and files before the scene is built
  std::function<void()> show;                  // brings the screen up once the scene runs
};

// Shows or hides the object of that name, hidden or not.
void Show(const char* object, bool shown = true) {
  GameObject* found = nullptr;
  detail::ForEachObject([&](GameObject& go) {
    // The walk has no early exit, so the test on found is what makes the first match win when
    // several objects share the name.
    if (!found && go.Name() == object) found = &go;
  });
  // A misspelt or renamed object ends the test with this message; returning quietly would let
  // Check pass on a screen that was never brought up.
  if (!found) throw std::runtime_error(std::string("no ") + object);
  found->SetActive(shown);
}

// Runs the button's click handlers directly, with no pointer position, so a pass says nothing
// about whether a player could reach the button. The first button of that name is taken, and a
// missing one throws, as in Show.
void Press(const char* button) {
  for (Button* b : FindObjectsOfType<Button>(true))
    if (b->gameObject().Name() == button) return b->onClick.Invoke();
  throw std::runtime_error(std::string("no button ") + button);
}

// The order matters: the size is set and the preferences and files are written before the scene is
// added, so it is built from them. Two steps then let the scene start before show looks for its
// objects, and two more let the change settle before the layout is measured. The directory is
// declared before the world, so it outlives it. Faults are added without stopping, so one run
// lists them for all shapes.
void Check(const Screen& screen) {
  for (const WindowShape& shape : kWindowShapes) {
    SCOPED_TRACE(std::string(screen.name) + " at " + shape.name);
    TempDir dir;
    TestWorld world(dir.Path());
    world.engine().GetSystem<engine::UiDrawSource>()->SetScreenSize(shape.width, shape.height);
    if (screen.before) screen.before(dir);
    world.AddScene("Screen", screen.build);
    world.Step(2);
    if (screen.show) screen.show();
    world.Step(2);
    for (const std::string& fault : LayoutFaultsAtEveryScroll()) ADD_FAILURE() << screen.name << " at " << shape.name << ": " << fault;
  }
}

// Without this value the main menu opens on its consent panel, as the row of that name relies on;
// with it the daily reward comes up instead, which later rows hide first.
void Agreed(const TempDir&) { PlayerPrefs::SetInt("Policy", 2); }

void Level(const char* mode, int level) {
  PlayerPrefs::SetString("Modeselection", mode);
  PlayerPrefs::SetInt("CurrentLevel", level);
}

// A level under way: the start window passed.
std::function<void(const TempDir&)> Playing(const char* mode, int level) {
  // The function outlives this call, so both arguments are captured by value. For mode that copies
  // just the pointer, so pass a string literal.
  return [mode, level](const TempDir&) { Level(mode, level); };
}
void Started() { Press("StartButton"); }

TEST(ScreensLayout, MenusHoldAtEveryWindowShape) {
  const Screen screens[] = {
      {"first screen", content::BuildStartScene, {}, {}},
      {"loading", content::BuildLoadingScene, {}, {}},
      {"consent panel", content::BuildMainMenuScene, {}, {}},
      {"daily reward", content::BuildMainMenuScene, Agreed, {}},
      {"daily reward claimed", content::BuildMainMenuScene, Agreed, [] { Press("Claim"); }},
      {"main menu", content::BuildMainMenuScene, Agreed, [] { Show("Daily Reward Canvas", false); }},
      {"settings", content::BuildMainMenuScene, Agreed,
       [] {
         Show("Daily Reward Canvas", false);
         Show("Settings Canvas");
       }},
      {"link notice", content::BuildMainMenuScene, Agreed,
       [] {
         Show("Daily Reward Canvas", false);
         // The notice is made in the running scene, before the press that should bring it up.
         content::CreateLinkNotice();
         Press("More");
       }},
      {"rate dialog", content::BuildMainMenuScene, Agreed,
       [] {
         Show("Daily Reward Canvas", false);
         Show("Rate Canvas");
       }},
      {"exit dialog", content::BuildMainMenuScene, Agreed,
       [] {
         Show("Daily Reward Canvas", false);
         Show("Exit Canvas");
       }},
      {"level selection", content::BuildLevelSelectionScene,
       [](const TempDir& dir) {
         PlayerPrefs::SetString("Modeselection", "Free");
         // Fourteen entries, matching the fourteen numbers written below: indices 0 to 4 are open
         // and 5 to 13 closed, so the screen shows both kinds.
         std::vector<bool> open(14, false);
         for (int i = 0; i < 5; ++i) open[std::size_t(i)] = true;
         // The temporary stream closes at the end of this statement, so the whole file is on disk
         // before Check builds the scene.
         std::ofstream(dir.File("dayMode.dat"), std::ios::binary)
             << nrbf::WriteLevelData(LevelData({3, 2, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 0, open, false));
       },
       {}},
      {"level selection, helicopter", content::BuildLevelSelectionScene,
       [](const TempDir&) { PlayerPrefs::SetString("Modeselection", "helicopter"); }, {}},
      {"truck shop", content::BuildShopScene, Playing("Free", 4), {}},
      {"helicopter shop", content::BuildShopScene, Playing("helicopter", 1), {}},
      {"shop, buying", content::BuildShopScene, Playing("Free", 4), [] { Show("BuyPanel"); }},
      {"shop, not enough coins", content::BuildShopScene, Playing("Free", 4), [] { Show("NotEnoughCoins"); }},
      {"showroom", content::BuildInAppPurchaseScene, {}, {}},
      {"showroom, buying", content::BuildInAppPurchaseScene, {}, [] { Show("BuyCanvas"); }},
      {"showroom, not enough coins", content::BuildInAppPurchaseScene, {}, [] { Show("NotEnough"); }},
      {"showroom, thanks", content::BuildInAppPurchaseScene, {}, [] { Show("UnlockConfirmation"); }},
  };
  for (const Screen& s : screens) Check(s);
}

TEST(ScreensLayout, LevelScreensHoldAtEveryWindowShape) {
  // Makes a show step that starts the level and then switches the named screen on directly, with
  // no need to play on to a win or a loss. The inner function copies the pointer, as Playing does.
  auto over = [](const char* canvas) {
    return [canvas] {
      Started();
      Show(canvas);
    };
  };
  // The mode and level number choose what is on show: the same scene gives riding at Free 3 and
  // driving at Free 4. Rows without a show step leave the level unstarted.
  const Screen screens[] = {
      {"level start", content::BuildMainScene, Playing("Free", 3), {}},
      {"riding", content::BuildMainScene, Playing("Free", 3), Started},
      {"tutorial", content::BuildMainScene, Playing("Free", 1), Started},
      {"with the dog", content::BuildMainScene, Playing("Free", 2), Started},
      {"checkpoint ride", content::BuildMainScene, Playing("Free", 6), Started},
      {"driving", content::BuildMainScene, Playing("Free", 4), Started},
      {"driving with the wheel", content::BuildMainScene, Playing("Free", 4),
       [] {
         Started();
         Press("WheelChoice");
       }},
      {"driving by tilting", content::BuildMainScene, Playing("Free", 4),
       [] {
         Started();
         Press("TiltChoice");
       }},
      {"race", content::BuildMainScene, Playing("Free", 8), Started},
      {"flying", content::BuildMainScene, Playing("helicopter", 1), Started},
      {"paused", content::BuildMainScene, Playing("Free", 3), over("PauseScreen")},
      {"level complete", content::BuildMainScene, Playing("Free", 3), over("LevelCompleteScreen")},
      {"level failed", content::BuildMainScene, Playing("Free", 3), over("LevelFailedScreen")},
      {"rating", content::BuildMainScene, Playing("Free", 3),
       [] {
         Started();
         Show("LevelCompleteScreen");
         Show("RatePanel");
       }},
      {"level that cannot be loaded", content::BuildMainScene, Playing("Free", 60), {}},
  };
  for (const Screen& s : screens) Check(s);
}

}  // namespace
}  // namespace px::test
