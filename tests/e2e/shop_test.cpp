// The vehicle shop on the road to a level, end to end: the automated player goes from the level
// selection through the shop into level 1, and with --buy spends its coins on the next truck,
// which is the truck the level then spawns. In a real window, each of the vehicle screens is
// drawn.
#include <gtest/gtest.h>

#include <stb/stb_image.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "px/files.h"
#include "play_helpers.h"
#include "px/test/test_world.h"

namespace px::test {
namespace {

using e2e::Outcome;
using e2e::Shell;


// Both steps throw on failure: value() when there is no file, parse() when the text is not JSON.
// gtest reports either as a failed test, so a run that left no readable prefs cannot pass.
nlohmann::json Prefs(const TempDir& dir) { return nlohmann::json::parse(files::Read(dir.File("prefs.json")).value()); }

// Level 1 from a first start's progress, with `coins`; stops a few seconds into the level.
Outcome ToLevelOne(const TempDir& dir, int coins, bool buy) {
  // The stream is a temporary that closes at the end of this statement, so the whole file is on
  // disk before the program starts.
  std::ofstream(dir.File("prefs.json")) << R"({"int":{"TotalScore":)" << coins << R"(},"string":{"Modeselection":"Free"}})";
  return Shell(std::string("'") + PADDOCK_BINARY + "' --headless --autoplay --scene LevelSelection --level 1" +
               (buy ? " --buy" : "") + " --seed 3 --frames 1200 --data-dir '" + dir.Path() + "' --log '" +
               dir.File("run.log") + "'");
}

TEST(ShopRoad, TheAutomatedPlayerGoesThroughTheShopIntoLevelOne) {
  TempDir dir;
  // The exit status is ignored here; the test judges the run by the prefs and the log it leaves
  // behind.
  ToLevelOne(dir, 700, false);
  const std::string log = files::Read(dir.File("run.log")).value_or("");
  const auto prefs = Prefs(dir);
  EXPECT_EQ(prefs["int"]["isgamestart"].get<int>(), 1) << "the level was started\n" << log.substr(0, 3000);
  EXPECT_EQ(prefs["int"]["123"].get<int>(), 0);
  EXPECT_EQ(prefs["int"]["TotalScore"].get<int>(), 700);
  EXPECT_NE(log.find("HorseTruck is the Farm Hauler"), std::string::npos);
}

TEST(ShopRoad, WithBuyTheNextTruckIsBoughtAndDrivenInTheLevel) {
  struct Case {
    int coins;
    bool affords;
  };
  // 5000 coins cover the price and leave 3500; 900 do not, so the balance must stay 900 and the
  // first truck must be the one spawned.
  for (const Case c : {Case{5000, true}, Case{900, false}}) {
    SCOPED_TRACE(c.coins);
    TempDir dir;
    ToLevelOne(dir, c.coins, true);
    const std::string log = files::Read(dir.File("run.log")).value_or("");
    const auto prefs = Prefs(dir);
    // An ASSERT, because the purchase checks mean little if the level never started. It leaves the
    // whole test, so a failure at 5000 coins also skips the 900 case.
    ASSERT_EQ(prefs["int"]["isgamestart"].get<int>(), 1) << log.substr(0, 3000);
    // Written out here rather than read from the game, so a change of the truck's price has to be
    // made here too.
    const int price = 1500;  // the second truck
    EXPECT_EQ(prefs["int"]["TotalScore"].get<int>(), c.affords ? c.coins - price : c.coins);
    EXPECT_EQ(prefs["int"]["123"].get<int>(), c.affords ? 1 : 0);
    // value() gives 0 when the key is absent, so a refused purchase passes whether the key is 0 or
    // was never written.
    EXPECT_EQ(prefs["int"].value("TruckMeadowVan", 0), c.affords ? 1 : 0);
    EXPECT_NE(log.find(c.affords ? "HorseTruck is the Meadow Van" : "HorseTruck is the Farm Hauler"), std::string::npos);
  }
}

}  // namespace
}  // namespace px::test

namespace px::test {
namespace {

// Looks at one pixel in 97, about 2376 of a 640x360 picture. As 97 does not divide the width, the
// samples shift columns from row to row. An unreadable picture counts as 0 colours, which fails
// the caller's minimum.
int DistinctColours(const std::string& png) {
  int w = 0, h = 0, n = 0;
  // The last argument asks for four channels whatever the PNG holds; the steps of 4 bytes below
  // depend on it.
  unsigned char* data = stbi_load(png.c_str(), &w, &h, &n, 4);
  if (!data) return 0;
  std::vector<std::uint32_t> seen;
  const std::size_t size = std::size_t(w) * std::size_t(h) * 4;
  for (std::size_t i = 0; i + 3 < size; i += 4 * 97) {
    // Keeps the top four bits of red, green and blue, so near shades count as one: (200, 100, 50)
    // becomes 12, 6, 3, the key 0xC63.
    const std::uint32_t c = (data[i] >> 4) << 8 | (data[i + 1] >> 4) << 4 | (data[i + 2] >> 4);
    if (std::find(seen.begin(), seen.end(), c) == seen.end()) seen.push_back(c);
  }
  stbi_image_free(data);
  return int(seen.size());
}

TEST(ShopWindow, EachVehicleScreenIsDrawn) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
  struct Screen {
    const char* scene;
    int level;
  };
  for (const Screen s : {Screen{"Shop", 1}, Screen{"Shop", 2}, Screen{"InAppPurchase", 1}}) {
    SCOPED_TRACE(std::string(s.scene) + " " + std::to_string(s.level));
    TempDir dir;
    std::ofstream(dir.File("prefs.json")) << R"({"int":{"CurrentLevel":)" << s.level
                                          << R"(,"TotalScore":2500},"string":{"Modeselection":"Free"}})";
    const std::string shot = dir.File("shot.png");
    const Outcome run = Shell(std::string("'") + PADDOCK_BINARY + "' --scene " + s.scene + " --window 640x360 --frames 20 --screenshot '" +
                          shot + "' --data-dir '" + dir.Path() + "'");
    // This must come before the check for the screenshot, which a run without a window would fail.
    // The skip returns from the test, so the remaining screens are skipped too.
    if (run.output.find("cannot open a window") != std::string::npos || run.output.find("OpenGL 3.3 is not available") != std::string::npos)
      GTEST_SKIP() << "no usable window: " << run.output;
    ASSERT_TRUE(files::Exists(shot)) << run.output;
    EXPECT_GE(DistinctColours(shot), 12) << "looks blank";
  }
}

}  // namespace
}  // namespace px::test
