// Every level built so far, end to end from the level selection (through the shop where the level
// passes it): the automated player wins it with at least a third of the level's clock left.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "px/test/test_world.h"

namespace px::test {
namespace {

// The exit status is dropped, so callers judge a run by its text alone; a shell that cannot be
// started gives an empty string. The appended redirect covers only the last command of a pipeline.
std::string Sh(const std::string& cmd) {
  FILE* p = ::popen((cmd + " 2>&1").c_str(), "r");
  std::string out;
  char buf[512];
  while (p && std::fgets(buf, sizeof buf, p)) out += buf;
  if (p) ::pclose(p);
  return out;
}

// The number is padded to two digits, so level 3 reads /simple/03.json. A file that cannot be read
// leaves empty text, on which the parse throws and fails the test.
int ClockOf(int level) {
  char name[32];
  std::snprintf(name, sizeof name, "/simple/%02d.json", level);
  std::ifstream in(std::string(PADDOCK_LEVELS) + name);
  std::stringstream s;
  s << in.rdbuf();
  return nlohmann::json::parse(s.str())["clock"].get<int>();
}

class Levels : public ::testing::TestWithParam<int> {};

TEST_P(Levels, AutomatedPlayerWinsWithAThirdOfTheClockLeft) {
  const int level = GetParam();
  TempDir dir;
  std::ofstream(dir.File("prefs.json")) << R"({"int":{"TotalScore":5000},"string":{"Modeselection":"Free"}})";
  const std::string progress =
      R"({"Stars":[3,3,3,3,3,3,3,3,3,3,3,3,3,3],"highScore":0,)"
      R"("Levels":[true,true,true,true,true,true,true,true,true,true,true,true,true,true],"IsGameStartedFirstTime":false})";
  // The JSON holds no single quote, so it passes through the shell's quoting whole.
  Sh("echo '" + progress + "' | '" + PADDOCK_SAVE + "' write '" + dir.File("dayMode.dat") + "'");
  const std::string out = Sh(std::string("'") + PADDOCK_BINARY + "' --headless --autoplay --scene LevelSelection --level " +
                              std::to_string(level) + " --seed 3 --data-dir '" + dir.Path() + "'");
  // The last such line counts, as the player may print others before its result.
  const auto at = out.rfind("autoplay: level ");
  ASSERT_NE(at, std::string::npos) << out.substr(out.size() > 3000 ? out.size() - 3000 : 0);
  const std::string last = out.substr(at);
  int n = 0, seconds = 0;
  char result[32] = {};
  // The width 31 leaves room for the terminator in result, and the scan stops at the comma: "level
  // 3: completed, 24 s" gives 3, "completed" and 24.
  ASSERT_EQ(std::sscanf(last.c_str(), "autoplay: level %d: %31[^,], %d s", &n, result, &seconds), 3) << last;
  EXPECT_EQ(n, level);
  EXPECT_STREQ(result, "completed") << last;
  const int clock = ClockOf(level);
  if (clock > 0) {
    // Multiplied out to stay in whole numbers: of a 90 s clock, 60 s passes (180 <= 180) and 61 s
    // fails.
    EXPECT_LE(seconds * 3, clock * 2) << last << " of a " << clock << " s clock";
  }
}

INSTANTIATE_TEST_SUITE_P(Simple, Levels, ::testing::Values(3, 4, 5, 6, 7, 8, 11, 12, 13, 14),
                         [](const ::testing::TestParamInfo<int>& param) { return "Level" + std::to_string(param.param); });

}  // namespace
}  // namespace px::test
