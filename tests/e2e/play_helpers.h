// Running the real program on a data directory made ready for a level, for the end-to-end tests.
#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "px/test/test_world.h"

namespace px::test::e2e {

struct Outcome {
  int status;
  std::string output;
  // The automated player's summary, the last line that starts with "autoplay: ".
  std::string Summary() const {
    const auto at = output.rfind("autoplay: ");
    return at == std::string::npos ? std::string() : output.substr(at, output.find('\n', at) - at);
  }
  std::string Tail(std::size_t n = 3000) const { return output.substr(output.size() > n ? output.size() - n : 0); }
};

inline Outcome Shell(const std::string& cmd) {
  FILE* p = ::popen((cmd + " 2>&1").c_str(), "r");
  std::string out;
  char buf[512];
  while (p && std::fgets(buf, sizeof buf, p)) out += buf;
  const int rc = p ? ::pclose(p) : -1;
  return {WIFEXITED(rc) ? WEXITSTATUS(rc) : -1, out};
}

// Coins, the simple mode, and levels 1 to 10 open: what a player who got that far has.
inline void PrepareLevels(const TempDir& dir) {
  std::ofstream(dir.File("prefs.json")) << R"({"int":{"TotalScore":5000},"string":{"Modeselection":"Free"}})";
  const std::string progress =
      R"({"Stars":[3,3,0,0,0,0,0,0,0,0,0,0,0,0],"highScore":0,)"
      R"("Levels":[true,true,true,true,true,true,true,true,true,true,false,false,false,false],"IsGameStartedFirstTime":false})";
  Shell("echo '" + progress + "' | '" + PADDOCK_SAVE + "' write '" + dir.File("dayMode.dat") + "'");
}

inline std::string Game() { return std::string("'") + PADDOCK_BINARY + "'"; }

inline std::string AutoplayLevel(int level, const TempDir& dir) {
  return Game() + " --headless --autoplay --scene LevelSelection --level " + std::to_string(level) + " --seed 7 --data-dir '" +
         dir.Path() + "'";
}

}  // namespace px::test::e2e
