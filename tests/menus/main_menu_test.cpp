// The main menu as a player meets it: first-run defaults, sound and music, steering style, the
// coin ad, the rate and exit dialogs, consent, the mode buttons and the daily reward.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "px/ads.h"
#include "px/application.h"
#include "px/audio.h"
#include "px/content/comfort_settings.h"
#include "px/content/scenes.h"
#include "px/engine/ui_draw.h"
#include "px/input.h"
#include "px/kits/daily_reward.h"
#include "px/kits/vehicle.h"
#include "px/menus/main_menu.h"
#include "px/prefs.h"
#include "px/scene.h"
#include "px/shop/daily_reward.h"
#include "px/test/rewarded_ads.h"
#include "px/test/test_world.h"
#include "px/ui.h"

namespace {

using px::PlayerPrefs;

using FakeAds = px::test::RewardedAds;

// An arbitrary day number. Tests move the calendar by offsets from it, so only differences between
// days matter.
constexpr int kToday = 20000;

// The real "MainMenu" scene, with stand-ins for the scenes it leads to. `prefs` runs on the
// store before the scene is built (a later start of the game).
struct Menu {
  // Members are destroyed in reverse order, so the world goes first, while the day clock, the ads
  // and the data directory it uses still exist. Keep world last.
  px::test::TempDir dir;
  std::shared_ptr<FakeAds> ads = std::make_shared<FakeAds>();
  px::ScopedAds scopedAds{ads};
  int today = kToday;
  // Reads today at each call, so a test changes the date by assigning m.today. The lambda holds
  // this, so a Menu must stay where it was built.
  px::ScopedDayClock clock{[this] { return today; }};
  std::unique_ptr<px::test::TestWorld> world;

  // The order matters: the world on dir comes first, then the UI, then prefs, and only then the
  // scene that reads the stored values. The closing Step gives the menu its first frame, so tests
  // see it already started.
  void Start(const std::function<void()>& prefs = {}) {
    world = std::make_unique<px::test::TestWorld>(dir.Path());
    px::engine::InstallUi(world->engine());
    if (prefs) prefs();
    world->AddScene("MainMenu", px::content::BuildMainMenuScene);
    // Each lambda copies the pointer, not the loop variable. The names are string literals, so the
    // pointer is still valid when the scene is built later.
    for (const char* name : {"LevelSelection", "InAppPurchase"})
      world->AddScene(name, [name] { px::GameObject::Create(std::string(name) + " screen"); });
    world->Step();
  }
  // A later run of the program on the same data directory.
  void Restart(const std::function<void()>& prefs = {}) {
    // Without this, make_unique in Start would construct the new world before the old one was
    // released, and two would share the data directory for a moment.
    world.reset();
    Start(prefs);
  }

  // The true argument includes inactive objects, which the tests need for hidden panels. A
  // reference returned here belongs to the current world, so fetch it again after Restart.
  GameStart& Game() { return *px::FindObjectOfType<GameStart>(true); }
  // Returns the first button with that name, hidden ones included. A missing name throws, so the
  // test fails with the name instead of dereferencing null.
  px::Button& ButtonNamed(std::string_view name) {
    for (px::Button* b : px::FindObjectsOfType<px::Button>(true))
      if (b->gameObject().Name() == name) return *b;
    throw std::runtime_error("no button " + std::string(name));
  }
  // Invokes onClick directly, with no look at visibility or interactable. A press on a disabled
  // button therefore still reaches its handler, which the second "Claim" in the daily reward test
  // relies on.
  void Press(std::string_view name) { ButtonNamed(name).onClick.Invoke(); }
  // On screen once the settings are open (the sound controls live there).
  bool Shown(const px::Ref<px::GameObject>& go) { return go && go->ActiveSelf(); }
  // ActiveSelf reads the button's own switch and ignores its parents, so the sound controls can be
  // checked while the settings panel is closed.
  bool Shown(std::string_view button) { return ButtonNamed(button).gameObject().ActiveSelf(); }
  px::DailyRewardCalendar& Calendar() { return *px::FindObjectOfType<px::DailyRewardCalendar>(true); }
  DailyRewardScreen& Reward() { return *px::FindObjectOfType<DailyRewardScreen>(true); }
  bool ConsentShown() { return px::FindObjectOfType<privacy>(true)->priv_Policy->ActiveSelf(); }
};

TEST(MainMenu, FirstStartWritesTheDefaultsOnceAndTurnsTheSoundOn) {
  Menu m;
  // Silenced before the scene is built, so a volume of 1 afterwards can only have been set during
  // the menu's start.
  m.Start([] { px::AudioListener::SetVolume(0.f); });
  GameStart& g = m.Game();
  for (auto [key, value] : {std::pair{"FirstTime", 1}, {"volum", 1}, {"Firstimemenu", 1}, {"FirstRun", 1}})
    EXPECT_EQ(PlayerPrefs::GetInt(key), value) << key;
  EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("Music"), 0.4f);
  EXPECT_FLOAT_EQ(g.BGSlider->Value(), 0.4f);
  EXPECT_FLOAT_EQ(px::AudioListener::Volume(), 1.f);
  EXPECT_TRUE(m.Shown(g.VolumeOff));
  EXPECT_FALSE(m.Shown("SoundOff"));
  EXPECT_TRUE(g.MusicSliderPanel->ActiveSelf());
  // "Sound" is absent after the first start and 1 after the second, which shows that the two
  // starts take different paths.
  EXPECT_FALSE(PlayerPrefs::HasKey("Sound"));
  EXPECT_TRUE(m.world->log().Contains("sound is running"));
  // Runs past the 3 s at which a later start raises the flag, so a false here means no request is
  // pending.
  m.world->StepSeconds(4.f);
  EXPECT_FALSE(g.startRate) << "no rating asked for on the very first start";

