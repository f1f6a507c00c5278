// The program's command line: errors give the usage line and status 2; --frames exits cleanly.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "px/files.h"
#include "px/test/test_world.h"

namespace px::test {
namespace {

// Runs the built program as a separate process and judges it by its exit status and printed
// output. Most runs go through Paddock, which waits for the program to end; the tests that need a
// file size limit or a program left running start it themselves. Runs meant to succeed headless
// keep their data in a TempDir, and tests that start several runs on one directory depend on the
// earlier ones having ended, except where the clash itself is tested.
struct RunResult {
  int status;
  std::string output;
};

RunResult Paddock(const std::string& args) {
  // The arguments go through the shell as written, so callers must quote paths, empty values and
  // leading spaces themselves. Errors are merged into the output so that one string holds both.
  const std::string cmd = std::string("'") + PADDOCK_BINARY + "' " + args + " 2>&1";
  FILE* p = ::popen(cmd.c_str(), "r");
  std::string out;
  char buf[512];
  while (p && std::fgets(buf, sizeof buf, p)) out += buf;
  const int rc = p ? ::pclose(p) : -1;
  // A failed popen or an end by signal gives -1, which cannot be mistaken for an exit status, as
  // those lie between 0 and 255.
  return {WIFEXITED(rc) ? WEXITSTATUS(rc) : -1, out};
}

TEST(CommandLine, BadInputGivesUsageAndStatusTwo) {
  TempDir dir;
  // Starts with a space so that it can be appended straight to a case's arguments.
  const std::string data = " --data-dir '" + dir.Path() + "'";
  struct Case {
    std::string args;
    std::string says;
  };
  // Each case pairs arguments with a fragment the output must contain. The seeds test both edges
  // of 64 bits: 18446744073709551615 is 2^64 - 1, so the number ending in 616 is the first too
  // large. The two sound paths fail differently: one lies in a directory that does not exist,
  // while /dev/full can be opened but refuses every write.
  for (const Case& c : {Case{"--bogus", "--bogus"}, Case{"--frames abc", "--frames"}, Case{"--frames -3", "--frames"},
                        Case{"--seed x", "--seed"}, Case{"--headless --scene Nowhere" + data, "Nowhere"},
                        Case{"--window 12", "--window"}, Case{"--ads sometimes", "--ads"},
                        Case{"--screenshot a.png", "--frames"},
                        Case{"--headless --frames 3 --screenshot a.png", "needs a window"},
                        Case{"--headless --frames 3 --data-dir ''", "--data-dir: the name given is empty"},
                        Case{"--headless --replay ''", "--replay: the name given is empty"},
                        Case{"--seed -1", "--seed: expected a whole number from 0 to 18446744073709551615, got \"-1\""},
                        Case{"--seed 18446744073709551616", "--seed: expected a whole number"},
                        Case{"--seed ' 5'", "--seed: expected a whole number"},
                        Case{"--headless --frame-time nan", "--frame-time: expected milliseconds from 1 to 333"},
                        Case{"--headless --window 640x360", "--window opens no window with --headless"},
                        Case{"--headless --fullscreen", "--fullscreen opens no window with --headless"},
                        Case{"--headless --frames 3 --audio-out /no/such/dir/x.wav" + data, "cannot write the sound recording"},
                        Case{"--headless --frames 3 --audio-out /dev/full" + data, "\"/dev/full\": No space left on device"}}) {
    const RunResult r = Paddock(c.args);
    EXPECT_EQ(r.status, 2) << c.args << "\n" << r.output;
    // The usage text must come along with the specific message, not in place of it.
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
  EXPECT_EQ(Paddock("--headless --frames 2 --seed 18446744073709551615 --data-dir '" + dir.Path() + "'").status, 0) << "the largest seed";
}

// A disk that fills while the sound is recorded: the run goes on, the file keeps what reached it,
// and the end says what failed, with a status that is not success.
TEST(CommandLine, ASoundRecordingThatCannotBeFinishedIsReported) {
  TempDir dir;
  // Files may grow to 64 KiB (a third of a second of sound); past that a write fails as on a full disk.
  const std::string wav = dir.File("sound.wav");
  // Ignoring XFSZ carries over exec, so passing the limit makes the write fail with "File too
  // large" instead of killing the program. The exec puts the program in the shell's place, so the
  // status read below is its own. Paths take double quotes because the whole script is already in
  // single ones.
  const std::string cmd = "sh -c 'trap \"\" XFSZ; ulimit -f 64; exec \"" + std::string(PADDOCK_BINARY) +
                          "\" --headless --frames 120 --data-dir \"" + dir.Path() + "\" --audio-out \"" + wav + "\"' 2>&1";
  FILE* p = ::popen(cmd.c_str(), "r");
  std::string out;
  char buf[512];
  while (p && std::fgets(buf, sizeof buf, p)) out += buf;
  const int rc = p ? ::pclose(p) : -1;
  // Status 1, unlike the 2 for bad input: the arguments were fine and the failure came during the
  // run.
  EXPECT_TRUE(WIFEXITED(rc) && WEXITSTATUS(rc) == 1) << out;
  EXPECT_NE(out.find("the sound recording \"" + wav + "\" could not be written: File too large"), std::string::npos) << out;
  // A plain WAV header takes 44 bytes, so a larger file also holds sound.
  EXPECT_GT(std::filesystem::file_size(wav), 44u) << "what was recorded before stays";
}

// The level selection writes diagnostic lines: the log file always has them, the terminal only
// with --verbose.
TEST(CommandLine, DiagnosticLinesReachTheTerminalOnlyWhenVerbose) {
  TempDir dir;
  const std::string run = "--headless --frames 10 --scene LevelSelection --data-dir '" + dir.Path() + "'";
  const RunResult quiet = Paddock(run + " --log '" + dir.File("log.txt") + "'");
  ASSERT_EQ(quiet.status, 0) << quiet.output;
  EXPECT_EQ(quiet.output.find("[info]"), std::string::npos) << quiet.output;
  // A missing log reads as an empty string, in which nothing is found, so the check fails instead
  // of the test crashing.
  EXPECT_NE(files::Read(dir.File("log.txt")).value_or("").find("[info]"), std::string::npos);
  // The same data directory can be used again because Paddock returned only after the first run
  // had ended.
  const RunResult verbose = Paddock(run + " --verbose");
  EXPECT_NE(verbose.output.find("[info]"), std::string::npos) << verbose.output;
}

// Counts newline characters, so a last line without one is not counted.
int Lines(const std::string& s) { return static_cast<int>(std::count(s.begin(), s.end(), '\n')); }

TEST(CommandLine, DataDirectoryThatIsNotOneIsRefused) {
  TempDir dir;
  // The temporary stream closes at the end of the statement, so the file is complete before the
  // program starts.
  std::ofstream(dir.File("plain-file")) << "x";
  struct Case {
    std::string dataDir;
    std::string says;
  };
  // The first path exists but is a file; the second would need a directory beneath that file,
  // which cannot be made.
  for (const Case& c : {Case{dir.File("plain-file"), "is not a directory"},
                        Case{dir.File("plain-file") + "/below", "cannot be created"}}) {
    const RunResult r = Paddock("--headless --frames 5 --data-dir '" + c.dataDir + "'");
    EXPECT_EQ(r.status, 2) << c.dataDir << "\n" << r.output;
    EXPECT_NE(r.output.find(c.says), std::string::npos) << r.output;
  }
  // A missing one is made, nested too.
  const RunResult made = Paddock("--headless --frames 5 --data-dir '" + dir.File("new/nested") + "'");
  EXPECT_EQ(made.status, 0) << made.output;
  EXPECT_TRUE(std::filesystem::is_directory(dir.File("new/nested")));
}

// A second program on the same data directory is turned away in one line while the first runs,
// and the directory is free again once the first is killed outright.
TEST(CommandLine, OneProgramPerDataDirectory) {
  TempDir dir;
  const std::string data = "--data-dir '" + dir.Path() + "'";
  // The first makes the level progress file as its selection screen opens, which is after it
  // has taken the directory.
  const std::string progress = dir.File("dayMode.dat");
  // Started without a shell, so the path needs no quotes and the process id is the program's own,
  // which the kill below relies on. No --frames is given, as this run has to last until it is
  // killed.
  std::vector<std::string> args = {PADDOCK_BINARY, "--headless", "--scene", "LevelSelection", "--data-dir", dir.Path()};
  std::vector<char*> argv;
  // These pointers reach into the strings in args, which must stay unchanged until the spawn; the
  // list has to end with a null pointer.
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t quiet;
  posix_spawn_file_actions_init(&quiet);
  // Sends the first program's error output, descriptor 2, away so that it does not mix with the
  // test's own.
  posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
  pid_t first = 0;
  ASSERT_EQ(posix_spawn(&first, PADDOCK_BINARY, &quiet, nullptr, argv.data(), environ), 0);
  posix_spawn_file_actions_destroy(&quiet);
  // Looks every 50 ms, at most 400 times, so it gives up after about 20 seconds instead of
  // hanging.
  for (int waited = 0; waited < 400 && !files::Exists(progress); ++waited)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));

