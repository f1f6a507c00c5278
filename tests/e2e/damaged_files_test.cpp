// The real program started on damaged saved files: it starts, keeps what the damage did not touch,
// keeps a copy of what it could not use, and says so.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <string>

#include "play_helpers.h"
#include "px/files.h"
#include "px/state/nrbf.h"

namespace px::test::e2e {
namespace {

// Each case starts from a good pair of saved files, damages one file or adds a broken one, runs
// the game once, then reads back from disk what it left there.
TEST(DamagedFiles, EachLeavesTheGameStartingAndTheRestKept) {
  const std::string goodPrefs = R"({"int":{"TotalScore":6000,"Policy":2},"string":{"Modeselection":"Free"}})";
  // Fourteen levels with the first three open, so 3 open levels afterwards means the progress
  // survived and 1 means it was begun anew.
  std::vector<bool> three(14, false);
  three[0] = three[1] = three[2] = true;
  const LevelData played(std::vector<int>{3, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 0, three, false);
  const std::string goodProgress = nrbf::WriteLevelData(played);
  // Differs from the good progress in the flag alone: the file is readable and has three levels
  // open, yet one is expected after the start.
  LevelData flagged = played;
  flagged.setIsGameStartedFirstTime(true);
  struct Case {
    const char* what;
    const char* file;  // the damaged one
    std::string bytes;
    int coins;          // what the game holds after the start
    int levelsOpen;     // levels unlocked
    // Null skips both checks on the copy.
    const char* copy;   // the copy kept beside it, if any
  };
  // The bytes that are not text are given with their length, 10, because a plain literal would end
  // at the first zero byte. 1e400 is beyond the range of a double, and the coins beside it must
  // still come through as 6000.
  const Case cases[] = {
      {"prefs.json torn", "prefs.json", R"({"int":{"TotalScore":)", 0, 3, "prefs.json.corrupt"},
      {"prefs.json nested 100,000 deep", "prefs.json", R"({"int":{"a":)" + std::string(100000, '['), 0, 3,
       "prefs.json.corrupt"},
      {"prefs.json not text", "prefs.json", std::string("\x89PNG\r\n\x1a\n\0\0", 10), 0, 3, "prefs.json.corrupt"},
      {"a number too large", "prefs.json",
       R"({"int":{"TotalScore":6000,"Policy":2,"Complete":1e400},"float":{"Music":-1e400},"string":{"Modeselection":"Free"}})",
       6000, 3, "prefs.json.dropped"},
      {"progress cut short", "dayMode.dat", goodProgress.substr(0, 60), 6000, 1, "dayMode.dat.corrupt"},
      {"progress empty", "dayMode.dat", "", 6000, 1, "dayMode.dat.corrupt"},
      {"progress asks to start over", "dayMode.dat", nrbf::WriteLevelData(flagged), 6000, 1, "dayMode.dat.reset"},
      {"progress of fewer levels", "dayMode.dat",
       nrbf::WriteLevelData(LevelData({3, 3}, 0, {true, true, true}, false)), 6000, 3, nullptr},
      {"unfinished save damaged", "save.journal", "paddock save journal 1\nfile prefs.json 99\n{", 6000, 3,
       "save.journal.corrupt"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    std::ofstream(dir.File("prefs.json"), std::ios::binary) << goodPrefs;
    std::ofstream(dir.File("dayMode.dat"), std::ios::binary) << goodProgress;
    // Written last, so it replaces the good file of the same name; save.journal has none and joins
    // the two good files. Each stream is a temporary, closed by the end of its statement, so the
    // bytes are on disk before the game starts.
    std::ofstream(dir.File(c.file), std::ios::binary) << c.bytes;
    const Outcome run =
        Shell(Game() + " --headless --frames 30 --scene LevelSelection --data-dir '" + dir.Path() + "'");
    EXPECT_EQ(run.status, 0) << c.what << ": " << run.Tail();
    if (c.copy) {
      EXPECT_EQ(files::Read(dir.File(c.copy)).value_or("<none>"), c.bytes) << c.what;
      EXPECT_NE(run.output.find(c.copy), std::string::npos) << c.what << ": the terminal names the copy";
    }
    // With exceptions off, unreadable text gives a discarded value instead of throwing.
    const auto prefs = nlohmann::json::parse(files::Read(dir.File("prefs.json")).value_or("{}"), nullptr, false);
    // A missing or unreadable file, or one without "int", gives -1, which no case expects; 0 coins
    // therefore needs a usable file.
    EXPECT_EQ(prefs.is_object() && prefs.contains("int") ? prefs["int"].value("TotalScore", 0) : -1, c.coins) << c.what;
    LevelData progress;
    ASSERT_TRUE(nrbf::ReadLevelData(files::Read(dir.File("dayMode.dat")).value_or(""), progress)) << c.what;
    EXPECT_EQ(std::count(progress.getLevels().begin(), progress.getLevels().end(), true), c.levelsOpen) << c.what;
  }
}

}  // namespace
}  // namespace px::test::e2e