  // A later start keeps what the player chose and asks for a rating 3 s in.
  m.Restart([] {
    PlayerPrefs::SetFloat("Music", 0.7f);
    PlayerPrefs::SetInt("volum", 0);
  });
  GameStart& again = m.Game();
  EXPECT_FLOAT_EQ(again.BGSlider->Value(), 0.7f);
  EXPECT_FLOAT_EQ(px::AudioListener::Volume(), 0.f);
  EXPECT_EQ(PlayerPrefs::GetInt("Sound"), 1);
  EXPECT_TRUE(m.Shown(again.VolumeOn));
  EXPECT_FALSE(m.Shown(again.VolumeOff));
  EXPECT_FALSE(again.MusicSliderPanel->ActiveSelf());
  EXPECT_TRUE(m.world->log().Contains("sound is not running"));
  // 2.9 s and then 0.2 s more bracket the 3 s mark: the flag must be down before it and up after
  // it.
  m.world->StepSeconds(2.9f);
  EXPECT_FALSE(again.startRate);
  m.world->StepSeconds(0.2f);
  EXPECT_TRUE(again.startRate);
}

TEST(MainMenu, SoundSwitchAndMusicSlider) {
  Menu m;
  m.Start();
  GameStart& g = m.Game();
  m.Press("SoundOn");  // the control shown while sound is on turns it off
  m.world->Step();
  EXPECT_EQ(PlayerPrefs::GetInt("volum"), 0);
  EXPECT_FLOAT_EQ(px::AudioListener::Volume(), 0.f);
  EXPECT_FALSE(g.MusicSliderPanel->ActiveSelf());
  EXPECT_TRUE(m.Shown(g.VolumeOn));
  EXPECT_FALSE(m.Shown(g.VolumeOff));
  m.Press("SoundOff");
  m.world->Step();
  EXPECT_EQ(PlayerPrefs::GetInt("volum"), 1);
  EXPECT_FLOAT_EQ(px::AudioListener::Volume(), 1.f);
  EXPECT_TRUE(g.MusicSliderPanel->ActiveSelf());
  EXPECT_TRUE(m.Shown(g.VolumeOff));

  g.BGSlider->SetValue(0.65f);
  // The slider's new value is checked after a frame, once the menu has had a chance to pass it to
  // the music source and the store.
  m.world->Step();
  EXPECT_FLOAT_EQ(g.BGSound->volume, 0.65f);
  EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("Music"), 0.65f);
}

