// A season map unlocked and chosen in the showroom gives the levels its look: ground, trees,
// sky and sunlight.
#include <gtest/gtest.h>

#include "open_level.h"
#include "px/content/scenes.h"
#include "px/content/season.h"
#include "px/game_object.h"
#include "px/prefs.h"
#include "px/render.h"
#include "px/test/test_world.h"

namespace px::test {
namespace {

// What one level looked like, copied out so that it can be compared after its world is gone. The
// tree stays null if the level has none.
struct Seen {
  Color ground;
  MeshPtr tree;
  Color sky;
  float sun = 0.f;
};

Seen LevelThreeIn(int season, bool unlocked) {
  TestWorld world;
  // The preferences go in before the level is opened. Both unlock flags get the same value, so the
  // caller needn't match a flag to the season.
  PlayerPrefs::SetInt("SeasonMap", season);
  PlayerPrefs::SetInt("AutumnUnlock", unlocked ? 1 : 0);
  PlayerPrefs::SetInt("WinterUnlock", unlocked ? 1 : 0);
  OpenLevel(world, "Free", 3, 2);
  Seen seen;
  seen.ground = GameObject::Find("Ground")->transform().Find("Ground")->gameObject().GetComponent<MeshRenderer>()->material->color;
  // There is no break, so with several trees the last one found is kept.
  for (MeshRenderer* r : FindObjectsOfType<MeshRenderer>())
    if (r->gameObject().Name() == "Tree") seen.tree = r->mesh;
  seen.sky = RenderSettings::Current().skyTop;
  seen.sun = Light::Sun()->intensity;
  return seen;
}

TEST(Season, AChosenUnlockedSeasonChangesTheLevelsLook) {
  const Seen summer = LevelThreeIn(0, true);
  // With no summer tree, the check below that a season's tree differs would pass for any tree at
  // all.
  ASSERT_TRUE(summer.tree);
  for (int season : {1, 2}) {
    SCOPED_TRACE(season);
    const auto& look = content::LookOf(content::Season(season));
    const Seen seen = LevelThreeIn(season, true);
    EXPECT_EQ(seen.ground, look.ground);
    // Matching the look table isn't enough: this fails if a season's entry merely repeats summer's
    // ground.
    EXPECT_NE(seen.ground, summer.ground);
    EXPECT_NE(seen.tree, summer.tree);
    EXPECT_EQ(seen.sky, look.skyTop);
    EXPECT_FLOAT_EQ(seen.sun, look.sunIntensity);
    const Seen locked = LevelThreeIn(season, false);  // chosen but never unlocked: summer
    EXPECT_EQ(locked.ground, summer.ground);
    EXPECT_EQ(locked.tree, summer.tree);
  }
}

}  // namespace
}  // namespace px::test
