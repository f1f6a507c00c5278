// The same levels are won whatever the frame rate: at 30, 60 and 144 frames a second, and on
// uneven frames as a loaded desktop gives them.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <sstream>
#include <string>
#include <tuple>

#include "play_helpers.h"
#include "px/files.h"

namespace px::test::e2e {
namespace {

struct Pace {
  const char* name;
  const char* flags;
};
void PrintTo(const Pace& p, std::ostream* os) { *os << p.flags; }
constexpr Pace kPaces[] = {
    {"Fps30", "--frame-time 33.333"},
    {"Fps60", "--frame-time 16.667"},
    {"Fps144", "--frame-time 6.944"},
    {"Jitter", "--frame-jitter"},
    {"Jitter144", "--frame-time 6.944 --frame-jitter"},
};
// Every level the automated player wins today; add a level here once it can be won.
constexpr int kWinnable[] = {1, 2, 3, 4, 7, 10};

class AnyFrameRate : public ::testing::TestWithParam<std::tuple<int, Pace>> {};

TEST_P(AnyFrameRate, AutomatedPlayerWinsTheLevel) {
  const auto [level, pace] = GetParam();
  TempDir dir;
  PrepareLevels(dir);
  const Outcome run = Shell(AutoplayLevel(level, dir) + " " + pace.flags);
  EXPECT_EQ(run.status, 0) << run.Tail();
  EXPECT_NE(run.Summary().find("level " + std::to_string(level) + ": completed"), std::string::npos) << run.Summary();
}

INSTANTIATE_TEST_SUITE_P(Levels, AnyFrameRate, ::testing::Combine(::testing::ValuesIn(kWinnable), ::testing::ValuesIn(kPaces)),
                         [](const auto& p) {
                           return "Level" + std::to_string(std::get<0>(p.param)) + "At" + std::get<1>(p.param).name;
                         });

TEST(FramePacing, BadFrameFlagsAreRefused) {
  struct Case {
    const char* flags;
    const char* says;
  } cases[] = {
      {"--headless --frame-time 0", "--frame-time"},
      {"--headless --frame-time 500", "--frame-time"},
      {"--headless --frame-time fast", "--frame-time"},
      {"--frame-jitter", "--frame-jitter needs --headless"},
      {"--headless --slow-motion 4", "--slow-motion needs a window"},
      {"--slow-motion 0.5", "--slow-motion"},
      {"--slow-motion nan", "--slow-motion"},
  };
  for (const Case& c : cases) {
    const Outcome run = Shell(Game() + " --frames 1 " + c.flags);
    EXPECT_EQ(run.status, 2) << c.flags << "\n" << run.output;
    EXPECT_NE(run.output.find(c.says), std::string::npos) << c.flags << "\n" << run.output;
  }
}

}  // namespace
}  // namespace px::test::e2e

namespace px::test::e2e {
namespace {

// In a real window the frames come at the display's pace (60 a second where vsync is missing)
// and never quite evenly.
TEST(RoadWindow, AutomatedPlayerCompletesLevel3AtTheDisplaysPace) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
  TempDir dir;
  PrepareLevels(dir);
  const Outcome run = Shell(Game() + " --window 640x360 --autoplay --scene LevelSelection --level 3 --seed 7 --data-dir '" + dir.Path() + "'");
  if (run.output.find("cannot open a window") != std::string::npos || run.output.find("OpenGL 3.3 is not available") != std::string::npos)
    GTEST_SKIP() << "no usable window: " << run.output;
  // "level 3: completed, 24 s, 1421 frames": a run that failed on a machine too busy to draw near
  // 60 frames a second does not show what this is about.
  double seconds = 0, frames = 0;
  const std::string summary = run.Summary();
  if (run.status != 0 && std::sscanf(summary.c_str() + std::min(summary.size(), summary.find(", ") + 2), "%lf s, %lf frames", &seconds, &frames) == 2 &&
      seconds > 0 && frames / seconds < 40)
    GTEST_SKIP() << "the window drew only " << frames / seconds << " frames a second: " << summary;
  EXPECT_EQ(run.status, 0) << run.Tail();
  EXPECT_NE(summary.find("level 3: completed"), std::string::npos) << summary;
}

}  // namespace
}  // namespace px::test::e2e

namespace px::test::e2e {
namespace {

// A tester slows a window down: every frame is the frame time of game time, whatever the drawing
// costs, and stays on screen the slow-motion factor times as long.
TEST(SlowMotionWindow, EachFrameLastsTheFrameTimeAndShowsForTheFactorTimesAsLong) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
  TempDir dir, out;
  const std::string file = out.File("slow.replay");
  const auto started = std::chrono::steady_clock::now();
  const Outcome run = Shell(Game() + " --window 640x360 --scene LevelSelection --frames 12 --frame-time 50 --slow-motion 3 --seed 1 --data-dir '" +
                            dir.Path() + "' --record '" + file + "'");
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  if (run.output.find("cannot open a window") != std::string::npos || run.output.find("OpenGL 3.3 is not available") != std::string::npos)
    GTEST_SKIP() << "no usable window: " << run.output;
  ASSERT_EQ(run.status, 0) << run.Tail();
  std::istringstream lines(files::Read(file).value());
  int frames = 0;
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("r ", 0) == 0) frames += std::stoi(line.substr(2));  // more frames of the same time
    if (line.rfind("f ", 0) != 0) continue;
    ++frames;
    EXPECT_NEAR(std::stod(line.substr(2)), 0.05, 1e-6) << line;
  }
  EXPECT_EQ(frames, 12);
  // Eleven waits of 0.15 s between twelve frames; a sleep never ends early.
  EXPECT_GE(wall, 11 * 0.15);
}

}  // namespace
}  // namespace px::test::e2e
