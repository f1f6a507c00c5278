// Recording a run (--record FILE) and playing it back (--replay FILE): what the input layer
// received each frame, the frame times, the seed, the first scene and the saved data the run
// started from. A run ends with a line giving its state hash, the same for a recording and each
// of its replays. The file's layout is described in the README.
#pragma once

#include <CLI/CLI.hpp>

#include <cstdint>
#include <memory>
#include <string>

#include "px/engine/engine.h"

namespace px::app {

struct ReplayOptions {
  std::string record;
  std::string replay;
  std::string replayOutcome;  // played against today's levels, judged by what it reaches
};

// What a run starts from; a replay takes all of it from its file.
struct RunSetup {
  std::uint64_t seed = 0;
  std::string scene;    // empty: the first scene
  std::string dataDir;  // resolved; a replay without --data-dir plays in a directory of its own
  bool dataDirGiven = false;
  std::string ads = "normal";
  bool noAnalytics = false;
  int width = 1280, height = 720;
  bool headless = true;
  int autoplayLevel = -1;  // -1: no automated player; 0: it plays whatever the scene offers
};

void AddReplayOptions(CLI::App& cli, ReplayOptions& options);
// False and `error` when the flags do not go together (a replay takes its run from its file).
bool CheckReplayOptions(const CLI::App& cli, const ReplayOptions& options, std::string& error);

class Replay {
 public:
  virtual ~Replay() = default;
  // Before the engine is made. Recording: notes the saved data. Replaying: reads and checks the
  // whole file, fills `setup` from it and writes its saved data into the data directory. Null
  // with `error` set when the file is refused.
  static std::unique_ptr<Replay> Open(const ReplayOptions& options, RunSetup& setup, std::string& error);

  // Before the first scene is built.
  virtual void Prepare(engine::Engine&) {}
  // After the first scene is built.
  virtual bool Attach(engine::Engine& engine, std::string& error) = 0;
  // The frame time to give the engine: the real one when recording, the recorded one replaying.
  virtual float FrameDelta(float real) = 0;
  // Replaying: every recorded frame is played (or the replay stopped on a mismatch).
  virtual bool Done() const = 0;
  // Prints the state hash line (and ends the file when recording). Returns the exit status a
  // replay decides (0 when it ended as recorded), or -1 to leave it to the rest of the program.
  virtual int Finish(engine::Engine& engine) = 0;
};

// Hash of what a run leaves: the player's and the vehicles' transforms, the clock, the score
// and the saved data (preferences and progress files).
std::uint64_t StateHash(engine::Engine& engine, long frames);

}  // namespace px::app
