// A run killed while it saves a won level: the next start shows the whole win (stars, unlock and
// coins) or none of it, no temporary file or unfinished save is left behind, and the level's end
// is in the analytics file already.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>

#include "play_helpers.h"
#include "px/files.h"

namespace px::test::e2e {
namespace {

// What a won level changes, as the next start finds it.
struct Saved {
  std::string progress;  // paddock-save's JSON of the progress file
  int coins = -1;
  friend bool operator==(const Saved&, const Saved&) = default;
};

Saved Read(const TempDir& dir) {
  Saved s;
  s.progress = Shell("'" + std::string(PADDOCK_SAVE) + "' show '" + dir.File("dayMode.dat") + "'").output;
  try {
    s.coins = nlohmann::json::parse(files::Read(dir.File("prefs.json")).value_or("{}"))["int"].value("TotalScore", -1);
  } catch (const std::exception&) {
    s.coins = -2;
  }
  return s;
}

// Temporary files and unfinished saves left in the data directory.
std::string Leftovers(const TempDir& dir) {
  std::string found;
  for (const auto& entry : std::filesystem::directory_iterator(dir.Path())) {
    const std::string name = entry.path().filename().string();
    if (name.ends_with(".tmp") || name.starts_with("save.journal") || name.ends_with(".corrupt")) found += name + " ";
  }
  return found;
}

TEST(KilledWhileSaving, EachCrashPointOfAWonLevelLeavesTheWholeWinOrNone) {
  TempDir reference;
  PrepareLevels(reference);
  const Saved before = Read(reference);
  ASSERT_EQ(before.coins, 5000);
  const Outcome won = Shell(AutoplayLevel(3, reference));
  ASSERT_EQ(won.status, 0) << won.Tail();
  const Saved after = Read(reference);
  ASSERT_NE(after.coins, before.coins);
  ASSERT_NE(after.progress, before.progress);

  int points = 0;
  int finished = 0;  // kills after which the next start found the whole win
  for (int n = 1; n < 100; ++n) {
    TempDir dir;
    PrepareLevels(dir);
    const Outcome run = Shell("PADDOCK_TEST_KILL_AT=outcome:" + std::to_string(n) + " " + AutoplayLevel(3, dir));
    if (run.status == 0) break;  // past the last crash point of the level's save
    ++points;
    EXPECT_EQ(run.status, 128 + 9) << "killed at point " << n << ": " << run.Tail();
    const Outcome next = Shell(Game() + " --headless --frames 5 --scene LevelSelection --data-dir '" + dir.Path() + "'");
    EXPECT_EQ(next.status, 0) << next.Tail();
    const Saved found = Read(dir);
    EXPECT_TRUE(found == before || found == after)
        << "killed at point " << n << ": " << found.coins << " coins, progress " << found.progress;
    finished += found == after;
    // The level's end was reported when it was won, before its save began.
    EXPECT_NE(files::Read(dir.File("analytics.jsonl")).value_or("").find("level_complete_LevelNo2"), std::string::npos)
        << "killed at point " << n;
    EXPECT_EQ(Leftovers(dir), "") << "killed at point " << n;
  }
  // The save has a create, write, flush and rename for the journal and each file, and the
  // journal's removal; a kill before the journal lasts loses the win, one after it keeps it.
  EXPECT_GE(points, 12);
  EXPECT_GT(finished, 0);
  EXPECT_LT(finished, points);
}

}  // namespace
}  // namespace px::test::e2e
