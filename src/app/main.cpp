// paddock: command line, data directory, choice of back end, the frame loop.
#include <CLI/CLI.hpp>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>
#include <utility>

#include "px/content/scenes.h"
#include "px/engine/audio_device.h"
#include "px/engine/backend.h"
#include "px/engine/engine.h"
#include "px/engine/input_state.h"
#include "px/engine/log_sink.h"
#include "px/log.h"
#include "data_dir.h"
#include "desktop.h"
#include "replay.h"
#include "subsystems.h"

namespace {

constexpr const char* kUsage =
    "usage: paddock [--help] [--version] [--headless] [--data-dir DIR] [--seed N] [--frames N]\n"
    "               [--scene NAME] [--log FILE] [--window WxH] [--fullscreen] [--screenshot FILE]\n"
    "               [--frame-time MS] [--frame-jitter] [--slow-motion N] [--verbose] [--record FILE]\n"
    "               [--replay FILE] [--replay-outcome FILE]";

// An empty variable counts as unset. HOME=/home/u alone gives
// /home/u/.local/share/paddock-express; with neither variable the directory is relative to the one
// the program was started in.
std::string DefaultDataDir() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/paddock-express";
  if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/paddock-express";
  return "paddock-express";
}

// Only prints and hands back status 2; the caller must return it from main to stop the run.
int UsageError(const std::string& what) {
  std::cerr << kUsage << "\npaddock: " << what << "\n";
  return 2;
}

// A whole number from 0 to 2^64 - 1, in decimal digits alone: no sign, no wrapping, no clamping.
std::optional<std::uint64_t> ParseSeed(const std::string& text) {
  // strtoull by itself would take leading blanks and a sign, so digits are checked first. 2^64 - 1
  // has 20 digits; 18446744073709551616 has 20 too, passes here and is caught by ERANGE below.
  // errno is cleared first because a successful call leaves it alone.
  if (text.empty() || text.size() > 20 || text.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
  errno = 0;
  const unsigned long long v = std::strtoull(text.c_str(), nullptr, 10);
  if (errno == ERANGE) return std::nullopt;
  return std::uint64_t(v);
}

}  // namespace

