// paddock-save as support uses it: show, write, and one-line refusals with exit status 1.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include "px/state/nrbf.h"
#include "px/test/test_world.h"

namespace {

// A status of -1 means no exit code was obtained: the pipe did not open, or the tool did not exit
// normally. It matches none of the codes the tests expect (0, 1 or 2), so such a run fails its
// check.
struct ToolRun {
  int status = -1;
  std::string out;  // standard output and error together
};

// Runs the tool through the shell and waits for it to end. The arguments are pasted in unquoted,
// so the shell splits them at spaces and an empty string passes none; paths and options must hold
// no characters special to the shell. The input goes through a file because popen's pipe carries
// one direction, used here for the output.
ToolRun Tool(const std::string& args, const std::string& input = {}) {
  px::test::TempDir scratch;
  const std::string in = scratch.File("stdin");
  // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
  // file before the shell opens it.
  std::ofstream(in, std::ios::binary) << input;
  const std::string command = std::string(PADDOCK_SAVE_TOOL) + " " + args + " <" + in + " 2>&1";
  ToolRun r;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return r;
  char buffer[4096];
  while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) r.out.append(buffer, n);
  const int raw = ::pclose(pipe);
  // pclose gives a wait status, not the exit code: on Linux an exit with 1 arrives as 256, which
  // WEXITSTATUS turns back into 1.
  r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return r;
}

// A file that cannot be opened reads as an empty string, not as an error.
std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Counts newline characters, so a result of 1 for a one-line message also requires that the line
// is terminated.
int Lines(const std::string& s) { return static_cast<int>(std::count(s.begin(), s.end(), '\n')); }

TEST(PaddockSave, ShowsAndWritesTheRecord) {
  px::test::TempDir dir;
  const std::string file = dir.File("dayMode.dat");
  // Serves as input and as expected output, so its key order and lack of spaces must match what
  // show prints.
  const std::string json = R"({"Stars":[3,3,0],"highScore":0,"Levels":[true,true,true],"IsGameStartedFirstTime":false})";
  ToolRun w = Tool("write " + file, json);
  ASSERT_EQ(w.status, 0) << w.out;
  EXPECT_EQ(ReadBytes(file), nrbf::WriteLevelData(LevelData({3, 3, 0}, 0, {true, true, true}, false)));
  ToolRun s = Tool("show " + file);
  EXPECT_EQ(s.status, 0);
  EXPECT_EQ(s.out, json + "\n");

  // Empty lists and the rebuild flag come through too, pretty-printed input included.
  ToolRun w2 = Tool("write " + file, "{\n \"Stars\": [],\n \"highScore\": -4,\n \"Levels\": [],\n \"IsGameStartedFirstTime\": true\n}\n");
  // Stops here on failure, since the file would still hold the first record and show would report
  // that one.
  ASSERT_EQ(w2.status, 0) << w2.out;
  EXPECT_EQ(Tool("show " + file).out, R"({"Stars":[],"highScore":-4,"Levels":[],"IsGameStartedFirstTime":true})" "\n");
}

