// The level-selection screen as the player sees it: which buttons show their number, lock,
// stars and current mark, where the view scrolls, where a press leads, and the watch-ad unlock.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>

#include "px/ads.h"
#include "px/content/level_records.h"
#include "px/content/scenes.h"
#include "px/engine/ui_draw.h"
#include "px/input.h"
#include "px/menus/focus.h"
#include "px/menus/level_buttons.h"
#include "px/prefs.h"
#include "px/scene.h"
#include "px/state/level_manger.h"
#include "px/state/nrbf.h"
#include "px/test/rewarded_ads.h"
#include "px/test/test_world.h"
#include "px/ui.h"

namespace {

// Filled in during static initialisation, so GameLevels() has to work before a TestWorld exists.
// The tests size their lists by it, but the fixed cases further down press buttons up to 14, so
// the "Free" list must hold at least that many.
const int kLevels = px::content::GameLevels().Count("Free");  // the simple mode's level list, from the records

using FakeAds = px::test::RewardedAds;

// What one level button shows.
struct Look {
  bool number = false;
  bool lock = false;
  bool pressable = false;
  bool current = false;
  int stars = 0;
  bool watchAd = false;
  // Compares all six fields, so one EXPECT_EQ also proves that nothing else is showing, such as a
  // lock left on beside a number.
  friend bool operator==(const Look&, const Look&) = default;
};
// GoogleTest prints a failed comparison through this operator; without it a Look would appear as
// raw bytes.
std::ostream& operator<<(std::ostream& o, const Look& l) {
  return o << "{number " << l.number << ", lock " << l.lock << ", pressable " << l.pressable << ", current "
           << l.current << ", stars " << l.stars << ", watch ad " << l.watchAd << "}";
}

// Opens levels 1 to `unlockedUpTo`, which must lie between 0 and kLevels because the loop indexes
// the list directly. A short `stars` list is padded with zeros: Progress(5, {3, 3, 3, 1, 2}) sets
// entries 0 to 4 to true and leaves level 6 onwards locked with no stars.
LevelData Progress(int unlockedUpTo, std::vector<int> stars = {}) {
  std::vector<bool> levels(kLevels, false);
  for (int i = 0; i < unlockedUpTo; ++i) levels[std::size_t(i)] = true;
  stars.resize(kLevels, 0);
  return LevelData(stars, 0, levels, false);
}

// The real "LevelSelection" scene, with stand-ins for the scenes it leads to.
struct Screen {
  // Members are destroyed in reverse order, so the world goes first, while the ads and the
  // directory it uses still exist. Keep `world` last and `ads` ahead of `scopedAds`, which is
  // built from it.
  px::test::TempDir dir;
  std::shared_ptr<FakeAds> ads = std::make_shared<FakeAds>();
  px::ScopedAds scopedAds{ads};
  std::unique_ptr<px::test::TestWorld> world;

  // Sets up everything the screen reads, then runs one step. With `stored` null no dayMode.dat is
  // written, which is how a player's first start looks. The files and the mode have to be in place
  // before that step.
  void Start(std::string_view mode = "Free", const LevelData* stored = nullptr) {
    // The stream is a temporary that closes at the end of the statement, so the data is on disk
    // before the world is created.
    if (stored) std::ofstream(dir.File("dayMode.dat"), std::ios::binary) << nrbf::WriteLevelData(*stored);
    // The helicopter mode's list starts with all levels open, to tell the two files apart.
    std::ofstream(dir.File("hillMode.dat"), std::ios::binary) << nrbf::WriteLevelData(
        LevelData({0, 0, 0, 0, 0}, 0, {true, true, true, true, true}, false));
    world = std::make_unique<px::test::TestWorld>(dir.Path());
    px::engine::InstallUi(world->engine());  // hit testing for the presses
    px::PlayerPrefs::SetString("Modeselection", mode);
    world->AddScene("LevelSelection", px::content::BuildLevelSelectionScene);
    // `name` is captured by value because the builder can run long after this loop has ended.
    for (const char* name : {"MainMenu", "Shop", "Loading"})
      world->AddScene(name, [name] { px::GameObject::Create(std::string(name) + " screen"); });
    world->Step();  // buttons start
  }

