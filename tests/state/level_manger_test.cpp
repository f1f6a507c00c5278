// The progress manager: creation on a first start and on an existing file, the recording
// operations, reset, one file per level list, and what happens to a file it cannot read.
#include "px/state/level_manger.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "px/files.h"
#include "px/prefs.h"
#include "px/save_status.h"
#include "px/scene.h"
#include "px/state/global_value.h"
#include "px/state/nrbf.h"
#include "px/test/test_world.h"

namespace {

using Kind = LevelManger::LevelSceneType;

// Binary mode keeps the bytes exactly as stored, so files can be compared byte for byte. A file
// that cannot be opened gives an empty string, not an error.
std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The stream is a temporary that closes at the end of the statement, so the bytes are in the file
// before a manager started next can read it. An existing file is truncated first.
void WriteBytes(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

// A function that returns a value cannot use ASSERT, so a refused file is reported with the
// reader's message and the record is still returned; the caller's own comparison then goes on.
LevelData ReadProgress(const std::string& path) {
  LevelData data;
  nrbf::ReadError error;
  EXPECT_TRUE(nrbf::ReadLevelData(ReadBytes(path), data, &error)) << path << ": " << error.Message();
  return data;
}

// The progress a manager should create: no stars, high score 0, only the first level unlocked and
// the rebuild flag off. `levels` must be at least 1, because entry 0 is written without a check.
LevelData Fresh(int levels) {
  std::vector<bool> unlocked(std::size_t(levels), false);
  unlocked[0] = true;
  return LevelData(std::vector<int>(std::size_t(levels), 0), 0, unlocked, false);
}

// A selection scene reduced to its manager: on an object under a screen root (as in the real
// scene, so it goes with its scene), using list `lvlArg` of two lists.
struct Selection {
  // Declared before the world because the world is built from its path, and because members are
  // destroyed in reverse order: the directory outlasts the engine that keeps its files there.
  px::test::TempDir dir;
  std::unique_ptr<px::test::TestWorld> world = std::make_unique<px::test::TestWorld>(dir.Path());
  // Index into the two lists that Start sets up: 0 is the night list with 8 levels, 1 the day list
  // with `levels` levels.
  int lvlArg = 1;
  int levels = 5;
  bool rootObject = true;  // as the selection scene has it: kept across scenes

  std::string File(std::string_view base = "dayMode") const { return dir.File(std::string(base) + ".dat"); }

  LevelManger& Start() {
    // The builder captures `this` and runs again when the scene "Test" is loaded again. It reads
    // the fields at that moment, so a test can change `lvlArg` between loads and get a different
    // manager. For the same reason a Selection must stay where it is while its world lives.
    world->Build([this] {
      px::GameObject* screen = px::GameObject::Create("Screen");
      // A null parent makes the holder a root object, which can be kept across scenes; otherwise
      // it hangs under the screen and shares the screen's lifetime.
      px::GameObject* holder = px::GameObject::Create("Manager", rootObject ? nullptr : &screen->transform());
      auto* m = holder->AddComponent<LevelManger>();
      // The lists and the index are assigned after AddComponent has returned, so whatever the
      // manager works out from them has to happen later than that.
      m->levelsTypes = {{Kind::nightMode, 8}, {Kind::dayMode, levels}};
      m->lvlArg = lvlArg;
    });
    EXPECT_NE(LevelManger::ins, nullptr);
    return *LevelManger::ins;
  }
};

TEST(LevelProgress, FirstStartCreatesFreshProgress) {
  Selection s;
  px::PlayerPrefs::SetInt("ModeType", 7);  // overwritten
  LevelManger& m = s.Start();
  EXPECT_EQ(ReadProgress(s.File()), Fresh(5));
  EXPECT_EQ(m.currentLevel, 1);
  EXPECT_EQ(m.TotalLevels, 5);
  EXPECT_EQ(m.Stars, std::vector<int>(5, 0));
  EXPECT_EQ(m.Levels, Fresh(5).getLevels());
  EXPECT_FALSE(m.IsGameStartedFirstTime);
  ASSERT_TRUE(m.data.has_value());
  EXPECT_EQ(*m.data, Fresh(5));
  // "ModeType" receives the index of the list in use, 1 for the second list, in place of the 7
  // stored above.
  EXPECT_EQ(px::PlayerPrefs::GetInt("ModeType"), 1);
  EXPECT_TRUE(s.world->log().Contains("dayMode"));  // the base name goes to the log
  EXPECT_FALSE(std::filesystem::exists(s.File("nightMode")));
}

// A file shorter than the list (a level added since, another list's file copied over) gets the
// missing levels, locked and without stars, so that wins past its end are recorded; a longer one
// keeps its entries.
TEST(LevelProgress, ExistingFileIsTakenAsStored) {
  struct Case {
    LevelData stored;
    int currentLevel;
    std::vector<int> stars;
    std::vector<bool> levels;
  };
  const Case cases[] = {
      {LevelData({3, 3, 0, 0, 0}, 0, {true, true, true, false, false}, false), 3, {3, 3, 0, 0, 0},
       {true, true, true, false, false}},
      {LevelData({3, 0, 0, 0, 0}, 0, {true, false, false, true, false}, false), 4, {3, 0, 0, 0, 0},
       {true, false, false, true, false}},  // not contiguous
      {LevelData({3, 3}, 0, {true, true}, false), 2, {3, 3, 0, 0, 0}, {true, true, false, false, false}},
      {LevelData({3}, 0, {true, true, true}, false), 3, {3, 0, 0, 0, 0}, {true, true, true, false, false}},
      {LevelData({}, 0, {}, false), 0, {0, 0, 0, 0, 0}, {false, false, false, false, false}},  // nothing unlocked: stays 0
      {LevelData({0, 0, 0, 0, 0}, 0, {false, false, false, false, true}, false), 5, {0, 0, 0, 0, 0},
       {false, false, false, false, true}},
      {LevelData({3, 3, 3, 3, 3, 3, 0}, 0, std::vector<bool>(7, true), false), 7, {3, 3, 3, 3, 3, 3, 0},
       std::vector<bool>(7, true)},  // more than the list: kept
  };
  for (const auto& c : cases) {
    Selection s;
    const std::string bytes = nrbf::WriteLevelData(c.stored, "Some.Other.Module, Version=2.0.0.0");
    WriteBytes(s.File(), bytes);
    LevelManger& m = s.Start();
    EXPECT_EQ(m.currentLevel, c.currentLevel);
    EXPECT_EQ(m.Stars, c.stars);
    EXPECT_EQ(m.Levels, c.levels);
    EXPECT_EQ(ReadBytes(s.File()), bytes) << "loading alone never rewrites the file";
    EXPECT_EQ(s.world->log().Contains("the new levels are added"), c.stored.getLevels().size() < 5);
  }
}

TEST(LevelProgress, AWinPastTheEndOfAShortFileIsRecorded) {
  Selection s;
  WriteBytes(s.File(), nrbf::WriteLevelData(LevelData({3, 3}, 0, {true, true, true}, false)));
  LevelManger& m = s.Start();
  m.RecordWonLevel(3, 3);  // level 3 won: its stars and level 4 lie past the file's end
  EXPECT_EQ(ReadProgress(s.File()), LevelData({3, 3, 3, 0, 0}, 0, {true, true, true, true, false}, false));
}

// The flag that asks for fresh progress rebuilds it; when the file shows play (a flipped bit, not
// a reset), the player's progress is kept in a copy first and the player is told.
TEST(LevelProgress, RebuildFlagMakesFreshProgress) {
  {
    Selection s;
    const LevelData played({3, 3, 3, 3, 3}, 0, std::vector<bool>(5, true), true);
    WriteBytes(s.File(), nrbf::WriteLevelData(played));
    LevelManger& m = s.Start();
    EXPECT_EQ(m.currentLevel, 1);
    EXPECT_EQ(ReadProgress(s.File()), Fresh(5));
    EXPECT_EQ(ReadProgress(s.File() + ".reset"), played);
    EXPECT_TRUE(s.world->log().Contains("kept as"));
    const auto told = px::SaveStatus::TakeKeptAside();
    ASSERT_EQ(told.size(), 1u);
    EXPECT_NE(told[0].find("dayMode.dat.reset"), std::string::npos) << told[0];
  }
  // As Reset leaves it: nothing to keep.
  Selection s;
  WriteBytes(s.File(), nrbf::WriteLevelData(LevelData({0, 0, 0, 0, 0}, 0, {true, false, false, false, false}, true)));
  s.Start();
  EXPECT_EQ(ReadProgress(s.File()), Fresh(5));
  EXPECT_FALSE(std::filesystem::exists(s.File() + ".reset"));
  EXPECT_TRUE(px::SaveStatus::TakeKeptAside().empty());
}

TEST(LevelProgress, UnreadableFileIsKeptAsideBeforeFreshProgress) {
  Selection s;
  const std::string damaged = nrbf::WriteLevelData(Fresh(5)).substr(0, 100);
  WriteBytes(s.File(), damaged);
  WriteBytes(s.File() + ".corrupt", "an older one");
  LevelManger& m = s.Start();
  EXPECT_EQ(m.currentLevel, 1);
  EXPECT_EQ(ReadProgress(s.File()), Fresh(5));
  EXPECT_EQ(ReadBytes(s.File() + ".corrupt"), "an older one");
  EXPECT_EQ(ReadBytes(s.File() + ".corrupt.1"), damaged);
  bool logged = false;
  for (const auto& line : s.world->log().Lines())
    if (line.level == px::LogLevel::Error && line.text.find("kept as") != std::string::npos &&
        line.text.find("truncated") != std::string::npos)
      logged = true;
  EXPECT_TRUE(logged) << "the error says what was wrong and where the file went";
  const auto told = px::SaveStatus::TakeKeptAside();
  ASSERT_EQ(told.size(), 1u);
  EXPECT_EQ(told[0], "Your level progress could not be read, so it starts again from level 1. A copy was kept as "
                     "dayMode.dat.corrupt.1.");
}

TEST(LevelProgress, SaveReplacesTheFileWhole) {
  Selection s;
  LevelManger& m = s.Start();
  m.Stars = {1, 2, 3, 0, 0};
  m.Levels = {true, true, true, true, false};
  m.Save();
  EXPECT_EQ(ReadProgress(s.File()), LevelData({1, 2, 3, 0, 0}, 0, {true, true, true, true, false}, false));
  for (const auto& entry : std::filesystem::directory_iterator(s.dir.Path()))
    EXPECT_TRUE(entry.path().filename() == "dayMode.dat" || entry.path().filename() == "prefs.json")
        << entry.path() << ": no temporary file or unfinished save is left behind";

  // A data directory that cannot take the file: the old progress stays, the game goes on.
  std::filesystem::permissions(s.dir.Path(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  const bool writable = std::ofstream(s.dir.File("probe")).good();  // root ignores permissions
  m.Stars = {3, 3, 3, 3, 3};
  m.Save();
  std::filesystem::permissions(s.dir.Path(), std::filesystem::perms::owner_all);
  if (!writable) {
    EXPECT_EQ(ReadProgress(s.File()).getStars(), (std::vector<int>{1, 2, 3, 0, 0}));
    EXPECT_TRUE(s.world->log().Contains("progress not saved"));
  }
}

// Which entries each recording operation changes, by "Complete" and the current level.
TEST(LevelProgress, RecordingOperations) {
  enum class Op { WithoutSceneChange, LevelCompleted, Completed };
  struct Case {
    const char* name;
    Op op;
    int unlockedUpTo;  // levels 1..n unlocked in the stored file: currentLevel = n
    int complete;      // "Complete"
    std::vector<bool> levels;
    std::vector<int> stars;
    bool reloads;
  };
  const Case cases[] = {
      {"next level from level 2", Op::WithoutSceneChange, 2, 3, {1, 1, 1, 0, 0}, {0, 3, 0, 0, 0}, false},
      {"replaying level 1", Op::WithoutSceneChange, 3, 2, {1, 1, 1, 0, 0}, {3, 0, 0, 0, 0}, false},
      {"replay, all unlocked", Op::WithoutSceneChange, 5, 3, {1, 1, 1, 1, 1}, {0, 3, 0, 0, 0}, false},
      {"the last level won", Op::WithoutSceneChange, 5, 6, {1, 1, 1, 1, 1}, {0, 0, 0, 0, 3}, false},
      {"Complete outside", Op::WithoutSceneChange, 2, 1, {1, 1, 0, 0, 0}, {0, 0, 0, 0, 0}, false},
      {"button on level 2", Op::LevelCompleted, 2, 2, {1, 1, 1, 0, 0}, {0, 3, 0, 0, 0}, true},
      {"button, last unlocked", Op::LevelCompleted, 5, 2, {1, 1, 1, 1, 1}, {0, 0, 0, 0, 0}, true},
      {"button, Complete missing", Op::LevelCompleted, 2, 0, {1, 1, 0, 0, 0}, {0, 0, 0, 0, 0}, true},
      {"ad unlock at level 3", Op::Completed, 3, 0, {1, 1, 1, 1, 0}, {0, 0, 3, 0, 0}, true},
      {"ad unlock, last unlocked", Op::Completed, 5, 0, {1, 1, 1, 1, 1}, {0, 0, 0, 0, 0}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Selection s;
    std::vector<bool> unlocked(5, false);
    for (int i = 0; i < c.unlockedUpTo; ++i) unlocked[std::size_t(i)] = true;
    WriteBytes(s.File(), nrbf::WriteLevelData(LevelData(std::vector<int>(5, 0), 0, unlocked, false)));
    const std::string before = ReadBytes(s.File());
    LevelManger& m = s.Start();
    ASSERT_EQ(m.currentLevel, c.unlockedUpTo);
    px::PlayerPrefs::SetInt("Complete", c.complete);
    switch (c.op) {
      case Op::WithoutSceneChange: m.LevelCompleteWithoutSceneChange(3); break;
      case Op::LevelCompleted: m.LevelCompleted(3); break;
      case Op::Completed: m.Completed(3); break;
    }
    EXPECT_EQ(m.Levels, c.levels);
    EXPECT_EQ(m.Stars, c.stars);
    EXPECT_EQ(m.currentLevel, c.unlockedUpTo) << "recording never moves the current level";
    const LevelData stored = ReadProgress(s.File());
    EXPECT_EQ(stored.getLevels(), c.levels);
    EXPECT_EQ(stored.getStars(), c.stars);
    if (c.levels == unlocked && c.stars == std::vector<int>(5, 0)) {
      EXPECT_EQ(ReadBytes(s.File()), before) << "nothing recorded: file untouched";
    }
    EXPECT_EQ(px::SceneManager::LoadPending(), c.reloads);
  }
}

TEST(LevelProgress, CompletionReloadsTheScreenWithTheNewProgress) {
  Selection s;
  LevelManger& first = s.Start();
  // On fresh progress the current level is 1, so this unlocks level 2 and gives level 1 its three
  // stars.
  first.Completed(3);
  s.world->Step();  // the reload happens at the end of the frame
  ASSERT_NE(LevelManger::ins, nullptr);
  LevelManger& next = *LevelManger::ins;  // made by the reloaded scene
  // The new manager works this out from the file, where levels 1 and 2 are now unlocked; the
  // earlier manager's own value was still 1.
  EXPECT_EQ(next.currentLevel, 2);
  EXPECT_EQ(next.Stars, (std::vector<int>{3, 0, 0, 0, 0}));
  EXPECT_EQ(px::SceneManager::ActiveSceneName(), "Test");
}

TEST(LevelProgress, ResetWipesAndTheNextStartRebuilds) {
  Selection s;
  WriteBytes(s.File(), nrbf::WriteLevelData(LevelData({3, 3, 3, 0, 0}, 0, {true, true, true, true, false}, false)));
  px::PlayerPrefs::SetInt("Complete", 4);
  LevelManger& m = s.Start();
  m.Reset();
  EXPECT_EQ(ReadProgress(s.File() + ".reset").getStars(), (std::vector<int>{3, 3, 3, 0, 0})) << "kept before the wipe";
  EXPECT_EQ(m.currentLevel, 1);
  EXPECT_EQ(ReadProgress(s.File()), LevelData({0, 0, 0, 0, 0}, 0, {true, false, false, false, false}, true));
  EXPECT_EQ(px::PlayerPrefs::GetInt("Complete"), 4) << "preferences are left alone";
  EXPECT_TRUE(px::SceneManager::LoadPending());
  s.world->Step();
  EXPECT_EQ(LevelManger::ins->currentLevel, 1);
  EXPECT_EQ(ReadProgress(s.File()), Fresh(5)) << "rebuilt with the flag cleared";
}

TEST(LevelProgress, EachLevelListKeepsItsOwnFile) {
  Selection s;
  // Recording something in the day list first makes its file differ from a fresh one, so the last
  // check can tell that the night list left it alone.
  s.Start().Completed(3);
  s.world->Step();
  s.lvlArg = 0;  // the scene built next uses the night list
  px::SceneManager::LoadScene("Test");
  s.world->Step();
  ASSERT_NE(LevelManger::ins, nullptr);
  EXPECT_EQ(LevelManger::ins->TotalLevels, 8);
  EXPECT_EQ(px::PlayerPrefs::GetInt("ModeType"), 0);
  EXPECT_EQ(ReadProgress(s.File("nightMode")), Fresh(8));
  EXPECT_EQ(ReadProgress(s.File("dayMode")).getStars(), (std::vector<int>{3, 0, 0, 0, 0}));
}

TEST(LevelProgress, RegisteredManagerOutlivesItsScene) {
  Selection s;
  s.Start();
  // The scene is empty, so a manager found after the switch can only be the one carried over from
  // the selection screen.
  s.world->AddScene("MainScene", [] {});
  px::SceneManager::LoadScene("MainScene");
  s.world->Step();
  ASSERT_NE(LevelManger::ins, nullptr) << "the level play still finds the progress";
  // The level play finishing level 1 and going on to level 2.
  px::PlayerPrefs::SetInt("Complete", 2);
  // With "Complete" at 2 this unlocks level 2 and gives the stars to level 1, written to the list
  // the kept manager was started with.
  LevelManger::ins->LevelCompleteWithoutSceneChange(3);
  EXPECT_EQ(ReadProgress(s.File()), LevelData({3, 0, 0, 0, 0}, 0, {true, true, false, false, false}, false));
  EXPECT_EQ(LevelManger::ins->TotalLevels, 5);
  // Back on the selection screen a new manager takes over and sees the recorded level.
  px::SceneManager::LoadScene("Test");
  s.world->Step();
  // Recording does not move a manager's current level, so the kept one would still say 1; the 2
  // shows that a new manager has read the file.
  EXPECT_EQ(LevelManger::ins->currentLevel, 2);
}

TEST(LevelProgress, NoManagerIsRegisteredOnceItsEngineIsGone) {
  {
    // The inner scope destroys the world before the check. `ins` is static, so a pointer left in
    // it would dangle into whichever test runs next.
    Selection s;
    s.Start();
  }
  EXPECT_EQ(LevelManger::ins, nullptr);
}

// A manager kept from an earlier selection screen gives way to the next screen's, which works
// out the current level again (as the ad unlock needs); two on one screen: the first stays.
TEST(LevelProgress, TheNextSelectionScreensManagerTakesOverAndTwoOnOneScreenKeepTheFirst) {
  Selection s;
  LevelManger& first = s.Start();
  first.Completed(3);  // reloads the selection screen
  s.world->Step();
  ASSERT_NE(LevelManger::ins, nullptr);
  EXPECT_NE(LevelManger::ins, &first);
  EXPECT_EQ(LevelManger::ins->currentLevel, 2);
  EXPECT_EQ(px::FindObjectsOfType<LevelManger>().size(), 1u) << "the earlier one is gone";

  // Both managers sit on root objects of one scene, created in the order A, B, so neither counts
  // as left over from an earlier screen.
  s.world->AddScene("Two", [] {
    for (const char* name : {"A", "B"}) {
      auto* m = px::GameObject::Create(name)->AddComponent<LevelManger>();
      m->levelsTypes = {{Kind::dayMode, 5}};
    }
  });
  px::SceneManager::LoadScene("Two");
  // The load happens at the end of the first frame; the second runs the new scene for a frame
  // before the managers are counted.
  s.world->Step(2);
  ASSERT_NE(LevelManger::ins, nullptr);
  EXPECT_EQ(LevelManger::ins->gameObject().Name(), "A");
  EXPECT_EQ(px::FindObjectsOfType<LevelManger>().size(), 1u);
}

// A manager that the scene puts on a child object cannot be kept: it goes with its screen.
TEST(LevelProgress, AManagerOnAChildObjectGoesWithItsScreen) {
  Selection s;
  // Has to be set before Start, because the builder reads it while creating the holder.
  s.rootObject = false;
  s.Start();
  px::SceneManager::LoadScene("Test");
  s.world->Step();
  EXPECT_TRUE(s.world->log().Contains("not a root object"));
}

TEST(GlobalValues, ReadAndWriteTheirKeys) {
  px::test::TestWorld world;
  struct Case {
    // Getter and setter share one name, as the table below shows; the types of these two members
    // select the overload.
    int (*get)();
    void (*set)(int);
    const char* key;
  };
  const Case cases[] = {
      {GlobalValue::SavedCash, GlobalValue::SavedCash, "TotalCash"},
      {GlobalValue::SavedDiamond, GlobalValue::SavedDiamond, "TotalDiamond"},
      {GlobalValue::TotalScore, GlobalValue::TotalScore, "TotalScore"},
      {GlobalValue::LevelIndex, GlobalValue::LevelIndex, "CurrentLevel"},
      {GlobalValue::VehicleIndex, GlobalValue::VehicleIndex, "PlayerIndex"},
      {GlobalValue::TutorialIndex, GlobalValue::TutorialIndex, "TutorialActive"},
  };
  // Each key gets a different number, and each is checked to be 0 before its turn. A setter that
  // wrote to a later key would therefore be noticed there.
  int value = 11;
  for (const auto& c : cases) {
    EXPECT_EQ(c.get(), 0) << c.key;
    c.set(value);
    EXPECT_EQ(px::PlayerPrefs::GetInt(c.key), value) << c.key;
    // Writing the key directly, with the sign changed, shows that the getter reads the store and
    // not a value remembered by the setter.
    px::PlayerPrefs::SetInt(c.key, -value);
    EXPECT_EQ(c.get(), -value) << c.key;
    ++value;
  }
}

TEST(PreferenceKeys, FreshStoreReadsTheStatedDefaults) {
  px::test::TestWorld world;
  for (auto key : {keys::TotalScore, keys::CurrentLevel, keys::Complete, keys::ModeType, keys::PlayerIndex,
                   keys::FirstVehicle, keys::SecondVehicle, keys::HorseIndex, keys::DogIndex, keys::isgamestart,
                   keys::Controls, keys::TutorialActive, keys::Scene, keys::volum, keys::FirstTime,
                   keys::Firstimemenu, keys::Sound, keys::FirstRun, keys::AdsWatched, keys::AutumnUnlock,
                   keys::WinterUnlock})
    EXPECT_EQ(px::PlayerPrefs::Get(key), 0) << key.name;
  EXPECT_EQ(px::PlayerPrefs::Get(keys::Music), 0.f);
  EXPECT_EQ(px::PlayerPrefs::Get(keys::Modeselection), "");
  EXPECT_EQ(px::PlayerPrefs::Get(keys::Mode), "");
  EXPECT_EQ(px::PlayerPrefs::Get(keys::Policy), 1) << "consent panel shows";
}

}  // namespace
