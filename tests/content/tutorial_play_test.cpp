// Level 1 played headless by the automated player, which does what each step of the tutorial
// asks: every step is reached in turn, none skipped, and the level is won.
#include <gtest/gtest.h>

#include <vector>

#include "px/content/autoplay.h"
#include "px/content/scenes.h"
#include "px/game_object.h"
#include "px/level/gameplay.h"
#include "px/menus/tutorial.h"
#include "px/prefs.h"
#include "px/test/test_world.h"

namespace px::test {
namespace {

TEST(FirstLevel, TheAutomatedPlayerFollowsTheTutorialStepByStepToTheEnd) {
  TestWorld world;
  GamePlay::isLevelUp = false;  // a static: an earlier level in this process may have left it set
  PlayerPrefs::SetString("Modeselection", "Free");
  PlayerPrefs::SetInt("CurrentLevel", 1);
  world.AddScene("MainScene", content::BuildMainScene);
  content::AutoPlayReport report;
  content::AutoPlayer::Launch(1, &report);
  world.Step(2);
  auto* tutorial = FindObjectOfType<TutorialManager>();
  ASSERT_NE(tutorial, nullptr);
  const int last = static_cast<int>(tutorial->tutorial.size()) - 1;
  ASSERT_GE(last, 10);
  std::vector<int> seen{tutorial->tutCounter};
  const bool won = world.StepUntil(
      [&] {
        if (tutorial->tutCounter != seen.back()) seen.push_back(tutorial->tutCounter);
        return GamePlay::isLevelUp || report.result != content::AutoPlayReport::Result::Playing;
      },
      60 * 240);
  EXPECT_TRUE(won) << "stopped at step " << seen.back();
  EXPECT_TRUE(GamePlay::isLevelUp) << report.Summary();
  std::vector<int> inOrder;
  for (int i = 0; i <= last; ++i) inOrder.push_back(i);
  EXPECT_EQ(seen, inOrder);
}

}  // namespace
}  // namespace px::test