  // Looks the instance up on each call, so a test that reloads the scene gets the new manager and
  // not the one it started with. Call it only after Start().
  LevelManger& Manager() { return *LevelManger::ins; }
  // Finds the button by its object name, the level number counted from 1; the manager's Levels
  // list counts from 0, so button 4 goes with Levels[3]. A missing button throws, which fails the
  // test with its number instead of dereferencing null.
  px::GameObject& Button(int n) {
    px::Transform* t = Manager().parentFirst->transform().Find(std::to_string(n));
    if (!t) throw std::runtime_error("no button " + std::to_string(n));
    return t->gameObject();
  }
  Levels& Level(int n) { return *Button(n).GetComponent<Levels>(); }
  WatchAdToUnlock& WatchAd(int n) { return *Button(n).GetComponent<WatchAdToUnlock>(); }

  Look LookOf(int n) {
    Levels& l = Level(n);
    Look look;
    // A visible label with the wrong text counts as no number.
    look.number = l.LevelNo->gameObject().ActiveSelf() && l.LevelNo->GetText() == std::to_string(n);
    look.lock = l.LockIcon->ActiveSelf();
    look.pressable = l.btn->interactable;
    look.current = l.CurrentLevel->ActiveSelf();
    // Counts the lit stars without regard to which of them are lit.
    for (const auto& star : l.Stars) look.stars += star->ActiveSelf() ? 1 : 0;
    look.watchAd = WatchAd(n).btnWatchVideo->gameObject().ActiveSelf();
    return look;
  }
  float Scroll() { return Manager().scrollRect->HorizontalNormalizedPosition(); }
  // Level n's button lies whole inside the scroll view, as laid out now.
  bool WholeInView(int n) {
    auto* rect = Button(n).GetComponent<px::RectTransform>();
    // The returned point is not used; the call comes first so that the edges read below belong to
    // the present layout.
    px::ui::ScreenPoint(*rect);
    const auto* view = Manager().scrollRect->GetComponent<px::RectTransform>();
    // Only the horizontal edges matter, as the list scrolls sideways. Half a unit of slack absorbs
    // rounding: a view from 100 to 500 accepts a button from 99.5 to 500.5.
    return rect->ScreenMin().x >= view->ScreenMin().x - 0.5f && rect->ScreenMax().x <= view->ScreenMax().x + 0.5f;
  }
  // Runs the listeners directly, past hit testing and the `interactable` flag. Use px::ui::Click
  // where the test is about whether the player can press the button at all.
  void Press(px::Button& b) { b.onClick.Invoke(); }
};

// A locked level that is not the lowest locked one: the lock shows and nothing else does.
const Look kLocked{false, true, false, false, 0, false};

TEST(LevelSelection, FirstStart) {
  Screen s;
  s.Start();
  // Fatal on failure, because the loop below looks up every button up to kLevels.
  ASSERT_EQ(s.Manager().parentFirst->transform().ChildCount(), kLevels);
  EXPECT_EQ(s.LookOf(1), (Look{true, false, true, true, 0, false}));
  EXPECT_EQ(s.LookOf(2), (Look{false, true, false, false, 0, true}));
  for (int n = 3; n <= kLevels; ++n) EXPECT_EQ(s.LookOf(n), kLocked) << n;
  EXPECT_FLOAT_EQ(s.Scroll(), 0.f);
  EXPECT_TRUE(s.world->log().Contains("Values of bool True  >>>>>>>>>>>>>  True"));   // level 2
  EXPECT_TRUE(s.world->log().Contains("Values of bool False  >>>>>>>>>>>>>  True"));  // level 1
}

TEST(LevelSelection, StarsShowOnEveryLevelThatEarnedThem) {
  Screen s;
  // Level 5 is the highest open level and so takes the current mark; level 6 is the lowest locked
  // one and so offers the ad.
  const LevelData stored = Progress(5, {3, 3, 3, 1, 2});
  s.Start("Free", &stored);
  EXPECT_EQ(s.LookOf(3), (Look{true, false, true, false, 3, false}));
  EXPECT_EQ(s.LookOf(4), (Look{true, false, true, false, 1, false}));
  EXPECT_EQ(s.LookOf(5), (Look{true, false, true, true, 2, false})) << "the mark and its stars";
  EXPECT_EQ(s.LookOf(6), (Look{false, true, false, false, 0, true}));
  EXPECT_EQ(s.LookOf(7), kLocked);
  EXPECT_FLOAT_EQ(s.Scroll(), 0.f) << "levels 1 to 5 fit from the left end";
  EXPECT_TRUE(s.WholeInView(1));
  EXPECT_TRUE(s.WholeInView(5));
}

TEST(LevelSelection, WatchAdGoesToTheLowestLockedLevelOnly) {
  struct Case {
    std::vector<int> unlocked;
    int watchAdOn;  // 0: none
    int current;
  };
  // In the first case entries 0, 1 and 4 are true: the lowest false entry is 2, so level 3 offers
  // the ad, and the highest true one is 4, so level 5 is current. With every level open there is
  // none left to unlock.
  const Case cases[] = {
      {{1, 2, 5}, 3, 5},  // not contiguous: the first gap, the mark on the highest
      {[] { std::vector<int> all; for (int n = 1; n <= kLevels; ++n) all.push_back(n); return all; }(), 0, kLevels},
  };
  for (const auto& c : cases) {
    Screen s;
    LevelData stored = Progress(0);
    auto levels = stored.getLevels();
    for (int n : c.unlocked) levels[std::size_t(n - 1)] = true;
    stored.setLevels(levels);
    s.Start("Free", &stored);
    for (int n = 1; n <= kLevels; ++n) {
      EXPECT_EQ(s.LookOf(n).watchAd, n == c.watchAdOn) << n;
      EXPECT_EQ(s.LookOf(n).current, n == c.current) << n;
    }
    EXPECT_TRUE(s.WholeInView(c.current)) << "the current level shows whole on opening";
    if (c.current == kLevels) {
      EXPECT_FLOAT_EQ(s.Scroll(), 1.f) << "the last level at the right end";
    }
  }
}

TEST(LevelSelection, PlayStoresTheChoiceAndLoadsByMode) {
  struct Case {
    const char* mode;
    int level;
    const char* scene;  // null: none
  };
  // An empty mode plays as "Free". The mode is case-sensitive: "free" matches no mode, so the
  // press still stores the level but loads nothing and the screen stays.
  const Case cases[] = {
      {"Free", 1, "Shop"},     {"Free", 2, "Shop"},        {"Free", 3, "Loading"},     {"Free", 4, "Loading"},
      {"Free", 5, "Shop"},     {"Free", 7, "Loading"},     {"Free", 12, "Loading"},    {"Free", 13, "Shop"},
      {"Free", 14, "Shop"},    {"helicopter", 2, "Loading"}, {"helicopter", 5, "Loading"},
      {"", 2, "Shop"},         {"free", 3, nullptr},
  };
  const LevelData all = Progress(kLevels);
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.mode) + " " + std::to_string(c.level));
    Screen s;
    s.Start(c.mode, &all);
    s.Press(*s.Level(c.level).btn);
    EXPECT_EQ(px::PlayerPrefs::GetInt("CurrentLevel"), c.level);
    EXPECT_EQ(px::PlayerPrefs::GetInt("Complete"), c.level);
    // Has to be checked before the step below, which carries out the load and so ends the pending
    // state.
    EXPECT_EQ(px::SceneManager::LoadPending(), c.scene != nullptr);
    s.world->Step();
    EXPECT_EQ(px::SceneManager::ActiveSceneName(), c.scene ? c.scene : "LevelSelection");
    // No mode chosen yet: the simple levels the screen shows are what it plays, from then on.
    EXPECT_EQ(px::PlayerPrefs::GetString("Modeselection"), *c.mode ? c.mode : "Free");
  }
  // Which levels pass through the shop is the records' to say: a level added with "shopFirst"
  // goes there, one without goes straight on.
  for (int n : {15, 16}) {
    Screen s;
    s.Start("Free", &all);
    // The object's name is all that differs between the two rounds, so it is the name that gives
    // Play() its level number.
    auto* button = px::GameObject::Create(std::to_string(n))->AddComponent<Levels>();
    // Its label, lock and button references are not filled in here, so the component must not run
    // its usual start during the step.
    button->SetEnabled(false);  // a bare press action: no set-up
    button->shopLevels = {15};
    button->Play();
    s.world->Step();
    EXPECT_EQ(px::SceneManager::ActiveSceneName(), n == 15 ? "Shop" : "Loading") << n;
  }
}

