// The program's command line: errors give the usage line and status 2; --frames exits cleanly.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <string>

#include "px/files.h"
#include "px/test/test_world.h"

namespace px::test {
namespace {

struct RunResult {
  int status;
  std::string output;
};

RunResult Paddock(const std::string& args) {
  const std::string cmd = std::string("'") + PADDOCK_BINARY + "' " + args + " 2>&1";
  FILE* p = ::popen(cmd.c_str(), "r");
  std::string out;
  char buf[512];
  while (p && std::fgets(buf, sizeof buf, p)) out += buf;
  const int rc = p ? ::pclose(p) : -1;
  return {WIFEXITED(rc) ? WEXITSTATUS(rc) : -1, out};
}

TEST(CommandLine, BadInputGivesUsageAndStatusTwo) {
  TempDir dir;
  const std::string data = " --data-dir '" + dir.Path() + "'";
  struct Case {
    std::string args;
    std::string says;
  };
  for (const Case& c : {Case{"--bogus", "--bogus"}, Case{"--frames abc", "--frames"}, Case{"--frames -3", "--frames"},
                        Case{"--seed x", "--seed"}, Case{"--headless --scene Nowhere" + data, "Nowhere"},
                        Case{"--window 12", "--window"}, Case{"--ads sometimes", "--ads"},
                        Case{"--screenshot a.png", "--frames"},
                        Case{"--headless --frames 3 --screenshot a.png", "needs a window"}}) {
    const RunResult r = Paddock(c.args);
    EXPECT_EQ(r.status, 2) << c.args << "\n" << r.output;
    EXPECT_NE(r.output.find("usage: paddock"), std::string::npos) << c.args;
    EXPECT_NE(r.output.find(c.says), std::string::npos) << c.args << "\n" << r.output;
  }
}

TEST(CommandLine, HelpVersionAndAHeadlessRun) {
  EXPECT_EQ(Paddock("--help").status, 0);
  EXPECT_NE(Paddock("--version").output.find("paddock "), std::string::npos);
  TempDir dir;
  const RunResult r = Paddock("--headless --frames 30 --seed 7 --data-dir '" + dir.Path() + "' --log '" + dir.File("log.txt") + "'");
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_TRUE(files::Exists(dir.File("log.txt")));
}

// The level selection writes diagnostic lines: the log file always has them, the terminal only
// with --verbose.
TEST(CommandLine, DiagnosticLinesReachTheTerminalOnlyWhenVerbose) {
  TempDir dir;
  const std::string run = "--headless --frames 10 --scene LevelSelection --data-dir '" + dir.Path() + "'";
  const RunResult quiet = Paddock(run + " --log '" + dir.File("log.txt") + "'");
  ASSERT_EQ(quiet.status, 0) << quiet.output;
  EXPECT_EQ(quiet.output.find("[info]"), std::string::npos) << quiet.output;
  EXPECT_NE(files::Read(dir.File("log.txt")).value_or("").find("[info]"), std::string::npos);
  const RunResult verbose = Paddock(run + " --verbose");
  EXPECT_NE(verbose.output.find("[info]"), std::string::npos) << verbose.output;
}

}  // namespace
}  // namespace px::test
