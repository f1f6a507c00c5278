// Flying, end to end: from the level-selection screen the automated player presses a helicopter
// level (or the truck level that hands over to the helicopter), flies through its rings, lands
// on the farm's pad and moves on from the complete screen. The progress file and the coins show
// the win.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "px/files.h"
#include "play_helpers.h"
#include "px/test/test_world.h"

namespace px::test {
namespace {

using e2e::Outcome;
using e2e::Shell;


struct Flight {
  const char* mode;      // "Modeselection"
  const char* listFile;  // the mode's progress file
  int levels;            // in that list
  int level;
};

class Flying : public ::testing::TestWithParam<Flight> {};

TEST_P(Flying, AutomatedPlayerWinsTheLevelFromTheSelectionScreen) {
  const Flight f = GetParam();
  TempDir dir;
  constexpr int kStart = 2000;
  std::ofstream(dir.File("prefs.json")) << R"({"int":{"TotalScore":)" << kStart << R"(},"string":{"Modeselection":")" << f.mode
                                        << R"("}})";
  // Open up to this level, none won yet.
  std::vector<bool> open(std::size_t(f.levels), false);
  for (int i = 0; i < f.level; ++i) open[std::size_t(i)] = true;
  nlohmann::json progress = {{"Stars", std::vector<int>(std::size_t(f.levels), 0)},
                             {"highScore", 0},
                             {"Levels", open},
                             {"IsGameStartedFirstTime", false}};
  const std::string dat = dir.File(f.listFile);
  const Outcome written = Shell("echo '" + progress.dump() + "' | '" + PADDOCK_SAVE + "' write '" + dat + "'");
  ASSERT_EQ(written.status, 0) << written.output;

  const Outcome run = Shell(std::string("'") + PADDOCK_BINARY + "' --headless --autoplay --scene LevelSelection --level " +
                            std::to_string(f.level) + " --seed 3 --data-dir '" + dir.Path() + "'");
  ASSERT_EQ(run.status, 0) << run.output.substr(run.output.size() > 4000 ? run.output.size() - 4000 : 0);
  const std::string last = run.output.substr(run.output.rfind("autoplay: "));
  EXPECT_NE(last.find("level " + std::to_string(f.level) + ": completed"), std::string::npos) << last;

  const auto saved = nlohmann::json::parse(Shell(std::string("'") + PADDOCK_SAVE + "' show '" + dat + "'").output);
  // The progress keeps no record of a list's last level (it has no next to open).
  if (f.level < f.levels) {
    EXPECT_EQ(saved["Stars"][std::size_t(f.level - 1)].get<int>(), 3);
    EXPECT_TRUE(saved["Levels"][std::size_t(f.level)].get<bool>());
  }
  const auto prefs = nlohmann::json::parse(files::Read(dir.File("prefs.json")).value());
  EXPECT_GE(prefs["int"]["TotalScore"].get<int>(), kStart + 900 + 130);
}

INSTANTIATE_TEST_SUITE_P(Levels, Flying,
                         ::testing::Values(Flight{"helicopter", "hillMode.dat", 5, 1}, Flight{"helicopter", "hillMode.dat", 5, 2},
                                           Flight{"helicopter", "hillMode.dat", 5, 3}, Flight{"helicopter", "hillMode.dat", 5, 4},
                                           Flight{"helicopter", "hillMode.dat", 5, 5}, Flight{"Free", "dayMode.dat", 14, 9}),
                         [](const ::testing::TestParamInfo<Flight>& p) {
                           return std::string(p.param.mode[0] == 'h' ? "Helicopter" : "Simple") + std::to_string(p.param.level);
                         });

}  // namespace
}  // namespace px::test
