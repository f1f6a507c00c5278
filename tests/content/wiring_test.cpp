// Every scene of the game, built as the player meets it (the gameplay scene at every level of both
// modes), wires its listeners to operations that exist: a misspelt operation is refused and
// logged where the wiring is made, so building the scene is enough to find it.
#include <gtest/gtest.h>

#include "px/content/level_records.h"
#include "px/content/scenes.h"
#include "px/prefs.h"
#include "px/test/test_world.h"

namespace px::test {
namespace {

TEST(Wiring, EveryListenerOfEverySceneReachesAnOperation) {
  struct Scene {
    const char* name;
    void (*build)();
  };
  const Scene scenes[] = {{"Start", content::BuildStartScene},         {"MainMenu", content::BuildMainMenuScene},
                          {"LevelSelection", content::BuildLevelSelectionScene}, {"Shop", content::BuildShopScene},
                          {"InAppPurchase", content::BuildInAppPurchaseScene}, {"Loading", content::BuildLoadingScene},
                          {"MainScene", content::BuildMainScene}};
  for (const char* mode : {"Free", "helicopter"}) {
    for (const Scene& scene : scenes) {
      const bool perLevel = std::string_view(scene.name) == "MainScene" || std::string_view(scene.name) == "Shop";
      const int levels = perLevel ? content::GameLevels().Count(mode) : 1;
      for (int level = 1; level <= levels; ++level) {
        SCOPED_TRACE(testing::Message() << scene.name << ", " << mode << " level " << level);
        TestWorld world;
        PlayerPrefs::SetString("Modeselection", mode);
        PlayerPrefs::SetInt("CurrentLevel", level);
        world.AddScene(scene.name, scene.build);
        world.Step(2);
        EXPECT_FALSE(world.log().Contains("scene error in wiring"));
      }
    }
  }
}

}  // namespace
}  // namespace px::test