// Goes in stages whose order matters: parse and check the options, open the log, open the replay,
// claim the data directory, build the engine, make the back end, start the scene, then hand the
// loop to the back end. Status 2 means the run was refused, 1 that no window could be had;
// otherwise the status comes from `finish`.
int main(int argc, char** argv) {
  CLI::App cli{"Paddock Express: ride, load, drive and park against the clock.", "paddock"};
  cli.set_version_flag("--version", std::string("paddock ") + PADDOCK_VERSION);
  bool headless = false;
  bool fullscreen = false;
  std::string dataDir;
  std::string logFile;
  std::string scene;
  std::string window;
  std::string screenshot;
  std::string seedText;
  std::uint64_t seed = 0;
  // -1 means no limit. The two zeros below likewise mean "not given", as their options accept
  // nothing under 1.
  long frames = -1;
  double frameMs = 0.0;
  double slowMotion = 0.0;
  bool frameJitter = false;
  bool verbose = false;
  px::app::Options extra;
  cli.add_flag("--headless", headless, "Run without a window or sound (tests, automated play)");
  cli.add_option("--data-dir", dataDir, "Where preferences and progress live");
  cli.add_option("--seed", seedText, "Seed for the random generator, to repeat a run exactly (0 to 2^64-1)");
  cli.add_option("--frames", frames, "Run this many frames, save and exit")->check(CLI::Range(0L, 2000000000L));
  cli.add_option("--scene", scene, "Start in this scene instead of the first one");
  cli.add_option("--log", logFile, "Also write the log to this file");
  cli.add_flag("--verbose", verbose, "Show the diagnostic log lines on the terminal too");
  cli.add_option("--window", window, "Window size, e.g. 1280x720");
  cli.add_flag("--fullscreen", fullscreen, "Start in fullscreen (F11 or Alt+Enter toggles)");
  cli.add_option("--screenshot", screenshot, "With --frames: write a PNG of the last frame drawn");
  cli.add_option("--frame-time", frameMs, "Milliseconds of game time in each frame (headless default 1000/60; in a window, real time)")
      ->check(CLI::Range(1.0, 333.0));
  cli.add_option("--slow-motion", slowMotion, "Window: play N times slower on the same frames, for a tester (1 to 100)")
      ->check(CLI::Range(1.0, 100.0));
  cli.add_flag("--frame-jitter", frameJitter, "Headless: uneven frames around the frame time, from --seed");
  px::app::AddOptions(cli, extra);
  px::app::ReplayOptions replayFiles;
  px::app::AddReplayOptions(cli, replayFiles);

  try {
    // CLI11 reports help and version as exceptions derived from ParseError, so their handlers must
    // stand before the general one.
    cli.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    std::cout << cli.help();
    return 0;
  } catch (const CLI::CallForVersion&) {
    std::cout << cli.version() << "\n";
    return 0;
  } catch (const CLI::ParseError& e) {
    return UsageError(e.what());
  }

  // A name given empty is no name at all: say so rather than fall back to a default.
  for (const auto& [flag, value] : {std::pair<const char*, const std::string*>{"--data-dir", &dataDir}, {"--log", &logFile},
                                    {"--scene", &scene}, {"--window", &window}, {"--screenshot", &screenshot},
                                    {"--audio-out", &extra.audioOut}, {"--record", &replayFiles.record},
                                    {"--replay", &replayFiles.replay},
                                    {"--replay-outcome", &replayFiles.replayOutcome}})
    if (cli.count(flag) > 0 && value->empty()) return UsageError(std::string(flag) + ": the name given is empty");
  if (cli.count("--seed") > 0) {
    const auto parsed = ParseSeed(seedText);
    if (!parsed) return UsageError("--seed: expected a whole number from 0 to 18446744073709551615, got \"" + seedText.substr(0, 40) + "\"");
    seed = *parsed;
  }
  // The range check lets a NaN through (it compares false both ways).
  if (cli.count("--frame-time") > 0 && !(frameMs >= 1.0 && frameMs <= 333.0))
    return UsageError("--frame-time: expected milliseconds from 1 to 333, got " + std::to_string(frameMs));
  if (cli.count("--slow-motion") > 0 && !(slowMotion >= 1.0 && slowMotion <= 100.0))
    return UsageError("--slow-motion: expected a factor from 1 to 100, got " + std::to_string(slowMotion));
  if (slowMotion > 0.0 && headless) return UsageError("--slow-motion needs a window: drop --headless");
  // The window settings go only to CreateDesktop, so a headless run would drop them without a
  // word.
  if (headless && (!window.empty() || fullscreen))
    return UsageError(std::string(window.empty() ? "--fullscreen" : "--window") + " opens no window with --headless: leave one of them out");

  px::engine::DesktopOptions desktop;
  if (!window.empty()) {
    int w = 0, h = 0;
    char tail = 0;
    // The trailing %c catches anything after the height: "1280x720" converts two fields and
    // passes, "1280x720p" converts three and "1280" one, and both are refused.
    if (std::sscanf(window.c_str(), "%dx%d%c", &w, &h, &tail) != 2 || w < 320 || h < 240 || w > 16384 || h > 16384)
      return UsageError("--window: expected WIDTHxHEIGHT (at least 320x240), got \"" + window + "\"");
    desktop.width = w;
    desktop.height = h;
    desktop.sizeAsked = true;
  }
  desktop.rememberPlacement = true;
  desktop.fullscreen = fullscreen;
  desktop.screenshotPath = screenshot;
  if (!screenshot.empty() && frames < 0) return UsageError("--screenshot needs --frames N");
  // Nothing is drawn headless, so there would be no picture to write.
  if (!screenshot.empty() && headless) return UsageError("--screenshot needs a window: drop --headless");
  if (frameJitter && !headless) return UsageError("--frame-jitter needs --headless");
  // Slowed down, every frame is the same length of game time, whatever the drawing costs.
  if (!headless && (frameMs > 0.0 || slowMotion > 0.0)) desktop.frameSeconds = float((frameMs > 0.0 ? frameMs : 1000.0 / 60.0) / 1000.0);
  // With --slow-motion 4 alone, the line above has set frames of 1000/60 ms, about 0.0167 s of
  // game time, and the factor here is 4.
  if (slowMotion > 0.0) desktop.slowMotion = float(slowMotion);
  if (std::string err; !px::app::CheckOptions(extra, err)) return UsageError(err);
  if (std::string err; !px::app::CheckReplayOptions(cli, replayFiles, err)) return UsageError(err);

  px::engine::SetLogVerbose(verbose);
  if (!logFile.empty()) {
    std::string err;
    if (!px::engine::SetLogFile(logFile, &err)) return UsageError(err);
  }

  // A recording notes where the run starts from; a replay takes all of that from its file.
  std::unique_ptr<px::app::Replay> replay;
  if (!replayFiles.record.empty() || !replayFiles.replay.empty() || !replayFiles.replayOutcome.empty()) {
    // Filled by position, so the order must match RunSetup's members. The last one is the autoplay
    // level, -1 when the run does not play itself.
    px::app::RunSetup run{seed,        scene,        dataDir.empty() ? DefaultDataDir() : dataDir, !dataDir.empty(), extra.ads,
                          extra.noAnalytics, desktop.width, desktop.height, headless, extra.autoplay ? extra.level : -1};
    std::string err;
    // Must come before ClaimDataDir: a replay refuses a given data directory that holds anything,
    // and the lock file would count. Open also changes `run`: a recording with seed 0 gets a seed
    // of its own, and a replay without --data-dir gets a temporary directory.
    if (!(replay = px::app::Replay::Open(replayFiles, run, err))) {
      std::cerr << "paddock: " << err << "\n";
      return 2;
    }
    seed = run.seed, scene = run.scene, dataDir = run.dataDir, extra.ads = run.ads, extra.noAnalytics = run.noAnalytics;
    // A size given with --window stands for the window; the replay still sets the engine's screen
    // to the recorded size in Prepare.
    if (window.empty()) desktop.width = run.width, desktop.height = run.height;
  }

  px::engine::EngineConfig config;
  config.dataDir = dataDir.empty() ? DefaultDataDir() : dataDir;
  // One program per data directory, or the last one to save would undo the other's progress.
  if (std::string err; !px::app::ClaimDataDir(config.dataDir, err)) {
    std::cerr << "paddock: " << err << "\n";
    return 2;
  }
  config.seed = seed;
  config.headless = headless;
  config.openLinks = !headless;
#ifndef __EMSCRIPTEN__
  config.saveInBackground = true;  // the game goes on while a save is made to last; the page has no threads
#endif
  px::engine::Engine engine(config);
  if (std::string err; !px::app::CheckLevel(extra, err)) return UsageError(err);
  px::app::InstallSubsystems(engine, extra, headless);
  px::content::RegisterGameScenes();

  std::unique_ptr<px::engine::Backend> backend;
  if (headless) {
    px::engine::HeadlessOptions pace;
    if (frameMs > 0.0) pace.frameSeconds = float(frameMs / 1000.0);
    pace.jitter = frameJitter;
    // The seed as it stands after Replay::Open, so a recording started without one jitters from
    // the seed it was given there.
    pace.jitterSeed = seed;
    backend = px::engine::CreateHeadlessBackend(engine, pace);
  } else {
    std::string err;
    backend = px::app::CreateDesktop(engine, desktop, &err);
    if (!backend) {
      std::cerr << "paddock: " << err << "\npaddock: run with --headless to play without a window\n";
      return 1;
    }
    // No sound device: one line in the log and a silent game.
    px::app::OpenSound(engine);
    // At a desktop the player most likely plays on the keys, on a phone by touch: the hints name
    // those from the first screen, until another device is used.
    engine.input().deviceInUse = px::app::StartingDevice();
  }

  // After StartingDevice, because a replay puts the recorded device in its place, and before
  // StartScene, so that the first scene is laid out on the recorded screen.
  if (replay) replay->Prepare(engine);
  if (std::string err; !px::app::BeforeSceneStart(engine, extra, err)) return UsageError(err);
  if (!scene.empty()) {
    if (!engine.StartScene(scene)) return UsageError("--scene: no scene named \"" + scene + "\"");
  } else {
    engine.StartScene(0);
  }
  px::app::AfterSceneStart(engine, extra);
  // Needs the scene started: a recording writes the active scene's name and the screen size into
  // its header here.
  if (std::string err; replay && !replay->Attach(engine, err)) return UsageError(err);

  long ran = 0;
  auto frame = [&] {
    // PumpEvents comes last, so no events are taken for a frame that will not run. With --frames 0
    // the first call already returns false.
    if (!((frames < 0 || ran < frames) && !engine.QuitRequested() && !(replay && replay->Done()) && backend->PumpEvents()))
      return false;
    const float dt = backend->FrameDelta();
    // The engine must get the replay's figure, not dt. A player ignores dt and returns the
    // recorded time; a recorder rounds to steps of 1/1200 s and writes that down: 0.017 s is 20.4
    // steps, so 20 are given (0.01667 s) and the rest is carried over.
    engine.Frame(replay ? replay->FrameDelta(dt) : dt);
    backend->EndFrame();
    ++ran;
    return true;
  };
  // The replay finishes first, as it hashes the engine's state, which must still be there before
  // Shutdown. A recorder returns -1, which leaves the run's own status standing; a player's 0 or 1
  // replaces it.
  auto finish = [&] {
    const int replayStatus = replay ? replay->Finish(engine) : -1;
    backend->Close();
    if (!headless) px::app::CloseSound(engine);
    engine.Shutdown();
    const int status = px::app::ExitStatus(engine, extra);
    return replayStatus >= 0 ? replayStatus : status;
  };
  // Both lambdas hold main's locals by reference, so engine, backend and replay must live for as
  // long as either can be called.
  return backend->Run(frame, finish);
}