TEST(MainMenu, SteeringStyleGoesToTheKitAndIsMarked) {
  Menu m;
  m.Start();
  m.Press("Settings");
  auto& kit = *px::VehicleKitSettings::Get();
  auto* marks = px::FindObjectOfType<SteeringStyleMarks>(true);
  ASSERT_EQ(marks->frames.size(), 3u);
  m.world->Step();
  EXPECT_EQ(marks->frames[0]->color, marks->chosen) << "a first start marks the buttons, the style levels start on";
  struct Case {
    const char* button;
    px::MobileControllerType type;
    int marked;
  };
  // The first start already marks frame 0, so "Buttons" comes last: by then the mark is on frame 1
  // and has to move back. The number in marked is both the frame index and the value stored in
  // "Controls".
  for (const Case& c : {Case{"Tilt", px::MobileControllerType::Gyroscope, 2},
                        Case{"SteeringWheel", px::MobileControllerType::SteeringWheel, 1},
                        Case{"Buttons", px::MobileControllerType::TouchScreen, 0}}) {
    m.Press(c.button);
    m.world->Step();
    EXPECT_EQ(kit.mobileController, c.type) << c.button;
    EXPECT_EQ(PlayerPrefs::GetInt("Controls"), c.marked) << c.button << ": kept for every level";
    // Checks all three frames, so a mark left behind on the previous choice fails as well as one
    // missing from the new choice.
    for (int i = 0; i < 3; ++i)
      EXPECT_EQ(marks->frames[std::size_t(i)]->color == marks->chosen, i == c.marked) << c.button << " frame " << i;
  }
}

TEST(MainMenu, ComfortSettingsApplyAtOnceAndOnTheNextStart) {
  Menu m;
  m.Start();
  m.Press("Settings");
  EXPECT_FLOAT_EQ(px::ui::TextScale(), 1.f);
  m.Press("TextSize150");
  EXPECT_EQ(PlayerPrefs::GetInt("TextSize"), 150);
  EXPECT_FLOAT_EQ(px::ui::TextScale(), 1.5f);
  // Looks the button up again on each call, so it returns the caption as it is after the latest
  // press.
  auto caption = [&](const char* button) {
    return m.ButtonNamed(button).transform().Find("Caption")->gameObject().GetComponent<px::Text>()->GetText();
  };
  EXPECT_EQ(caption("TextSize150"), "\u2713 Larger");  // the choice is said, not only coloured
  EXPECT_EQ(caption("TextSize100"), "Normal");

  auto* effects = px::GameObject::Find("EffectsSlider")->GetComponent<px::Slider>();
  EXPECT_FLOAT_EQ(effects->Value(), 1.f);
  effects->SetValue(0.3f);
  EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("EffectsVolume"), 0.3f);
  EXPECT_FLOAT_EQ(px::AudioListener::GroupVolume(px::AudioGroup::Effects), 0.3f);
  // The music group stays at full volume, so the effects slider must not act on the whole
  // listener.
  EXPECT_FLOAT_EQ(px::AudioListener::GroupVolume(px::AudioGroup::Music), 1.f);

  m.Press("MapNorthUp");
  EXPECT_EQ(PlayerPrefs::GetInt("MinimapNorthUp"), 1);
  EXPECT_EQ(caption("MapNorthUp"), "Map: north stays up");
  m.Press("MapNorthUp");
  EXPECT_EQ(PlayerPrefs::GetInt("MinimapNorthUp"), 0);
  EXPECT_EQ(caption("FlashEffects"), "Sparks and confetti: on");  // on until turned off
  m.Press("FlashEffects");
  EXPECT_EQ(PlayerPrefs::GetInt("FlashEffects"), 0);
  EXPECT_EQ(caption("FlashEffects"), "Sparks and confetti: off");

  // A new run starts from what was stored; a size between the steps reads as the one below.
  for (auto [stored, scale] : {std::pair{150, 1.5f}, {160, 1.5f}, {90, 1.f}, {400, 1.75f}}) {
    // 160 falls back to 150 and so gives 1.5. 90 lies below the smallest step and gives 1, while
    // 400 lies above the largest and gives 1.75.
    m.Restart([stored] { PlayerPrefs::SetInt("TextSize", stored); });
    // Building the menu leaves the scale at 1 even with a size stored. It changes only when
    // ApplyComfortSettings runs, so a start of the game has to call that itself.
    EXPECT_FLOAT_EQ(px::ui::TextScale(), 1.f);
    px::content::ApplyComfortSettings();
    EXPECT_FLOAT_EQ(px::ui::TextScale(), scale) << stored;
    // The 0.3 set before the first restart survives every pass, because all runs share one data
    // directory.
    EXPECT_FLOAT_EQ(px::AudioListener::GroupVolume(px::AudioGroup::Effects), 0.3f);
  }
}