TEST(LevelSelection, BackKeyLeadsToTheMainMenu) {
  Screen s;
  s.Start();
  px::Input::SetKey(px::Key::Escape, px::InputSource::Keyboard, true);
  // Two steps leave room for the key to be noticed and then for the scene to change.
  s.world->Step(2);
  px::Input::SetKey(px::Key::Escape, px::InputSource::Keyboard, false);
  EXPECT_EQ(px::SceneManager::ActiveSceneName(), "MainMenu");
}

TEST(LevelSelection, EachModeHasItsOwnList) {
  Screen s;
  s.Start("helicopter");
  EXPECT_EQ(s.Manager().parentFirst->transform().ChildCount(), 5);
  EXPECT_EQ(s.Manager().currentLevel, 5);
  EXPECT_EQ(s.LookOf(5), (Look{true, false, true, true, 0, false}));
  EXPECT_FLOAT_EQ(s.Scroll(), 0.f) << "five levels fit the view";
  // Start() wrote no such file here, so finding one would mean that the screen had created it.
  EXPECT_FALSE(std::ifstream(s.dir.File("dayMode.dat")).good()) << "the simple mode's file is not touched";
}

TEST(LevelSelection, ThePlayerPressesButtons) {
  Screen s;
  s.Start("Free");
  EXPECT_FALSE(px::ui::Click(*s.Level(2).btn)) << "a locked level cannot be pressed";
  EXPECT_FALSE(px::SceneManager::LoadPending());
  ASSERT_TRUE(px::ui::Click(*s.Level(1).btn));
  s.world->Step();
  EXPECT_EQ(px::SceneManager::ActiveSceneName(), "Shop");
  EXPECT_EQ(px::PlayerPrefs::GetInt("CurrentLevel"), 1);
}