// Writing under a running game would be undone by its next save, or undo its progress: refused
// while the game holds the data directory (or left a save to finish), unless forced.
TEST(PaddockSave, RefusesToWriteWhileTheGameHoldsTheDirectory) {
  px::test::TempDir dir;
  const std::string file = dir.File("dayMode.dat");
  const std::string json = R"({"Stars":[3],"highScore":0,"Levels":[true],"IsGameStartedFirstTime":false})";
  // An flock lock belongs to the open file description, so the tool conflicts with it when it
  // opens the lock file itself. O_CLOEXEC keeps this descriptor out of the shell and the tool.
  const int lock = ::open(dir.File("paddock.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  ASSERT_EQ(::flock(lock, LOCK_EX | LOCK_NB), 0);  // as the game holds it
  ToolRun refused = Tool("write " + file, json);
  EXPECT_EQ(refused.status, 1);
  EXPECT_NE(refused.out.find("the game is running on"), std::string::npos) << refused.out;
  EXPECT_EQ(Lines(refused.out), 1);
  EXPECT_FALSE(std::ifstream(file).good());
  // The lock is still held here, so it is the option alone that lets the write through.
  EXPECT_EQ(Tool("write --force " + file, json).status, 0);
  EXPECT_EQ(ReadBytes(file), nrbf::WriteLevelData(LevelData({3}, 0, {true}, false)));
  ::close(lock);

  // The lock has been released by now, leaving the journal as the reason for the refusal. The lock
  // file itself stays behind, so the last write also shows that its mere presence does not block.
  std::ofstream(dir.File("save.journal")) << "unfinished";
  EXPECT_EQ(Tool("write " + file, json).status, 1);
  std::remove(dir.File("save.journal").c_str());
  EXPECT_EQ(Tool("write " + file, json).status, 0) << "the game gone, writing goes ahead";
}

TEST(PaddockSave, RefusesBadInputInOneLine) {
  px::test::TempDir dir;
  const std::string good = dir.File("good.dat");
  std::ofstream(good, std::ios::binary) << nrbf::WriteLevelData(LevelData({0}, 0, {true}, false));
  const std::string torn = dir.File("torn.dat");
  // Forty bytes end inside the library name: 17 of header, 5 of record type and id and 1 length
  // byte put the name at offset 23, with 17 of its 69 bytes present.
  std::ofstream(torn, std::ios::binary) << nrbf::WriteLevelData(LevelData({0}, 0, {true}, false)).substr(0, 40);
  struct Case {
    std::string args;
    std::string input;
    std::string says;
  };
  // Each refusal is matched by a fragment, as the full text can contain the temporary path. The
  // first JSON case has 11 characters, so its error is at column 12. Among the numbers, 4294967296
  // is 2^32, which would wrap to 0 in 32 bits; 1e400 exceeds a double and fails in parsing, while
  // 1e39 fits one and reaches the range check.
  const Case cases[] = {
      {"show " + dir.File("missing.dat"), "", "missing.dat: cannot open: No such file or directory"},
      {"show " + torn, "", "torn.dat: offset 23: library name truncated"},
      {"write " + good, "{\"Stars\":[0", "standard input: parse error at line 1, column 12"},
      {"write " + good, "[1,2]", "standard input: expected an object"},
      {"write " + good, R"({"Stars":[0],"highScore":0,"Levels":[true]})", "missing key \"IsGameStartedFirstTime\""},
      {"write " + good, R"({"Stars":[0],"highScore":0,"Levels":[true],"IsGameStartedFirstTime":false,"coins":9})",
       "unknown key \"coins\""},
      {"write " + good, R"({"Stars":[0,2.5],"highScore":0,"Levels":[true],"IsGameStartedFirstTime":false})",
       "\"Stars\"[1]: expected a whole number from -2147483648 to 2147483647, found the number 2.5"},
      {"write " + good, R"({"Stars":[0],"highScore":4294967296,"Levels":[true],"IsGameStartedFirstTime":false})",
       "\"highScore\": expected a whole number"},
      {"write " + good, R"({"Stars":[0],"highScore":1e400,"Levels":[true],"IsGameStartedFirstTime":false})",
       "standard input: number overflow parsing '1e400'"},
      {"write " + good, R"({"Stars":[-1e999],"highScore":0,"Levels":[true],"IsGameStartedFirstTime":false})",
       "number overflow parsing '-1e999'"},
      {"write " + good, R"({"Stars":[0],"highScore":1e39,"Levels":[true],"IsGameStartedFirstTime":false})",
       "\"highScore\": expected a whole number from -2147483648 to 2147483647, found the number 1e+39"},
      {"write " + good, R"({"Stars":[0],"highScore":0,"Levels":[1],"IsGameStartedFirstTime":false})",
       "\"Levels\"[0]: expected true or false, found the number 1"},
      {"write " + good, R"({"Stars":[0],"highScore":0,"Levels":[true],"IsGameStartedFirstTime":null})",
       "\"IsGameStartedFirstTime\": expected true or false, found null"},
      {"write " + dir.File("no/such/dir.dat"),
       R"({"Stars":[0],"highScore":0,"Levels":[true],"IsGameStartedFirstTime":false})", "cannot create"},
  };
  const std::string before = ReadBytes(good);
  for (const auto& c : cases) {
    ToolRun r = Tool(c.args, c.input);
    EXPECT_EQ(r.status, 1) << c.args << "\n" << r.out;
    // The output includes both streams, so this also rules out partial results printed beside the
    // error.
    EXPECT_EQ(Lines(r.out), 1) << r.out;
    EXPECT_NE(r.out.find("paddock-save: "), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(c.says), std::string::npos) << r.out;
  }
  EXPECT_EQ(ReadBytes(good), before) << "a refused write leaves the file as it was";
}

TEST(PaddockSave, CommandLine) {
  ToolRun help = Tool("--help");
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("show"), std::string::npos);
  EXPECT_NE(help.out.find("write"), std::string::npos);
  // In order: no command, an unknown option before a valid command, a command without its file,
  // and an unknown command. Misuse exits with 2, which sets it apart from the 1 of a refused file
  // or input.
  for (const char* args : {"", "--frobnicate show x", "show", "delete x"}) {
    ToolRun r = Tool(args);
    EXPECT_EQ(r.status, 2) << args;
    EXPECT_NE(r.out.find("--help"), std::string::npos) << args << ": " << r.out;
  }
}

}  // namespace