TEST(MainMenu, CoinAdGrantsBeforeTheAdOnlyWhenOneIsOnHand) {
  struct Case {
    bool video, interstitial;
    int balance, videos, interstitials;
  };
  // A video is preferred when both kinds are ready, and an interstitial is the fallback. Either
  // one turns 1000 into 1500, and with neither the balance stays at 1000. The two counters show
  // that a single press never uses both.
  for (const Case& c : {Case{true, true, 1500, 1, 0}, Case{false, true, 1500, 0, 1}, Case{false, false, 1000, 0, 0}}) {
    Menu m;
    m.Start([] { PlayerPrefs::SetInt("TotalScore", 1000); });
    // Set after the start, so the menu has to ask about ads when the button is pressed and not
    // remember an answer from its first frame.
    m.ads->video = c.video;
    m.ads->interstitial = c.interstitial;
    m.Press("CoinVideo");
    EXPECT_EQ(PlayerPrefs::GetInt("TotalScore"), c.balance);
    EXPECT_EQ(m.Game().coins->GetText(), std::to_string(c.balance));
    EXPECT_EQ(m.ads->videosShown, c.videos);
    EXPECT_EQ(m.ads->interstitialsShown, c.interstitials);
  }
}

TEST(MainMenu, CoinLabelFollowsTheBalanceWrittenElsewhere) {
  Menu m;
  m.Start();
  // Writes the key without going through the menu, so the label is right only if the menu rereads
  // the balance while it runs.
  PlayerPrefs::SetInt("TotalScore", 4321);
  m.world->Step();
  EXPECT_EQ(m.Game().coins->GetText(), "4321");
}

TEST(MainMenu, BackKeyLeadsThroughRateToExit) {
  Menu m;
  m.Start();
  GameStart& g = m.Game();
  m.Press("Agree");
  m.world->Step();
  // The first start's daily reward is the innermost panel: Esc closes it first.
  px::Input::SetKey(px::Key::Escape, px::InputSource::Keyboard, true);
  // The key needs a frame down and a frame up; without the release in between, the second Escape
  // would not count as a new press.
  m.world->Step();
  px::Input::SetKey(px::Key::Escape, px::InputSource::Keyboard, false);
  m.world->Step();
  EXPECT_FALSE(g.DailyRewardCanvas->ActiveSelf());
  EXPECT_FALSE(g.RateWind->ActiveSelf());
  px::Input::SetKey(px::Key::Escape, px::InputSource::Keyboard, true);
  m.world->Step(3);  // held: the rate dialog stays, the flag stays down
  px::Input::SetKey(px::Key::Escape, px::InputSource::Keyboard, false);
  m.world->Step();
  EXPECT_TRUE(g.RateWind->ActiveSelf());
  EXPECT_FALSE(g.startRate);
  // Opens the rating page, closes the rate dialog and brings up the exit dialog in one press.
  // "Later", further down, leads to the same exit dialog.
  m.Press("RateNow");
  EXPECT_EQ(m.world->engine().OpenedLinks().back(), g.RatingPage);
  EXPECT_FALSE(g.RateWind->ActiveSelf());
  EXPECT_TRUE(g.ExitWind->ActiveSelf());
  m.Press("No");
  EXPECT_FALSE(g.ExitWind->ActiveSelf());
  m.Press("Exit");
  m.Press("Later");
  EXPECT_TRUE(g.ExitWind->ActiveSelf());
  // Reaching the exit dialog must not quit by itself; only "Yes" requests it.
  EXPECT_FALSE(px::Application::QuitRequested());
  m.Press("Yes");
  EXPECT_TRUE(px::Application::QuitRequested());
}

TEST(MainMenu, RateFlagSetMeanwhileSkipsTheExitDialog) {
  Menu m;
  m.Start();
  // The first Start writes the first-run keys, so this second one counts as a later start and runs
  // the rating timer.
  m.Restart();  // a later start: the flag comes 3 s in
  GameStart& g = m.Game();
  m.world->StepSeconds(1.f);
  m.Press("Exit");
  // 1 s and 2.5 s make 3.5 s, so the flag goes up while the rate dialog is open. "Later" then
  // closes that dialog without opening the exit one.
  m.world->StepSeconds(2.5f);
  m.Press("Later");
  EXPECT_FALSE(g.RateWind->ActiveSelf());
  EXPECT_FALSE(g.ExitWind->ActiveSelf());
}

