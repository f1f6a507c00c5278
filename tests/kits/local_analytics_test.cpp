// The local analytics client: the events file, the collection switches, a file that cannot be
// written, and the dependency check's hand-over to the main thread.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <latch>
#include <string>
#include <thread>
#include <vector>

#include "px/analytics.h"
#include "px/files.h"
#include "px/kits/local_analytics.h"
#include "px/test/test_world.h"

namespace fs = std::filesystem;
using px::AnalyticsParameter;
using px::kits::LocalAnalytics;

namespace {

using px::test::TempDir;

std::string EventsFile(const TempDir& dir) { return dir.File(std::string(LocalAnalytics::kFileName)); }

std::vector<nlohmann::json> ReadLines(const std::string& file) {
  std::vector<nlohmann::json> lines;
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
  return lines;
}

LocalAnalytics::Options At(const std::string& file) {
  LocalAnalytics::Options options;
  options.eventsPath = file;
  return options;
}

}  // namespace

TEST(LocalAnalytics, AppendsOneJsonObjectPerEvent) {
  TempDir dir;
  {
    LocalAnalytics client(At(EventsFile(dir)));
    client.SetAnalyticsCollectionEnabled(true);
    client.LogEvent("level_start_04");
    const AnalyticsParameter params[] = {{"button", "shop"}, {"quote", "say \"hi\"\n"}};
    client.LogEvent("menu_press", params);
    client.Flush();
    const auto lines = ReadLines(EventsFile(dir));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["name"], "level_start_04");
    EXPECT_EQ(lines[0]["parameters"], nlohmann::json::object());
    EXPECT_TRUE(lines[0]["time"].is_string());
    EXPECT_EQ(lines[1]["parameters"], (nlohmann::json{{"button", "shop"}, {"quote", "say \"hi\"\n"}}));

    // Buffered events still reach the file when the client goes at quit.
    client.LogEvent("level_fail_04");
  }
  {
    LocalAnalytics again(At(EventsFile(dir)));
    again.SetAnalyticsCollectionEnabled(true);
    again.LogEvent("level_complete_LevelNo4");
  }
  const auto lines = ReadLines(EventsFile(dir));
  ASSERT_EQ(lines.size(), 4u) << "a new run appends";
  EXPECT_EQ(lines[2]["name"], "level_fail_04");
  EXPECT_EQ(lines[3]["name"], "level_complete_LevelNo4");
}

// An earlier run killed in the middle of a line: the new run's first record starts a line of
// its own instead of being glued onto the torn one.
TEST(LocalAnalytics, ATornLastLineIsEndedBeforeTheNextRun) {
  TempDir dir;
  const std::string whole = R"({"time":"2026-12-24T07:00:00.000Z","name":"level_start_02","parameters":{}})";
  const std::string torn = R"({"time":"2026-12-24T07:00:01.000Z","na)";
  std::ofstream(EventsFile(dir), std::ios::binary) << whole << "\n" << torn;
  {
    LocalAnalytics client(At(EventsFile(dir)));
    client.SetAnalyticsCollectionEnabled(true);
    client.LogEvent("level_start_03");
    client.Flush();
    client.LogEvent("level_fail_03");  // a second write of the same run adds no blank line
  }
  std::ifstream in(EventsFile(dir));
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0], whole);
  EXPECT_EQ(lines[1], torn);
  EXPECT_EQ(nlohmann::json::parse(lines[2])["name"], "level_start_03");
  EXPECT_EQ(nlohmann::json::parse(lines[3])["name"], "level_fail_03");
}

