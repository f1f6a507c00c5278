// Level 1 played headless by the automated player, which does what each step of the tutorial
// asks: every step is reached in turn, none skipped, and the level is won.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "open_level.h"
#include "px/content/autoplay.h"
#include "px/content/scenes.h"
#include "px/game_object.h"
#include "px/input.h"
#include "px/level/gameplay.h"
#include "px/menus/tutorial.h"
#include "px/prefs.h"
#include "px/test/test_world.h"
#include "px/time.h"

namespace px::test {
namespace {

TEST(FirstLevel, TheAutomatedPlayerFollowsTheTutorialStepByStepToTheEnd) {
  TestWorld world;
  GamePlay::Outcome::isLevelUp = false;  // a static: an earlier level in this process may have left it set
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
        return GamePlay::Outcome::isLevelUp || report.result != content::AutoPlayReport::Result::Playing;
      },
      60 * 240);
  EXPECT_TRUE(won) << "stopped at step " << seen.back();
  EXPECT_TRUE(GamePlay::Outcome::isLevelUp) << report.Summary();
  std::vector<int> inOrder;
  for (int i = 0; i <= last; ++i) inOrder.push_back(i);
  EXPECT_EQ(seen, inOrder);
}

// Esc pauses each step of the tutorial, at the level's start panel too; nothing the player does
// on the pause screen moves the tutorial on, and Esc again goes on exactly where it was, to the
// level's end.
TEST(FirstLevel, EscPausesEveryTutorialStepAndResumingGoesOnFromThere) {
  TestWorld world;
  GamePlay::Outcome::isLevelUp = false;
  OpenLevel(world, "Free", 1, 2);
  auto* tutorial = FindObjectOfType<TutorialManager>();
  ASSERT_NE(tutorial, nullptr);
  GamePlay& gp = *GamePlay::ins;
  Transform* waiter = tutorial->transform().Find("StartPressed");
  ASSERT_NE(waiter, nullptr);
  GameObject* startWaiter = &waiter->gameObject();
  auto esc = [&] {
    Input::SetKey(Key::Escape, InputSource::Keyboard, true);
    world.Step();
    Input::SetKey(Key::Escape, InputSource::Keyboard, false);
    world.Step();
  };
  // At the level's start panel, before any play: paused and back to the panel.
  ASSERT_TRUE(gp.panels.HintWindow->ActiveSelf());
  esc();
  EXPECT_EQ(Time::TimeScale(), 0.f);
  EXPECT_FALSE(gp.panels.HintWindow->ActiveSelf());
  world.Step(30);
  esc();
  EXPECT_EQ(Time::TimeScale(), 1.f);
  EXPECT_TRUE(gp.panels.HintWindow->ActiveSelf()) << "the level could not be started";
  EXPECT_FALSE(gp.controls.CanDrive);

  content::AutoPlayReport report;
  content::AutoPlayer::Launch(1, &report);
  std::vector<int> pausedSteps;
  int step = -1, since = 0, startPanelPauses = 0;
  for (int frame = 0; frame < 60 * 300 && !GamePlay::Outcome::isLevelUp && report.result == content::AutoPlayReport::Result::Playing;
       ++frame) {
    world.Step();
    if (tutorial->tutCounter != step) step = tutorial->tutCounter, since = 0;
    // Once in each step, as its instruction shows (its relays listen from then on), else a
    // moment in; whenever the level shows its pause control.
    const bool instructed = tutorial->tutorial[std::size_t(step)].hasIns;
    const bool now = instructed ? tutorial->pnlIns->ActiveSelf() : since >= 1;
    if (!now || since < 0) {
      ++since;
      continue;
    }
    since = -1000000;  // once
    const bool hint = gp.panels.HintWindow->ActiveSelf();
    esc();
    ASSERT_EQ(Time::TimeScale(), 0.f) << "step " << step;
    const int at = tutorial->tutCounter;  // a zone may have been reached in the frame of the press
    EXPECT_TRUE(gp.panels.pauseCanvas->gameObject().ActiveSelf());
    world.Step(10);
    const std::string typed = tutorial->txtIns->GetText();
    // What every step waits for, done on the pause screen: looking round, riding, the keys.
    for (int i = 0; i < 90; ++i) {
      Input::SetAxis("Mouse X", InputSource::Mouse, i % 20 < 10 ? 1.f : -1.f);
      Input::SetAxis("Vertical", InputSource::Keyboard, 1.f);
      for (Key k : {Key::P, Key::E, Key::Space}) Input::SetKey(k, InputSource::Keyboard, i % 10 < 5);
      world.Step();
    }
    Input::SetAxis("Mouse X", InputSource::Mouse, 0.f);
    Input::SetAxis("Vertical", InputSource::Keyboard, 0.f);
    for (Key k : {Key::P, Key::E, Key::Space}) Input::SetKey(k, InputSource::Keyboard, false);
    EXPECT_EQ(tutorial->tutCounter, at) << "the tutorial moved on behind the pause screen";
    EXPECT_EQ(tutorial->txtIns->GetText(), typed) << "step " << step << " typed on while paused";
    esc();
    EXPECT_EQ(Time::TimeScale(), 1.f) << "step " << step;
    EXPECT_FALSE(gp.panels.pauseCanvas->gameObject().ActiveSelf());
    // A step that waits for the level's start has its start panel back.
    const bool waitsForStart = startWaiter->ActiveInHierarchy();
    if (waitsForStart) {
      EXPECT_TRUE(gp.panels.HintWindow->ActiveSelf()) << "step " << step;
    }
    startPanelPauses += waitsForStart && hint;
    pausedSteps.push_back(step);
  }
  EXPECT_TRUE(GamePlay::Outcome::isLevelUp) << report.Summary() << ", at step " << step;
  std::vector<int> every;
  for (int i = 0; i < static_cast<int>(tutorial->tutorial.size()); ++i) every.push_back(i);
  EXPECT_EQ(pausedSteps, every);
  EXPECT_GE(startPanelPauses, 1) << "the level's start again after the training";
}

}  // namespace
}  // namespace px::test