TEST(MainMenu, PagesOpenTheirAddresses) {
  Menu m;
  m.Start();
  GameStart& g = m.Game();
  for (auto [button, page] : {std::pair{"Rate", g.StorePage}, {"More", g.MoreGames}, {"Privacy", g.PrivacyPolicy}}) {
    m.Press(button);
    EXPECT_EQ(m.world->engine().OpenedLinks().back(), page) << button;
    EXPECT_TRUE(page.rfind("https://", 0) == 0);
  }
}

TEST(MainMenu, ConsentShowsUntilAgreed) {
  Menu m;
  m.Start();
  EXPECT_TRUE(m.ConsentShown());
  m.Press("PrivacyPolicy");
  EXPECT_EQ(m.world->engine().OpenedLinks().size(), 1u);
  m.Press("Agree");
  EXPECT_EQ(PlayerPrefs::GetInt("Policy"), 2);
  EXPECT_FALSE(m.ConsentShown());
  m.Restart();
  EXPECT_FALSE(m.ConsentShown());
  // Only the value 2 counts as agreed; a stored 1 still brings the panel up.
  m.Restart([] { PlayerPrefs::SetInt("Policy", 1); });
  EXPECT_TRUE(m.ConsentShown());
}

TEST(MainMenu, ModeButtonsChooseTheModeAndLeave) {
  struct Case {
    const char* button;
    const char* mode;
    const char* scene;
  };
  for (const Case& c : {Case{"SimpleMode", "Free", "LevelSelection"}, Case{"HelicopterMode", "helicopter", "LevelSelection"},
                        Case{"Showroom", "", "InAppPurchase"}}) {
    Menu m;
    m.Start();
    m.Press(c.button);
    // The button only asks for the scene; the change is complete after the next frame.
    m.world->Step();
    EXPECT_EQ(PlayerPrefs::GetString("Modeselection"), c.mode) << c.button;
    EXPECT_EQ(px::SceneManager::ActiveSceneName(), c.scene) << c.button;
  }
  // The stand-alone mode screen writes both keys.
  Menu m;
  m.Start();
  // Built by hand and called directly, since this component is not reached through the menu's
  // buttons here.
  auto* screen = px::GameObject::Create("Modes")->AddComponent<ModeSelecton>();
  screen->btnhelicopter();
  EXPECT_EQ(PlayerPrefs::GetString("Mode"), "helicopter");
  EXPECT_EQ(PlayerPrefs::GetString("Modeselection"), "helicopter");
  screen->btnsimple();
  EXPECT_EQ(PlayerPrefs::GetString("Mode"), "Free");
  EXPECT_EQ(PlayerPrefs::GetString("Modeselection"), "Free");
}

// ---------------------------------------------------------------------------------------------
// Daily reward

TEST(DailyReward, ClaimsOnePerDayAndMovesOnAfterAMissedDay) {
  Menu m;
  m.Start([] { PlayerPrefs::SetInt("TotalScore", 700); });
  auto& cal = m.Calendar();
  EXPECT_TRUE(m.Game().DailyRewardCanvas->ActiveSelf());
  EXPECT_EQ(cal.TodaysDay(), 1);
  m.Press("Claim");
  // Day 1 pays 250, so 700 becomes 950.
  EXPECT_EQ(PlayerPrefs::GetInt("TotalScore"), 950);
  EXPECT_EQ(m.Reward().rewardText->GetText(), "Congratulations! You got 250 coins");
  EXPECT_FALSE(cal.claimButton->interactable);
  m.Press("Claim");  // the same day again
  EXPECT_EQ(PlayerPrefs::GetInt("TotalScore"), 950);

  m.Restart();  // still today: the screen stays away
  EXPECT_FALSE(m.Game().DailyRewardCanvas->ActiveSelf());
  // The last claim was on kToday, yet the calendar offers day 2 and not day 4: it counts claims,
  // not days gone by. Day 2 pays 500, taking 950 to 1450.
  m.today = kToday + 3;  // two days missed: the next calendar day all the same
  m.Restart();
  EXPECT_TRUE(m.Game().DailyRewardCanvas->ActiveSelf());
  EXPECT_EQ(m.Calendar().TodaysDay(), 2);
  m.Press("Claim");
  EXPECT_EQ(PlayerPrefs::GetInt("TotalScore"), 1450);
  ASSERT_EQ(m.Calendar().tiles.size(), 7u);
  EXPECT_TRUE(m.Calendar().tiles[0].claimedMark->ActiveSelf());
  EXPECT_TRUE(m.Calendar().tiles[1].claimedMark->ActiveSelf());
  EXPECT_FALSE(m.Calendar().tiles[2].claimedMark->ActiveSelf());

  // The last claim is dated kToday + 3, so this day lies before it. A check for a merely different
  // date would let the player claim again.
  m.today = kToday + 1;  // the clock set back: no claim until it passes the last one
  m.Restart();
  EXPECT_FALSE(m.Calendar().CanClaim());
}