// The disk fills in the middle of a batch (here a file size limit): what was written of the batch
// is taken back, so the file ends with a whole record; the events are kept, and once there is room
// again the next try writes them, in order, with the one logged meanwhile.
TEST(LocalAnalytics, AWriteCutShortLeavesNoHalfRecordAndIsTriedAgain) {
  TempDir dir;
  px::test::TestWorld world;
  const std::string first = R"({"time":"2026-12-24T07:00:00.000Z","name":"level_start_02","parameters":{}})" "\n";
  std::ofstream(EventsFile(dir), std::ios::binary) << first;
  rlimit before{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
  const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit limited = before;
  limited.rlim_cur = first.size() + 20;  // room for a part of one event
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
  LocalAnalytics client(At(EventsFile(dir)));
  client.SetAnalyticsCollectionEnabled(true);
  client.LogEvent("level_start_03");
  client.LogEvent("level_complete_LevelNo3");
  client.Flush();
  const auto full = px::files::Read(EventsFile(dir));
  ::setrlimit(RLIMIT_FSIZE, &before);
  std::signal(SIGXFSZ, oldHandler);
  EXPECT_EQ(full, first);
  EXPECT_EQ(client.KeptEvents(), 2u);
  EXPECT_EQ(world.log().Count("events are kept and tried again"), 1);

  client.LogEvent("level_start_04");
  client.Flush();
  EXPECT_EQ(client.KeptEvents(), 0u);
  EXPECT_EQ(client.DroppedEvents(), 0u);
  std::vector<std::string> names;
  for (const auto& line : ReadLines(EventsFile(dir))) names.push_back(line["name"]);
  EXPECT_EQ(names, (std::vector<std::string>{"level_start_02", "level_start_03", "level_complete_LevelNo3", "level_start_04"}));
  EXPECT_TRUE(world.log().Contains("can be written again"));
}

TEST(LocalAnalytics, WritesOnlyWhileBothSwitchesAreOn) {
  struct Case {
    bool allowed;  // the player's (--no-analytics)
    bool enabled;  // the game's
    bool written;
  };
  for (const Case c : {Case{true, true, true}, Case{false, true, false}, Case{true, false, false}}) {
    TempDir dir;
    {
      LocalAnalytics client(At(EventsFile(dir)));
      client.SetCollectionAllowed(c.allowed);
      client.SetAnalyticsCollectionEnabled(c.enabled);
      client.LogEvent("level_start_00");
    }
    EXPECT_EQ(fs::exists(EventsFile(dir)), c.written) << "allowed=" << c.allowed << " enabled=" << c.enabled;
  }
}

// A file that never takes a write: one error line however often it is tried, a bounded number of
// events kept meanwhile, and what is still unwritten when the client ends is given up.
TEST(LocalAnalytics, FileThatCannotBeWrittenKeepsABoundedNumberOfEventsWithOneErrorLine) {
  TempDir dir;
  px::test::TestWorld world;
  const fs::path root(dir.Path());
  std::ofstream(root / "blocker") << "a file where a directory should be";
  {
    auto options = At((root / "blocker" / LocalAnalytics::kFileName).string());
    options.maxKept = 3;
    LocalAnalytics client(options);
    client.SetAnalyticsCollectionEnabled(true);
    for (const char* name : {"a", "b", "c", "d"}) {
      client.LogEvent(name);
      client.Flush();
    }
    EXPECT_EQ(client.KeptEvents(), 3u);
    EXPECT_EQ(client.DroppedEvents(), 1u);
  }
  EXPECT_EQ(world.log().Errors(), 1);
  EXPECT_TRUE(world.log().Contains("cannot write"));
}

TEST(LocalAnalytics, DependencyCheckOfTheEventsFile) {
  TempDir dir;
  const fs::path root(dir.Path());
  std::ofstream(root / "blocker") << "x";
  fs::create_directories(root / "taken" / LocalAnalytics::kFileName);
  struct Case {
    fs::path file;
    px::DependencyStatus status;
  };
  const Case cases[] = {
      {root / LocalAnalytics::kFileName, px::DependencyStatus::Available},
      {root / "made" / "on" / "demand" / LocalAnalytics::kFileName, px::DependencyStatus::Available},
      {root / "blocker" / LocalAnalytics::kFileName, px::DependencyStatus::UnavailableMissing},
      {root / "taken" / LocalAnalytics::kFileName, px::DependencyStatus::UnavailableInvalid},
  };
  for (const Case& c : cases) EXPECT_EQ(LocalAnalytics::CheckDependencies(c.file.string()), c.status) << c.file;
  EXPECT_FALSE(fs::exists(root / LocalAnalytics::kFileName)) << "the check writes no event file";
}

TEST(LocalAnalytics, DependencyCheckRunsAwayFromTheFrameAndReportsOnTheMainThread) {
  px::test::TestWorld world;
  world.Build([] {});
  std::latch release(1);
  std::thread::id checkedOn;
  LocalAnalytics::Options options;
  options.eventsPath = "unused";
  options.check = [&] {
    checkedOn = std::this_thread::get_id();
    release.wait();  // a slow disk: the frame must not wait for it
    return px::DependencyStatus::Available;
  };
  LocalAnalytics client(options);

  px::DependencyTask task = client.CheckAndFixDependenciesAsync();
  std::vector<std::thread::id> continuedOn;
  task.ContinueWithOnMainThread([&](px::DependencyStatus status) {
    EXPECT_EQ(status, px::DependencyStatus::Available);
    continuedOn.push_back(std::this_thread::get_id());
  });
  world.Step(3);
  EXPECT_FALSE(task.IsCompleted());
  EXPECT_EQ(client.DefaultInstance(), nullptr) << "no application before the check succeeds";

  release.count_down();
  // Completion arrives at the start of a frame once the worker is done; bounded, not timed.
  for (int i = 0; i < 5000 && !task.IsCompleted(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    world.Step();
  }
  ASSERT_TRUE(task.IsCompleted());
  EXPECT_NE(checkedOn, std::this_thread::get_id());
  EXPECT_EQ(continuedOn, std::vector<std::thread::id>{std::this_thread::get_id()});
  EXPECT_NE(client.DefaultInstance(), nullptr);

  // A continuation added after completion still runs on a later frame, not inside the call.
  bool late = false;
  task.ContinueWithOnMainThread([&](px::DependencyStatus) { late = true; });
  EXPECT_FALSE(late);
  world.Step();
  EXPECT_TRUE(late);
}
