// A new player's first start, end to end: from the first screen on an empty data directory the
// automated player agrees to the consent panel, claims the day's reward and presses the mode
// button; the first-run defaults are stored, and a level played afterwards is not silent.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>

#include "px/files.h"
#include "play_helpers.h"
#include "px/test/test_world.h"

namespace px::test {
namespace {

using e2e::Outcome;

Outcome Paddock(const std::string& args) { return e2e::Shell(e2e::Game() + " " + args); }

std::string Tail(const std::string& s) { return s.substr(s.size() > 3000 ? s.size() - 3000 : 0); }

// The loudest sample of a 16-bit WAV file, 0..1; -1 when the file is not one.
double Peak(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (bytes.size() < 44 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0) return -1.0;
  int peak = 0;
  for (std::size_t i = 44; i + 1 < bytes.size(); i += 2) {
    const auto v = static_cast<std::int16_t>(std::uint16_t(std::uint8_t(bytes[i])) | std::uint16_t(std::uint8_t(bytes[i + 1])) << 8);
    peak = std::max(peak, std::abs(int(v)));
  }
  return peak / 32767.0;
}

TEST(FirstStart, FromTheFirstScreenThroughTheMenuToTheLevelSelection) {
  TempDir dir;
  const Outcome run = Paddock("--headless --autoplay --frames 900 --seed 3 --data-dir '" + dir.Path() + "' --audio-out '" +
                          dir.File("menu.wav") + "'");
  ASSERT_NE(run.output.find("autoplay: "), std::string::npos) << Tail(run.output);
  EXPECT_EQ(run.output.find("changed nothing"), std::string::npos) << Tail(run.output);
  // It reached the level selection: the simple mode's progress file is there.
  EXPECT_TRUE(files::Exists(dir.File("dayMode.dat"))) << Tail(run.output);

  const auto prefs = nlohmann::json::parse(files::Read(dir.File("prefs.json")).value());
  for (const char* key : {"volum", "FirstTime", "Firstimemenu", "FirstRun"}) EXPECT_EQ(prefs["int"][key], 1) << key;
  EXPECT_NEAR(prefs["float"]["Music"].get<double>(), 0.4, 1e-6);
  EXPECT_EQ(prefs["int"]["Policy"], 2);
  EXPECT_EQ(prefs["int"]["TotalScore"], 250) << "the first day's reward";
  EXPECT_EQ(prefs["string"]["Modeselection"], "Free");
  EXPECT_GT(Peak(dir.File("menu.wav")), 0.01) << "the menu's music";
  // Each button pressed on the way was reported, by screen and button.
  const std::string events = files::Read(dir.File("analytics.jsonl")).value_or("");
  for (const char* event : {"button_main_menu_agree", "button_main_menu_claim", "button_main_menu_simple_mode"})
    EXPECT_NE(events.find(std::string("\"name\":\"") + event + "\""), std::string::npos) << event << "\n" << events;

  // A level after it has its sound on: level 3, as its button leaves the choice.
  auto chosen = prefs;
  chosen["int"]["CurrentLevel"] = 3;
  chosen["int"]["Complete"] = 3;
  std::ofstream(dir.File("prefs.json")) << chosen.dump();
  const Outcome level = Paddock("--headless --scene MainScene --frames 240 --data-dir '" + dir.Path() + "' --audio-out '" +
                            dir.File("level.wav") + "'");
  ASSERT_EQ(level.status, 0) << Tail(level.output);
  EXPECT_GT(Peak(dir.File("level.wav")), 0.01);
}

TEST(FirstStart, HelicopterModeAndAPressThatChangesNothing) {
  TempDir dir;
  Paddock("--headless --autoplay --mode helicopter --frames 600 --data-dir '" + dir.Path() + "'");
  const auto prefs = nlohmann::json::parse(files::Read(dir.File("prefs.json")).value());
  EXPECT_EQ(prefs["string"]["Modeselection"], "helicopter");

  // A mode no level list answers to: the level button's press loads nothing. The player says so
  // once and stops.
  std::ofstream(dir.File("prefs.json")) << R"({"int":{"Policy":2},"string":{"Modeselection":"Hill"}})";
  const Outcome run = Paddock("--headless --autoplay --scene LevelSelection --level 1 --data-dir '" + dir.Path() + "'");
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.output.find("autoplay: pressing \"1\" in LevelSelection changed nothing (the mode \"Hill\" leads to no level)"),
            std::string::npos)
      << Tail(run.output);
  EXPECT_LT(std::count(run.output.begin(), run.output.end(), '\n'), 200);
}

TEST(FirstStart, BadRecordingFileAndModeFlagsAreRefused) {
  TempDir dir;
  const Outcome wav = Paddock("--headless --frames 2 --data-dir '" + dir.Path() + "' --audio-out '" + dir.File("no/such/dir/x.wav") + "'");
  EXPECT_EQ(wav.status, 2);
  EXPECT_NE(wav.output.find("cannot write the sound recording"), std::string::npos) << wav.output;
  const Outcome mode = Paddock("--headless --frames 2 --mode helicopter");
  EXPECT_EQ(mode.status, 2);
  EXPECT_NE(mode.output.find("--mode needs --autoplay"), std::string::npos) << mode.output;
  // The level is checked against the mode it will pick in the menu, not the one stored.
  const Outcome level = Paddock("--headless --autoplay --mode helicopter --level 6 --data-dir '" + dir.Path() + "'");
  EXPECT_EQ(level.status, 2);
  EXPECT_NE(level.output.find("the helicopter mode has 5 levels"), std::string::npos) << level.output;
}

// With no --level the automated player plays the level the selection marks as where the player
// goes on (the last one open), as Enter would, instead of waiting for a level nobody named.
TEST(FirstStart, AutoplayWithoutALevelPlaysTheMarkedOne) {
  TempDir dir;
  std::ofstream(dir.File("prefs.json")) << R"({"string":{"Modeselection":"Free"}})";
  const std::string progress = R"({"Stars":[3,3,0,0,0,0,0,0,0,0,0,0,0,0],"highScore":0,)"
                               R"("Levels":[true,true,true,false,false,false,false,false,false,false,false,false,false,false],)"
                               R"("IsGameStartedFirstTime":false})";
  e2e::Shell("echo '" + progress + "' | '" + PADDOCK_SAVE + "' write '" + dir.File("dayMode.dat") + "'");
  const Outcome run = Paddock("--headless --autoplay --scene LevelSelection --seed 7 --data-dir '" + dir.Path() + "'");
  EXPECT_EQ(run.status, 0) << Tail(run.output);
  EXPECT_NE(run.output.find("autoplay: level 3: completed"), std::string::npos) << Tail(run.output);
}

}  // namespace
}  // namespace px::test
