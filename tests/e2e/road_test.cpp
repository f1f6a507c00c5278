// The road of a level, end to end: from the level-selection screen the automated player presses
// the level, rides or walks the animal to the truck, loads it, drives the course, parks and
// presses "next level". Afterwards the coins, the progress file and the analytics file show it.
#include <gtest/gtest.h>

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb/stb_image.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>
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


nlohmann::json Progress(const TempDir& dir) {
  const Outcome show = Shell(std::string("'") + PADDOCK_SAVE + "' show '" + dir.File("dayMode.dat") + "'");
  return nlohmann::json::parse(show.output);
}

class Road : public ::testing::TestWithParam<int> {};

TEST_P(Road, AutomatedPlayerCompletesTheLevelFromTheSelectionScreen) {
  const int level = GetParam();
  TempDir dir;
  constexpr int kStart = 5000;
  std::ofstream(dir.File("prefs.json")) << R"({"int":{"TotalScore":)" << kStart << R"(},"string":{"Modeselection":"Free"}})";
  // Levels 1 to 10 open, the first two done with three stars.
  const std::string progress =
      R"({"Stars":[3,3,0,0,0,0,0,0,0,0,0,0,0,0],"highScore":0,)"
      R"("Levels":[true,true,true,true,true,true,true,true,true,true,false,false,false,false],"IsGameStartedFirstTime":false})";
  const Outcome written = Shell("echo '" + progress + "' | '" + PADDOCK_SAVE + "' write '" + dir.File("dayMode.dat") + "'");
  ASSERT_EQ(written.status, 0) << written.output;

  const Outcome run = Shell(std::string("'") + PADDOCK_BINARY + "' --headless --autoplay --scene LevelSelection --level " +
                        std::to_string(level) + " --seed 7 --data-dir '" + dir.Path() + "'");
  ASSERT_EQ(run.status, 0) << run.output.substr(run.output.size() > 4000 ? run.output.size() - 4000 : 0);
  // One summary line last: level, result, seconds of game time, frames.
  const std::string last = run.output.substr(run.output.rfind("autoplay: "));
  EXPECT_NE(last.find("level " + std::to_string(level) + ": completed"), std::string::npos) << last;
  EXPECT_NE(last.find(" s, "), std::string::npos) << last;

  // Coins: the start balance, this level's score (900 to 1299) and the 130 of a completion.
  const auto prefs = nlohmann::json::parse(files::Read(dir.File("prefs.json")).value());
  const int total = prefs["int"]["TotalScore"].get<int>();
  EXPECT_GE(total, kStart + 900 + 130) << total;
  EXPECT_LE(total, kStart + 1299 + 130) << total;
  EXPECT_EQ(prefs["int"]["CurrentLevel"].get<int>(), level + 1);

  // Progress: three stars for this level, and the next one open.
  const auto saved = Progress(dir);
  EXPECT_EQ(saved["Stars"][level - 1].get<int>(), 3);
  EXPECT_TRUE(saved["Levels"][level].get<bool>());

  // Analytics: the level's start and its completion.
  const std::string events = files::Read(dir.File("analytics.jsonl")).value_or("");
  char start[32], complete[48];
  std::snprintf(start, sizeof start, "\"level_start_%02d\"", level - 1);
  std::snprintf(complete, sizeof complete, "\"level_complete_LevelNo%d\"", level - 1);
  EXPECT_NE(events.find(start), std::string::npos) << events.substr(0, 400);
  EXPECT_NE(events.find(complete), std::string::npos) << events.substr(0, 400);
}

INSTANTIATE_TEST_SUITE_P(Levels, Road, ::testing::Values(1, 2, 3, 4, 7, 10),
                         [](const ::testing::TestParamInfo<int>& param) { return "Level" + std::to_string(param.param); });

}  // namespace
}  // namespace px::test

// In a real window (under a virtual display in the test script): the hint window, then riding.
namespace px::test {
namespace {

struct Picture {
  int width = 0, height = 0;
  std::vector<unsigned char> rgba;
  int DistinctColours() const {
    std::vector<std::uint32_t> seen;
    for (std::size_t i = 0; i + 3 < rgba.size(); i += 4 * 97) {
      const std::uint32_t c = (rgba[i] >> 4) << 8 | (rgba[i + 1] >> 4) << 4 | (rgba[i + 2] >> 4);
      if (std::find(seen.begin(), seen.end(), c) == seen.end()) seen.push_back(c);
    }
    return static_cast<int>(seen.size());
  }
};

Picture Load(const std::string& path) {
  Picture p;
  int n = 0;
  unsigned char* data = stbi_load(path.c_str(), &p.width, &p.height, &n, 4);
  if (data) {
    p.rgba.assign(data, data + std::size_t(p.width) * std::size_t(p.height) * 4);
    stbi_image_free(data);
  }
  return p;
}

TEST(RoadWindow, HintWindowAndRidingAreDrawn) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
  for (const int frames : {3, 150}) {
    TempDir dir;
    std::ofstream(dir.File("prefs.json")) << R"({"int":{"CurrentLevel":3,"Complete":3},"string":{"Modeselection":"Free"}})";
    const std::string shot = dir.File("shot.png");
    const Outcome run = Shell(std::string("'") + PADDOCK_BINARY + "' --scene MainScene --autoplay --window 640x360 --frames " +
                              std::to_string(frames) + " --screenshot '" + shot + "' --data-dir '" + dir.Path() + "'");
    if (run.output.find("cannot open a window") != std::string::npos || run.output.find("OpenGL 3.3 is not available") != std::string::npos)
      GTEST_SKIP() << "no usable window: " << run.output;
    ASSERT_TRUE(files::Exists(shot)) << run.output;
    const Picture p = Load(shot);
    EXPECT_GT(p.width, 0);
    EXPECT_GE(p.DistinctColours(), 8) << "frame " << frames << " looks blank";
  }
}

}  // namespace
}  // namespace px::test