TEST(LevelSelection, BackGoesToTheMainMenu) {
  Screen s;
  s.Start();
  auto* back = px::GameObject::Find("Back");
  ASSERT_NE(back, nullptr);
  ASSERT_TRUE(px::ui::Click(*back->GetComponent<px::Button>()));
  s.world->Step();
  EXPECT_EQ(px::SceneManager::ActiveSceneName(), "MainMenu");
}

TEST(LevelSelection, WatchingAnAdCompletesTheCurrentLevel) {
  struct Case {
    const char* name;
    bool video;
    bool interstitial;
    int videos;         // shown by the one press
    int interstitials;
  };
  const Case cases[] = {
      {"rewarded video", true, true, 1, 0},
      {"rewarded interstitial", false, true, 0, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Screen s;
    const LevelData stored = Progress(3);
    s.Start("Free", &stored);
    // Set after Start() and before the click, so availability is decided at the moment of the
    // press. With both kinds on offer, only the video is shown.
    s.ads->video = c.video;
    s.ads->interstitial = c.interstitial;
    px::Button& watch = *s.WatchAd(4).btnWatchVideo;

    ASSERT_TRUE(px::ui::Click(watch));  // one ad does it
    EXPECT_EQ(s.ads->videosShown, c.videos);
    EXPECT_EQ(s.ads->interstitialsShown, c.interstitials);
    // Entry 3 is level 4, already open before the scene reloads. The reload leaves `watch`
    // referring to a button of the old scene, so the checks after the step look the buttons up
    // again.
    EXPECT_EQ(s.Manager().Levels[3], true);
    EXPECT_TRUE(px::SceneManager::LoadPending());
    s.world->Step(2);
    EXPECT_EQ(px::SceneManager::ActiveSceneName(), "LevelSelection");
    EXPECT_EQ(s.LookOf(3), (Look{true, false, true, false, 3, false})) << "level 3 earned 3 stars";
    EXPECT_EQ(s.LookOf(4), (Look{true, false, true, true, 0, false})) << "level 4 is unlocked and current";
    EXPECT_TRUE(s.LookOf(5).watchAd);
  }
}

TEST(LevelSelection, WatchAdWithoutAnyAdDoesNothing) {
  Screen s;
  s.Start();
  px::Button& watch = *s.WatchAd(2).btnWatchVideo;
  // Pressed repeatedly because a listener added by each failed try would pile up; the count at the
  // end would then exceed two.
  for (int i = 0; i < 3; ++i) s.Press(watch);
  EXPECT_FALSE(px::SceneManager::LoadPending());
  EXPECT_EQ(s.ads->videosShown + s.ads->interstitialsShown, 0);
  EXPECT_EQ(s.Manager().Levels[1], false);
  EXPECT_EQ(watch.onClick.ListenerCount(), 2u) << "nothing armed: the press and its analytics event only";
}

}  // namespace