  const RunResult second = Paddock("--headless --frames 5 " + data);
  EXPECT_EQ(second.status, 2) << second.output;
  // Exactly one newline means that the refusal comes without the usage text.
  EXPECT_EQ(Lines(second.output), 1) << second.output;
  EXPECT_NE(second.output.find("is in use by another paddock"), std::string::npos) << second.output;

  ::kill(first, SIGKILL);
  // The kill only sends the signal; waiting makes sure the process has ended, and so has let go of
  // what it held, before the next run starts. SIGKILL cannot be caught, so the directory must come
  // free without any cleanup by the program.
  int raw = 0;
  ::waitpid(first, &raw, 0);
  const RunResult after = Paddock("--headless --frames 5 " + data);
  EXPECT_EQ(after.status, 0) << after.output;
}

TEST(CommandLine, LevelBeyondTheModeIsRefusedAtOnce) {
  TempDir dir;
  // The mode is read from the saved preferences, so this file must be in place before the program
  // runs.
  std::ofstream(dir.File("prefs.json")) << R"({"string":{"Modeselection":"helicopter"}})";
  const std::string data = " --data-dir '" + dir.Path() + "'";
  struct Case {
    std::string args;
    int status;
    std::string says;
  };
  // Level 6 is the first past the helicopter mode's 5, and 99 is far past it.
  const Case cases[] = {
      {"--headless --autoplay --level 6 --scene LevelSelection" + data, 2, "--level 6: the helicopter mode has 5 levels"},
      {"--headless --autoplay --level 99 --scene LevelSelection" + data, 2, "has 5 levels"},
  };
  for (const Case& c : cases) {
    const RunResult r = Paddock(c.args);
    EXPECT_EQ(r.status, c.status) << c.args << "\n" << r.output;
    EXPECT_NE(r.output.find(c.says), std::string::npos) << r.output;
  }
  // Opening the file again empties it first, so the new mode replaces the old one. The saved name
  // "Free" appears in the message as the simple mode.
  std::ofstream(dir.File("prefs.json")) << R"({"string":{"Modeselection":"Free"}})";
  // Level 15 is one past this mode's 14, which shows that the limit follows the mode.
  const RunResult simple = Paddock("--headless --autoplay --level 15 --scene LevelSelection" + data);
  EXPECT_EQ(simple.status, 2) << simple.output;
  EXPECT_NE(simple.output.find("--level 15: the simple mode has 14 levels"), std::string::npos) << simple.output;
}

}  // namespace
}  // namespace px::test
