// The minimap as a player sees it, in a real window (under a virtual display in the test script):
// level 3's road in the map's corner, the player's arrow and the gold mark of the truck it rides
// to, with the truck south of the paddock: below the arrow with north up, above it when the map
// turns with the horse riding south.
#include <gtest/gtest.h>

#include <stb/stb_image.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "play_helpers.h"
#include "px/files.h"
#include "px/test/test_world.h"

namespace px::test {
namespace {

using e2e::Outcome;
using e2e::Shell;

struct Seen {
  int road = 0, arrow = 0, gold = 0, pixels = 0;
  float arrowY = 0.f, goldY = 0.f;  // mean rows, from the top
};

// Counts the kinds of pixel inside the map's square (window pixels from the top-left).
Seen LookAtTheMap(const std::string& path, int x0, int y0, int size) {
  Seen s;
  int w = 0, h = 0, n = 0;
  unsigned char* data = stbi_load(path.c_str(), &w, &h, &n, 3);
  if (!data) return s;
  for (int y = y0; y < y0 + size && y < h; ++y)
    for (int x = x0; x < x0 + size && x < w; ++x) {
      const unsigned char* p = data + (std::size_t(y) * std::size_t(w) + std::size_t(x)) * 3;
      const int r = p[0], g = p[1], b = p[2];
      ++s.pixels;
      if (std::abs(r - g) < 12 && std::abs(g - b) < 16 && r > 70 && r < 115) ++s.road;
      if (b > 200 && g > 140 && r < 120) {
        ++s.arrow;
        s.arrowY += float(y);
      }
      if (r > 220 && g > 170 && b < 110) {
        ++s.gold;
        s.goldY += float(y);
      }
    }
  stbi_image_free(data);
  if (s.arrow) s.arrowY /= float(s.arrow);
  if (s.gold) s.goldY /= float(s.gold);
  return s;
}

TEST(MinimapWindow, ShowsTheRoadThePlayerAndTheWayToTheTruckInBothOrientations) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
  for (const int northUp : {1, 0}) {
    TempDir dir;
    std::ofstream(dir.File("prefs.json")) << R"({"int":{"CurrentLevel":3,"Complete":3,"MinimapNorthUp":)" << northUp
                                          << R"(},"string":{"Modeselection":"Free"}})";
    const std::string shot = dir.File("shot.png");
    const Outcome run = Shell(std::string("'") + PADDOCK_BINARY + "' --scene MainScene --autoplay --window 640x360 --frames 40 --screenshot '" +
                              shot + "' --data-dir '" + dir.Path() + "'");
    if (run.output.find("cannot open a window") != std::string::npos || run.output.find("OpenGL 3.3 is not available") != std::string::npos)
      GTEST_SKIP() << "no usable window: " << run.output;
    ASSERT_TRUE(files::Exists(shot)) << run.Tail();
    if (const char* keep = std::getenv("PADDOCK_TEST_SHOT"); keep && *keep)
      files::WriteAtomic(std::string(keep) + (northUp ? ".north.png" : ".turning.png"), files::Read(shot).value_or(""));
    // At half the reference size the map's 220-pixel square sits 10 pixels in from the top left.
    const Seen s = LookAtTheMap(shot, 10, 10, 110);
    const char* name = northUp ? "north up" : "turning";
    ASSERT_GT(s.pixels, 0) << name;
    EXPECT_GT(s.road, 150) << name << ": no road on the map";
    EXPECT_GT(s.arrow, 15) << name << ": no player arrow";
    EXPECT_GT(s.gold, 10) << name << ": no mark of the way to the truck";
    if (northUp)
      EXPECT_GT(s.goldY, s.arrowY + 10.f) << "north up: the truck lies south, below the horse";
    else
      EXPECT_LT(s.goldY, s.arrowY - 10.f) << "turning: the horse rides south, so the truck is ahead, above it";
  }
}

}  // namespace
}  // namespace px::test
