// The local analytics client: the events file, the collection switches, a file that cannot be
// written, and the dependency check's hand-over to the main thread.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "px/analytics.h"
#include "px/kits/local_analytics.h"

namespace fs = std::filesystem;
using px::AnalyticsParameter;
using px::kits::LocalAnalytics;

namespace {

// A fresh directory per test, removed afterwards.
struct TempDir {
  fs::path path;
  TempDir() {
    const auto* info = testing::UnitTest::GetInstance()->current_test_info();
    path = fs::temp_directory_path() / (std::string("paddock-kits-") + info->test_suite_name() + "-" + info->name());
    fs::remove_all(path);
    fs::create_directories(path);
  }
  ~TempDir() {
    std::error_code ec;
    fs::remove_all(path, ec);
  }
  std::string File() const { return (path / LocalAnalytics::kFileName).string(); }
};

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
    LocalAnalytics client(At(dir.File()));
    client.SetAnalyticsCollectionEnabled(true);
    client.LogEvent("level_start_04");
    const AnalyticsParameter params[] = {{"button", "shop"}, {"quote", "say \"hi\"\n"}};
    client.LogEvent("menu_press", params);
    client.Flush();
    const auto lines = ReadLines(dir.File());
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["name"], "level_start_04");
    EXPECT_EQ(lines[0]["parameters"], nlohmann::json::object());
    EXPECT_TRUE(lines[0]["time"].is_string());
    EXPECT_EQ(lines[1]["parameters"], (nlohmann::json{{"button", "shop"}, {"quote", "say \"hi\"\n"}}));

    // Buffered events still reach the file when the client goes at quit.
    client.LogEvent("level_fail_04");
  }
  {
    LocalAnalytics again(At(dir.File()));
    again.SetAnalyticsCollectionEnabled(true);
    again.LogEvent("level_complete_LevelNo4");
  }
  const auto lines = ReadLines(dir.File());
  ASSERT_EQ(lines.size(), 4u) << "a new run appends";
  EXPECT_EQ(lines[2]["name"], "level_fail_04");
  EXPECT_EQ(lines[3]["name"], "level_complete_LevelNo4");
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
      LocalAnalytics client(At(dir.File()));
      client.SetCollectionAllowed(c.allowed);
      client.SetAnalyticsCollectionEnabled(c.enabled);
      client.LogEvent("level_start_00");
    }
    EXPECT_EQ(fs::exists(dir.File()), c.written) << "allowed=" << c.allowed << " enabled=" << c.enabled;
  }
}

TEST(LocalAnalytics, FileThatCannotBeWrittenDropsEvents) {
  TempDir dir;
  std::ofstream(dir.path / "blocker") << "a file where a directory should be";
  LocalAnalytics client(At((dir.path / "blocker" / LocalAnalytics::kFileName).string()));
  client.SetAnalyticsCollectionEnabled(true);
  client.LogEvent("a");
  client.LogEvent("b");
  client.Flush();
  client.LogEvent("c");  // dropped at once, not buffered
  client.Flush();
  EXPECT_EQ(client.DroppedEvents(), 3u);
}

TEST(LocalAnalytics, DependencyCheckOfTheEventsFile) {
  TempDir dir;
  std::ofstream(dir.path / "blocker") << "x";
  fs::create_directories(dir.path / "taken" / LocalAnalytics::kFileName);
  struct Case {
    fs::path file;
    px::DependencyStatus status;
  };
  const Case cases[] = {
      {dir.path / LocalAnalytics::kFileName, px::DependencyStatus::Available},
      {dir.path / "made" / "on" / "demand" / LocalAnalytics::kFileName, px::DependencyStatus::Available},
      {dir.path / "blocker" / LocalAnalytics::kFileName, px::DependencyStatus::UnavailableMissing},
      {dir.path / "taken" / LocalAnalytics::kFileName, px::DependencyStatus::UnavailableInvalid},
  };
  for (const Case& c : cases) EXPECT_EQ(LocalAnalytics::CheckDependencies(c.file.string()), c.status) << c.file;
  EXPECT_FALSE(fs::exists(dir.path / LocalAnalytics::kFileName)) << "the check writes no event file";
}