TEST(DailyReward, DaysRiseAndTheWeekStartsAgain) {
  Menu m;
  m.Start([] { PlayerPrefs::SetInt("Policy", 2); });
  // The eighth entry is day 1 again: seven claims add up to 10750, and the next brings the balance
  // to 11000.
  const int expected[] = {250, 500, 1000, 1500, 2000, 2500, 3000, 250};
  int balance = 0;
  for (int i = 0; i < 8; ++i) {
    m.today = kToday + i;
    // Each day is a fresh run, so the position in the week has to come from the store and not from
    // memory.
    m.Restart();
    m.Press("Claim");
    balance += expected[i];
    EXPECT_EQ(PlayerPrefs::GetInt("TotalScore"), balance) << "claim " << i + 1;
  }
}

TEST(DailyReward, DoubleClaimAndDoublingEndAtBasePlusTwiceTheReward) {
  struct Case {
    const char* path;
    bool video, interstitial;
    int after;
  };
  // Day 3 from a base of 700.
  for (const Case& c : {Case{"double claim", true, false, 2700}, Case{"double claim", false, true, 2700},
                        Case{"double claim", false, false, 700}, Case{"claim then double", true, false, 2700},
                        Case{"claim then double", false, false, 1700}}) {
    SCOPED_TRACE(std::string(c.path) + " video " + std::to_string(c.video) + " interstitial " + std::to_string(c.interstitial));
    Menu m;
    m.Start([] {
      PlayerPrefs::SetInt("TotalScore", 700);
      // The stored day is the last one claimed, so 2 together with yesterday's date makes day 3
      // due today.
      PlayerPrefs::SetInt("DailyRewardDay", 2);
      PlayerPrefs::SetInt("DailyRewardDate", kToday - 1);
    });
    m.ads->video = c.video;
    m.ads->interstitial = c.interstitial;
    if (std::string(c.path) == "double claim") {
      m.Press("ClaimTwice");
      if (c.after != 700) {
        EXPECT_EQ(m.Reward().rewardText->GetText(), "Congratulations! You got 2000 coins");
      }
    } else {
      m.Press("Claim");
      m.world->Step();
      m.Press("DoubleIt");
      m.Press("DoubleIt");  // once only
    }
    EXPECT_EQ(PlayerPrefs::GetInt("TotalScore"), c.after);
    // One ad pays for the whole doubling, and the second "DoubleIt" must not show another. The
    // paths that find no ad show none.
    EXPECT_EQ(m.ads->videosShown + m.ads->interstitialsShown, c.after == 2700 ? 1 : 0);
  }
}

TEST(DailyReward, DoublingKeepsCoinsGrantedElsewhereMeanwhile) {
  Menu m;
  m.Start([] {
    PlayerPrefs::SetInt("TotalScore", 700);
    PlayerPrefs::SetInt("DailyRewardDay", 2);
    PlayerPrefs::SetInt("DailyRewardDate", kToday - 1);
  });
  m.ads->video = true;
  m.Press("Claim");         // +1000
  // Lands between the claim and its doubling. Had the doubling written back a total remembered at
  // the claim, these 500 would be lost; added to the current balance, the result is 3200.
  m.Press("CoinVideo");     // +500 from the menu in between
  m.world->Step();
  m.Press("DoubleIt");      // +1000 more, the menu's 500 kept
  EXPECT_EQ(PlayerPrefs::GetInt("TotalScore"), 700 + 2000 + 500);
}

TEST(DailyReward, ADayTheCalendarDoesNotHaveGivesNoCoins) {
  Menu m;
  m.Start([] { PlayerPrefs::SetInt("TotalScore", 700); });
  // Calls the handler directly with a day past the seven tiles, a value the calendar's own claim
  // would not pass. The balance must stay as it was.
  m.Reward().OnClaim(9);
  EXPECT_EQ(PlayerPrefs::GetInt("TotalScore"), 700);
  EXPECT_EQ(m.Reward().rewardText->GetText(), "Congratulations! You've go0 Coins");
}

}  // namespace