namespace {
// Past the last control that way (the watch-ad button on the lowest locked level), the arrow
// keys scroll on through the locked levels, and back.
TEST(LevelSelection, KeysScrollOnPastTheLastOpenLevel) {
  Screen s;
  const LevelData stored = Progress(3);
  s.Start("Free", &stored);
  FocusScope* keys = FocusScope::Top();
  ASSERT_NE(keys, nullptr);
  keys->Focus(s.WatchAd(4).btnWatchVideo.Get());
  // Each press includes a release and a step for both, so the next one counts as a new press and
  // not as a key held down.
  auto press = [&](const char* button) {
    px::Input::SetButton(button, px::InputSource::Keyboard, true);
    s.world->Step();
    px::Input::SetButton(button, px::InputSource::Keyboard, false);
    s.world->Step();
  };
  const float start = s.Scroll();
  for (int i = 0; i < 12; ++i) press("UiRight");
  EXPECT_FLOAT_EQ(s.Scroll(), 1.f) << "on to the right end";
  EXPECT_TRUE(s.WholeInView(kLevels));
  EXPECT_EQ(keys->Focused(), s.WatchAd(4).btnWatchVideo.Get()) << "the focus stays where it can be pressed";
  for (int i = 0; i < 12; ++i) press("UiLeft");
  // Compared with the starting position and not with zero, since opening the screen or moving the
  // focus may already have scrolled the list.
  EXPECT_LE(s.Scroll(), start);
}
}  // namespace

namespace {
// The mouse wheel over the list scrolls it sideways: down shows the levels further on.
TEST(LevelSelection, TheWheelScrollsTheListSideways) {
  Screen s;
  const LevelData stored = Progress(1);
  s.Start("Free", &stored);
  ASSERT_FLOAT_EQ(s.Scroll(), 0.f);
  // The pointer has to be over the list for the wheel to scroll it.
  px::Input::SetMousePosition(px::ui::ScreenPoint(*s.Manager().scrollRect->GetComponent<px::RectTransform>()));
  px::Input::AddMouseScroll({0.f, -2.f});
  s.world->Step();
  const float on = s.Scroll();
  EXPECT_GT(on, 0.f);
  // Half the first amount and the opposite way, so the list should move back from where it was.
  px::Input::AddMouseScroll({0.f, 1.f});
  s.world->Step();
  EXPECT_LT(s.Scroll(), on);
}
}  // namespace
