// The level clock and the end of a level: counting and holding, the clock text, the complete
// and failed sequences with their waits, scores and coins, the double reward, leaving the level,
// pause and resume, the rate panel and the put-back button.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "play_scene.h"
#include "px/audio.h"
#include "px/engine/engine.h"
#include "px/engine/prefs.h"
#include "px/files.h"
#include "px/level/checkpoint.h"
#include "px/level/level_handler.h"
#include "px/physics.h"
#include "px/prefs.h"
#include "px/scene.h"
#include "px/state/level_manger.h"
#include "px/state/nrbf.h"
#include "px/test/test_world.h"
#include "px/time.h"

namespace px::test {
namespace {

using T = GamePlay::LevelType;

// One timed slot of `type`, 90 s unless a tweak says otherwise; started when `start` is set.
struct Level {
  // Declared first and so destroyed last: the services outlive the world and the scene that use
  // them.
  RecordedServices services;
  TestWorld world;
  PlayScene s;

  // `start` false leaves the level at its hint, for the tests of what happens before StartGame.
  explicit Level(T type = T::Horse, const Tweak& tweak = {}, bool start = true) {
    world.Build([&] { BuildPlayScene(s, {type}, tweak); });
    services.ReadyAnalytics();
    world.Step();  // first-frame step: scores rolled, clock loaded
    if (start) s.gp->StartGame();
  }
  // Fixed scores, as the complete sequence's worked example has them.
  void Scores(int level, int total) {
    // The start total goes both to the controller and to the saved preference, so the two agree
    // until a test changes one of them. With 1000 and 5000, a win is worth 1000 + 130 coins and
    // ends at 6130.
    s.gp->outcome.levelScore = level;
    s.gp->outcome.totalScore = total;
    PlayerPrefs::SetInt("TotalScore", total);
  }
  int Fails() const { return services.analytics->Count("level_fail_00"); }
};

TEST(ClockText, FormatsMinutesSecondsAndHours) {
  struct Case {
    float seconds;
    const char* text;
  };
  // Fractions are cut, not rounded: 59.5 gives "00:59" and 3599.9 gives "59:59". Hours appear from
  // 3600 on: 3725 = 1 * 3600 + 2 * 60 + 5 gives "01:02:05".
  const Case cases[] = {
      {90.f, "01:30"},   {59.5f, "00:59"},      {0.4f, "00:00"},       {600.f, "10:00"},
      {60.f, "01:00"},   {3599.9f, "59:59"},    {3600.f, "01:00:00"},  {3725.f, "01:02:05"},
      {36000.f, "10:00:00"}, {0.f, "00:00"},
  };
  // One level is enough for all rows: each call also counts the level's own clock down, but the
  // text depends on the argument alone.
  Level level;
  for (const Case& c : cases) EXPECT_EQ(level.s.gp->clock.convertToHHMMSS(c.seconds), c.text) << c.seconds;

  struct Digits {
    unsigned value;
    const char* text;
  };
  // Pads to two digits and never cuts: 123 keeps all three.
  for (const Digits& d : {Digits{0, "00"}, Digits{9, "09"}, Digits{10, "10"}, Digits{123, "123"}})
    EXPECT_EQ(level.s.gp->clock.doubleDigitFormat(d.value), d.text) << d.value;
}

TEST(ClockText, EachCallCountsTheFrameTime) {
  Level level;
  // A single frame of 0.25 s, which a float holds exactly, so the subtraction below can be
  // predicted.
  level.world.Step(1, 0.25f);
  const float before = level.s.gp->clock.interval;
  level.s.gp->clock.convertToHHMMSS(before);
  EXPECT_FLOAT_EQ(level.s.gp->clock.interval, before - 0.25f);
  // `sec` is the floor of what is left after the frame is taken off: from 89.5, the interval
  // becomes 89.25 and `sec` 89.
  EXPECT_FLOAT_EQ(level.s.gp->clock.sec, std::floor(before - 0.25f));
}

TEST(LevelClock, NinetySecondsThenOneFailure) {
  // The body is there so that the freeze on failure can be read from its constraints. Without
  // gravity it does not fall during the long run.
  Level level(T::Horse, [](GamePlay&, LevelScene& s) { s.vehicles[0]->AddComponent<Rigidbody>()->useGravity = false; });
  GamePlay& gp = *level.s.gp;
  level.world.Step();
  // The text is made from the value before the frame is taken off. Made afterwards, it would
  // already read "01:29", since fractions are cut.
  EXPECT_EQ(level.s.timeText->GetText(), "01:30");  // first counted frame

  // 6000 steps is a limit, not a duration: they must cover the 89 seconds to go, about 0.015 s a
  // step at least.
  ASSERT_TRUE(level.world.StepUntil([&] { return gp.clock.interval < 1.f; }, 6000));
  level.world.Step();
  EXPECT_EQ(level.s.timeText->GetText(), "00:00");  // during the last second
  EXPECT_EQ(level.Fails(), 0);

  ASSERT_TRUE(level.world.StepUntil([&] { return level.Fails() > 0; }, 120));
  // Set to exactly zero, not left at the small negative remainder of the last frame. Zero is also
  // the value at which the clock stops counting.
  EXPECT_EQ(gp.clock.interval, 0.f);
  EXPECT_EQ(level.s.vehicles[0]->GetComponent<Rigidbody>()->constraints, RigidbodyConstraints::FreezeAll);
  // The failure is reported and the truck frozen at once; the screen follows about a second later.
  EXPECT_FALSE(level.s.LevelFailShown());
  level.world.StepSeconds(1.1f);
  EXPECT_TRUE(level.s.LevelFailShown());
  EXPECT_EQ(level.s.levelFailScore->GetText(), "0");
  // Long after the end there is still one report, because a clock at zero does not fail the level
  // again.
  level.world.StepSeconds(5.f);
  EXPECT_EQ(level.Fails(), 1);
}

TEST(LevelClock, HeldWhileTheHintIsUpExceptOnRace) {
  struct Case {
    T type;
    bool counts;
  };
  for (const Case& c : {Case{T::Horse, false}, Case{T::Vehicle, false}, Case{T::Race, true}}) {
    // Not started, so the hint is up for the whole two seconds. Race counts them anyway, 90 - 2 =
    // 88, with a small tolerance for frame steps; the others must still hold exactly 90.
    Level level(c.type, {}, /*start=*/false);
    level.world.StepSeconds(2.f);
    if (c.counts)
      EXPECT_NEAR(level.s.gp->clock.interval, 88.f, 0.1f) << int(c.type);
    else
      EXPECT_EQ(level.s.gp->clock.interval, 90.f) << int(c.type);
  }
}

TEST(LevelClock, ExactlyZeroNeverCountsNorFails) {
  // The tweak sets the time before the level loads its clock. A level time of 0 therefore means no
  // time limit, not an immediate failure.
  Level level(T::Race, [](GamePlay& gp, LevelScene&) { gp.table.levels[0].levelTime = 0; });
  level.world.StepSeconds(5.f);
  EXPECT_EQ(level.s.gp->clock.interval, 0.f);
  EXPECT_EQ(level.Fails(), 0);
  EXPECT_FALSE(level.s.LevelFailShown());
}

TEST(LevelClock, PauseLosesNoTime) {
  Level level;
  level.world.StepSeconds(1.f);
  const float left = level.s.gp->clock.interval;
  level.s.gp->Pause();
  // Compared for equality afterwards: not even one frame may be taken off while paused.
  level.world.StepSeconds(3.f);
  EXPECT_EQ(level.s.gp->clock.interval, left);
}

TEST(LevelComplete, ScreenAfterOneSecondWithScoreAndCoins) {
  Level level;
  GamePlay& gp = *level.s.gp;
  level.Scores(1000, 5000);
  gp.LevelUpFunc();
  // The flag marks a completion whose screen is still to come. It is set at once, and cleared when
  // the screen shows.
  EXPECT_TRUE(GamePlay::Outcome::isLevelUp);
  EXPECT_FALSE(level.s.bannerAd->ActiveSelf());
  EXPECT_EQ(level.services.analytics->Count("level_complete_LevelNo0"), 1);

  // Up to this point the player still sees the level. The screen, the hidden truck and the coins
  // all come together at the one-second mark.
  level.world.StepSeconds(0.9f);
  EXPECT_FALSE(level.s.LevelUpShown());
  EXPECT_TRUE(level.s.MainCanvasShown());
  level.world.StepSeconds(0.2f);
  EXPECT_TRUE(level.s.LevelUpShown());
  EXPECT_FALSE(GamePlay::Outcome::isLevelUp);
  EXPECT_TRUE(gp.clock.time_Check);
  EXPECT_FALSE(level.s.MainCanvasShown());
  EXPECT_FALSE(level.s.vehicles[0]->ActiveSelf());
  EXPECT_EQ(level.s.lavelUpScore->GetText(), "1000");
  // 5000 at the start + 1000 for the score + 130 = 6130.
  EXPECT_EQ(PlayerPrefs::GetInt("TotalScore"), 6130);

  // Repeats write from the same start total: never added twice.
  gp.LevelUpFunc();
  level.world.StepSeconds(1.2f);
  EXPECT_EQ(PlayerPrefs::GetInt("TotalScore"), 6130);
}

TEST(LevelComplete, DoubleRewardOnlyWhenAnAdIsReady) {
  struct Case {
    bool video, interstitial;
    const char* shown;
    int total;
    int videosAsked, interstitialsAsked;
  };
  // The doubled score replaces the normal award and is not added to it: 5000 + 2 * 1000 = 7000,
  // without the 130. With both ads ready, just the video is asked for; with neither, the normal
  // 6130 stays.
  const Case cases[] = {
      {true, true, "2000", 7000, 1, 0},
      {false, true, "2000", 7000, 0, 1},
      {false, false, "1000", 6130, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.video << c.interstitial);
    Level level;
    level.Scores(1000, 5000);
    level.s.gp->LevelUpFunc();
    level.world.StepSeconds(1.1f);
    // Set after the complete screen is up, so readiness is judged when the button is pressed.
    level.services.ads->videoReady = c.video;
    level.services.ads->interstitialReady = c.interstitial;
    level.s.gp->WatchVideoCoins();
    EXPECT_EQ(level.s.lavelUpScore->GetText(), c.shown);
    EXPECT_EQ(PlayerPrefs::GetInt("TotalScore"), c.total);
    EXPECT_EQ(level.services.ads->Count(AdRequestKind::ShowRewardedVideo), c.videosAsked);
    EXPECT_EQ(level.services.ads->Count(AdRequestKind::ShowRewardedInterstitial), c.interstitialsAsked);
  }
}

TEST(LevelComplete, CoinsGrantedElsewhereDuringTheLevelAreKept) {
  Level level;
  level.Scores(1000, 5000);
  // Changes the saved total but not the controller's copy, which still says 5000. Awarding from
  // that copy would lose these 400 coins.
  PlayerPrefs::SetInt("TotalScore", 5400);  // e.g. a reward taken on another screen meanwhile
  level.s.gp->LevelUpFunc();
  level.world.StepSeconds(1.1f);
  EXPECT_EQ(PlayerPrefs::GetInt("TotalScore"), 5400 + 1130);
  level.services.ads->videoReady = true;
  level.s.gp->WatchVideoCoins();
  level.s.gp->WatchVideoCoins();  // once only
  // The doubling puts 2000 in place of the 1130 already paid, giving 7400. A second press adds
  // nothing.
  EXPECT_EQ(PlayerPrefs::GetInt("TotalScore"), 5400 + 2000);
}

TEST(LevelFailed, SequenceWaitsAndScreen) {
  // With `show` false the whole sequence runs in the same way, except that the failed screen stays
  // hidden.
  for (bool show : {true, false}) {
    SCOPED_TRACE(show);
    Level level;
    GamePlay& gp = *level.s.gp;
    PlayerPrefs::SetInt("TotalScore", 5000);
    gp.LevelFail(show);
    EXPECT_FALSE(level.s.bannerAd->ActiveSelf());
    EXPECT_EQ(level.Fails(), 1);

    // The checks fall around two moments. At 0.45 s nothing has changed yet; at 0.55 s the clock
    // is off and the main canvas gone, but the truck is still there; at 1.05 s the truck is hidden
    // and the screen may show.
    level.world.StepSeconds(0.45f);
    EXPECT_TRUE(gp.clock.showTimeForLevel);
    level.world.StepSeconds(0.1f);
    EXPECT_FALSE(gp.clock.showTimeForLevel);
    EXPECT_TRUE(gp.outcome.levelFail);
    EXPECT_FALSE(level.s.MainCanvasShown());
    EXPECT_TRUE(level.s.vehicles[0]->ActiveSelf());

    level.world.StepSeconds(0.5f);
    EXPECT_EQ(level.s.LevelFailShown(), show);
    EXPECT_EQ(level.s.levelFailScore->GetText(), "0");
    EXPECT_FALSE(level.s.vehicles[0]->ActiveSelf());
    EXPECT_EQ(PlayerPrefs::GetInt("TotalScore"), 5000);  // a failure awards nothing
  }
}

TEST(LevelFailed, CompletionAfterTheFailedScreenIsOnlyReported) {
  Level level;
  level.Scores(1000, 5000);
  PlayerPrefs::SetInt("TotalScore", 5000);
  level.s.gp->LevelFail(true);
  level.world.StepSeconds(1.1f);
  ASSERT_TRUE(level.s.LevelFailShown());

  // The analytics event is still sent, but no completion becomes pending, so neither the screen
  // nor any coins follow.
  level.s.gp->LevelUpFunc();
  level.world.StepSeconds(2.f);
  EXPECT_FALSE(level.s.LevelUpShown());
  EXPECT_FALSE(GamePlay::Outcome::isLevelUp);
  EXPECT_EQ(PlayerPrefs::GetInt("TotalScore"), 5000);
  EXPECT_EQ(level.services.analytics->Count("level_complete_LevelNo0"), 1);
}

TEST(NextLevel, NextLevelOrMainMenu) {
  struct Case {
    const char* mode;
    int level;
    const char* scene;
    int currentLevel;  // afterwards
  };
  // With 14 as the last level in Free, 13 leads on to 14, and 14 leads to the menu with
  // CurrentLevel unchanged. For helicopter the last level is the count set below, 2.
  const Case cases[] = {
      {"Free", 1, "Test", 2},
      {"Free", 13, "Test", 14},
      {"Free", 14, "Menu", 14},
      {"helicopter", 1, "Test", 2},  // the next flight
      {"helicopter", 2, "Menu", 2},  // after the last flight, the menu
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.mode << " " << c.level);
    RecordedServices services;
    TestWorld world;
    // The mode and level are saved before the scene is built, so the level starts with them in
    // place.
    PlayerPrefs::SetString("Modeselection", c.mode);
    PlayerPrefs::SetInt("CurrentLevel", c.level);
    PlayerPrefs::SetInt("Complete", c.level);
    PlayScene s;
    world.AddScene("Test", [&] { BuildPlayScene(s, std::vector<T>(22, T::Race)); });
    world.AddScene("Menu", [] {});
    world.Step();
    s.gp->table.helicopterLevelCount = 2;
    s.gp->NextLevel();
    // Complete goes up even after the last level, when CurrentLevel stays where it is.
    EXPECT_EQ(PlayerPrefs::GetInt("Complete"), c.level + 1);
    // Played without the selection screen: moves on, with the reason in the log.
    EXPECT_TRUE(world.log().Contains("no progress manager"));
    // The scene asked for by NextLevel becomes active during this step, not inside the call.
    world.Step();
    EXPECT_EQ(SceneManager::ActiveSceneName(), c.scene);
    EXPECT_EQ(PlayerPrefs::GetInt("CurrentLevel"), c.currentLevel);
  }
}

// A won level's stars, unlock and coins are saved together once the complete screen shows, and
// a save cut short (here the preference file cannot be replaced, so only the progress file got
// through) is finished whole by the next start, with the newest preferences of the run.
TEST(LevelComplete, TheWonLevelIsSavedWithItsCoins) {
  TempDir dir;
  // Written before any world exists, so that the game starts from it. The temporary stream closes
  // at the end of the statement, which completes the file.
  std::ofstream(dir.File("prefs.json"))
      << R"({"int":{"TotalScore":5000,"CurrentLevel":3,"Complete":3},"string":{"Modeselection":"Free"}})";
  const std::string progress = dir.File("dayMode.dat");
  const std::vector<bool> unlocked = {true, false, false, true, false, false, false,
                                      false, false, false, false, false, false, false};
  // The progress expected after winning level 3, with levels counted from 1 and entries from 0:
  // three stars at index 2, and level 4 unlocked at index 3 beside level 1 at index 0.
  const LevelData won({0, 0, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 0, unlocked, false);
  auto selection = [] {
    auto* m = GameObject::Create("Manager")->AddComponent<LevelManger>();
    m->levelsTypes = {{LevelManger::LevelSceneType::dayMode, 14}};
  };
  // Lives outside the worlds below, because the sum is compared again after the first one is gone.
  int coins = 0;
  for (bool cutShort : {false, true}) {
    if (cutShort) std::filesystem::remove(progress);
    {
      RecordedServices services;
      TestWorld world(dir.Path());
      PlayerPrefs::SetInt("TotalScore", 5000);
      PlayScene s;
      world.AddScene("LevelSelection", selection);
      world.AddScene("Test", [&] { BuildPlayScene(s, std::vector<T>(14, T::Horse)); });
      SceneManager::LoadScene("Test");
      world.Step(2);
      // Writes out what is pending before the saves are counted, so that the count below starts
      // from a settled state.
      PlayerPrefs::Save();
      if (cutShort) {
        std::filesystem::remove(dir.File("prefs.json"));
        std::filesystem::create_directory(dir.File("prefs.json"));  // no preference save gets through
      }
      const std::uint64_t saves = world.engine().prefs().SaveCount();

      s.gp->LevelUpFunc();
      ASSERT_TRUE(world.StepUntil([&] { return s.LevelUpShown(); }));
      // The level score is rolled by the controller, so the sum is taken from it: the start total,
      // plus the score, plus the fixed 130.
      coins = 5000 + s.gp->outcome.levelScore + 130;
      EXPECT_EQ(files::Read(progress), nrbf::WriteLevelData(won));
      if (!cutShort) {
        EXPECT_EQ(world.engine().prefs().SaveCount(), saves + 1) << "saved with the level, not at a save point";
        EXPECT_NE(files::Read(dir.File("prefs.json")).value_or("").find(std::to_string(coins)), std::string::npos);
        break;
      }
      EXPECT_TRUE(world.log().Contains("progress not saved"));
      s.gp->NextLevel();
      world.Step();
      EXPECT_EQ(files::Read(progress), nrbf::WriteLevelData(won)) << "recorded once, when the level was won";
    }
    std::filesystem::remove(dir.File("prefs.json"));
    TestWorld again(dir.Path());
    EXPECT_TRUE(again.log().Contains("its save is finished now"));
    EXPECT_EQ(PlayerPrefs::GetInt("TotalScore"), coins) << "the coins of the level come with it";
    EXPECT_EQ(PlayerPrefs::GetInt("CurrentLevel"), 4) << "and what the run did after it";
    EXPECT_FALSE(files::Exists(dir.File("save.journal")));
    again.AddScene("LevelSelection", selection);
    ASSERT_NE(LevelManger::ins, nullptr);
    EXPECT_EQ(LevelManger::ins->currentLevel, 4);
    EXPECT_EQ(LevelManger::ins->Stars[2], 3);
  }
}

TEST(LeaveLevel, RestartFromPauseAndLoadByName) {
  RecordedServices services;
  TestWorld world;
  PlayScene s;
  world.AddScene("Test", [&] { BuildPlayScene(s, {T::Horse}); });
  world.AddScene("Menu", [] {});
  world.Step();
  // Kept to show that the restart really replaces the controller: this reference turns false once
  // its object is destroyed.
  Ref<GamePlay> first = s.gp;
  s.gp->Pause();
  s.gp->Restart();
  // Restart undoes the pause before the scene loads; otherwise the new level would begin with time
  // standing still.
  EXPECT_EQ(Time::TimeScale(), 1.f);
  world.Step();
  EXPECT_EQ(SceneManager::ActiveSceneName(), "Test");
  EXPECT_FALSE(first);  // a new level controller
  EXPECT_TRUE(s.gp);

  // LoadScene by name, unlike Restart, leaves the time scale as it finds it.
  Time::SetTimeScale(0.f);
  s.gp->LoadScene("Menu");
  world.Step();
  EXPECT_EQ(SceneManager::ActiveSceneName(), "Menu");
  EXPECT_EQ(Time::TimeScale(), 0.f);  // the scene loaded sets it itself
}

TEST(Pause, StopsTimeSoundAndDrivingResumeRestores) {
  struct Case {
    int volum;
    float volumeAfter;
  };
  // Resume gives the sound back for exactly 1; any other saved value, 7 here, leaves the volume at
  // 0.
  for (const Case& c : {Case{1, 1.f}, Case{0, 0.f}, Case{7, 0.f}}) {
    SCOPED_TRACE(c.volum);
    Level level;
    GamePlay& gp = *level.s.gp;
    PlayerPrefs::SetInt("volum", c.volum);
    gp.Pause();
    EXPECT_EQ(Time::TimeScale(), 0.f);
    EXPECT_EQ(AudioListener::Volume(), 0.f);
    EXPECT_FALSE(gp.controls.CanDrive);
    EXPECT_FALSE(level.s.hintWindow->ActiveSelf());
    // An ASSERT, because back() on the next line must not be called on an empty list.
    ASSERT_EQ(level.services.ads->Count(AdRequestKind::ShowMediumRectangle), 1);
    EXPECT_EQ(level.services.ads->requests.back().position, AdPosition::BottomLeft);

    gp.Resume();
    EXPECT_EQ(Time::TimeScale(), 1.f);
    EXPECT_EQ(AudioListener::Volume(), c.volumeAfter);
    EXPECT_TRUE(gp.controls.CanDrive);
    EXPECT_FALSE(level.s.pauseCanvas->gameObject().ActiveSelf());
    EXPECT_EQ(level.services.ads->Count(AdRequestKind::HideMediumRectangle), 1);
  }
}

TEST(Pause, AtTheStartPanelResumesToIt) {
  Level level(T::Horse, {}, false);
  GamePlay& gp = *level.s.gp;
  ASSERT_TRUE(level.s.hintWindow->ActiveSelf());
  gp.Pause();
  EXPECT_FALSE(level.s.hintWindow->ActiveSelf());
  gp.Resume();
  EXPECT_EQ(Time::TimeScale(), 1.f);
  EXPECT_TRUE(level.s.hintWindow->ActiveSelf()) << "or the level could never start";
  EXPECT_FALSE(gp.controls.CanDrive) << "the truck waits for the start as before";
  gp.StartGame();
  // Hidden by hand, so that the next pause finds the hint already down and Resume has nothing to
  // bring back.
  level.s.hintWindow->SetActive(false);
  gp.Pause();
  gp.Resume();
  EXPECT_FALSE(level.s.hintWindow->ActiveSelf()) << "only the pause that hid it brings it back";
  EXPECT_TRUE(gp.controls.CanDrive);
}

TEST(Pause, FreezesTheCompleteSequence) {
  Level level;
  level.s.gp->LevelUpFunc();
  level.world.StepSeconds(0.5f);
  level.s.gp->Pause();
  // Three seconds that must not count towards the delay. The sequence sees 0.5 s before and 0.6 s
  // after, 1.1 s in all, which is past the one second it waits.
  level.world.StepSeconds(3.f);
  EXPECT_FALSE(level.s.LevelUpShown());
  level.s.gp->Resume();
  level.world.StepSeconds(0.6f);
  EXPECT_TRUE(level.s.LevelUpShown());
}

TEST(RatePanel, ShowsTheCompleteScreenAndOpensTheStorePage) {
  Level level;
  GamePlay& gp = *level.s.gp;
  level.Scores(1000, 5000);
  gp.AfterRateCanvas();  // no completion pending
  EXPECT_FALSE(level.s.LevelUpShown());

  // The flag is static and set directly, as if a level had just been won, so the screen can be
  // tested without the wait.
  GamePlay::Outcome::isLevelUp = true;
  gp.AfterRateCanvas();
  EXPECT_TRUE(level.s.LevelUpShown());
  EXPECT_EQ(PlayerPrefs::GetInt("TotalScore"), 6130);

  for (auto op : {&GamePlay::RateNow, &GamePlay::RateLatter}) {
    // Puts both canvases back for each round; otherwise the second button would pass on what the
    // first one did.
    level.s.ratePanel->gameObject().SetActive(true);
    gp.panels.levelUpCanvas->gameObject().SetActive(false);
    (gp.*op)();
    EXPECT_TRUE(level.s.LevelUpShown());
    EXPECT_FALSE(level.s.ratePanel->gameObject().ActiveSelf());
  }

  gp.Rate();
  const auto& links = level.world.engine().OpenedLinks();
  ASSERT_EQ(links.size(), 1u);
  EXPECT_EQ(links[0], gp.panels.storePageLink);
}

// A course of three gates ahead of the truck, `passed` of them passed.
struct CourseLevel : Level {
  Ref<LevelHandler> course;
  // The base class builds the scene and starts the level first, with the course made by its tweak.
  // The gates are switched on and passed in the body, once the course has been through its first
  // frame.
  explicit CourseLevel(int passed)
      : Level(T::Vehicle, [](GamePlay&, LevelScene&) {
          GameObject* root = GameObject::Create("Course");
          auto* handler = root->AddComponent<LevelHandler>();
          for (int i = 0; i < 3; ++i) {
            GameObject* gate = GameObject::Create("Gate", &root->transform());
            // The gates stand at z = 20, 40 and 60, so the position alone tells which one the
            // truck was put back to.
            gate->transform().SetPosition({0.f, 0.f, 20.f * float(i + 1)});
            auto* checkpoint = gate->AddComponent<Checkpoint>();
            checkpoint->mats.emplace_back();
            handler->checkpoints.push_back(checkpoint);
          }
        }) {
    // The course is created inside the tweak, and `ins` holds the one created last, which is this
    // one.
    course = LevelHandler::ins;
    course->EnableCheckpoints();
    for (int i = 0; i < passed; ++i) course->Gate(i).Triggered();
  }
};

TEST(PutBack, ToTheLastGatePassedThenTheButtonRestsOneSecond) {
  struct Case {
    int passed;
    Vector3 at;
  };
  // With no gate passed, the truck goes to the slot's vehicle start at (1, 0, 10). Otherwise it
  // goes 2.5 above the last gate passed: the first at z = 20 after one pass, the third at z = 60
  // after three.
  for (const Case& c : {Case{0, {1.f, 0.f, 10.f}}, Case{1, {0.f, 2.5f, 20.f}}, Case{3, {0.f, 2.5f, 60.f}}}) {
    SCOPED_TRACE(c.passed);
    CourseLevel level(c.passed);
    GamePlay& gp = *level.s.gp;
    gp.reinstentiate();
    // Checked before the next step, while nothing has moved the truck since the call.
    EXPECT_LT(glm::length(level.s.vehicles[0]->transform().Position() - c.at), 1e-4f);
    EXPECT_FALSE(gp.controls.ReInstentiateBtn->interactable);
    // The rest is one second: still off at 0.9 s, on again by 1.1 s.
    level.world.StepSeconds(0.9f);
    EXPECT_FALSE(gp.controls.ReInstentiateBtn->interactable);
    level.world.StepSeconds(0.2f);
    EXPECT_TRUE(gp.controls.ReInstentiateBtn->interactable);
  }
}

TEST(PutBack, WithoutACourseOnlyRestsTheButton) {
  Level level(T::Vehicle);
  const Vector3 before = level.s.vehicles[0]->transform().Position();
  level.s.gp->reinstentiate();
  // Exact equality, because without a course the truck must not be moved at all, not even to the
  // vehicle start.
  EXPECT_EQ(level.s.vehicles[0]->transform().Position(), before);
  EXPECT_FALSE(level.s.gp->controls.ReInstentiateBtn->interactable);
  level.world.StepSeconds(1.1f);
  EXPECT_TRUE(level.s.gp->controls.ReInstentiateBtn->interactable);
}

}  // namespace
}  // namespace px::test
