// The gameplay scene headless: a start to its first frame, an idle frame, one frame while the
// truck drives the course (with and without the automated player's own cost), and a whole level
// played by the automated player against the real time it would take, in this process and as
// the real program with its start-up; the main menu's build; the program's first window frame;
// a window frame at 1280x720 of three screens: processor time of the main thread and of the
// others (the software rasteriser's threads where there is no GPU), OpenGL draw calls and state
// changes.
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "px/content/autoplay.h"
#include "px/content/scenes.h"
#include "px/engine/audio_device.h"
#include "px/engine/backend.h"
#include "px/engine/engine.h"
#include "px/engine/log_sink.h"
#include "px/engine/physics.h"
#include "px/engine/ui_draw.h"
#include "px/engine/world.h"
#include "px/game_object.h"
#include "px/input.h"
#include "px/level/gameplay.h"
#include "px/prefs.h"
#include "level_engine.h"
#include "ui_system.h"

namespace {

px::Vector3 TruckPosition() {
  GamePlay* gp = GamePlay::ins.Get();
  px::GameObject* truck = gp ? gp->ChosenVehicle() : nullptr;
  return truck ? truck->transform().Position() : px::Vector3(0.f);
}


// A headless start to the first frame of the gameplay scene: the engine, its systems, the scene
// built with every level slot, and its first frame. The first repetition is the program's first
// start (nothing made before); the later ones show what a scene reload costs.
void BM_HeadlessStartToFirstMainSceneFrame(benchmark::State& state) {
  for (auto _ : state) {
    auto e = LevelEngine(3);
    e->Frame(1.f / 60.f);
    state.PauseTiming();
    e.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_HeadlessStartToFirstMainSceneFrame)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

// A frame of level 3 with nothing to do: the level waits on its start panel, the horse stands,
// nobody touches anything. What every frame pays before anything happens.
void BM_MainSceneIdleFrame(benchmark::State& state) {
  auto e = LevelEngine(3);
  for (int i = 0; i < 120; ++i) e->Frame(1.f / 60.f);
  for (auto _ : state) e->Frame(1.f / 60.f);
  state.counters["frames"] = static_cast<double>(state.iterations());
}
BENCHMARK(BM_MainSceneIdleFrame)->Unit(benchmark::kMicrosecond)->Repetitions(3)->ReportAggregatesOnly(true);

// The measured frames: 8 s of the truck on level 4's course, after 4 s in which the automated
// player closes the hint and sets off; it parks about 2 s later, so every frame is a driving one.
constexpr int kWarmUpFrames = 240;
constexpr int kDriveFrames = 480;

struct Stick {
  float throttle, steer;
};

// The automated player's stick on each measured frame, and where the truck ends.
std::vector<Stick> RecordDrive(px::Vector3& end) {
  auto e = LevelEngine(4);
  px::content::AutoPlayReport report;
  px::content::AutoPlayer::Launch(4, &report);
  for (int i = 0; i < kWarmUpFrames; ++i) e->Frame(1.f / 60.f);
  std::vector<Stick> sticks;
  for (int i = 0; i < kDriveFrames; ++i) {
    e->Frame(1.f / 60.f);
    // What the player set on the frame before, which this frame read.
    sticks.push_back({px::Input::GetAxisRaw("Throttle"), px::Input::GetAxisRaw("Steer")});
  }
  end = TruckPosition();
  return sticks;
}

// A driving frame of the gameplay scene with the automated player deciding every frame
// (argument 1), or with its recorded stick played back instead (argument 0): the same frames,
// so the difference is the player's own cost. end_gap_m is how far apart the two runs leave the
// truck (0: the frames were the same).
void BM_MainSceneDrivingFrame(benchmark::State& state) {
  const bool player = state.range(0) != 0;
  px::Vector3 recordedEnd{0.f};
  std::vector<Stick> sticks;
  if (!player) sticks = RecordDrive(recordedEnd);
  auto e = LevelEngine(4);
  px::content::AutoPlayReport report;
  px::content::AutoPlayer* autoplayer = px::content::AutoPlayer::Launch(4, &report);
  for (int i = 0; i < kWarmUpFrames; ++i) e->Frame(1.f / 60.f);
  if (!player) autoplayer->SetEnabled(false);
  auto* ui = e->GetSystem<px::engine::UiSystem>();
  const std::uint64_t walks = ui->TreeWalks(), changes = px::engine::CurrentWorld().ChangeRevision();
  std::size_t frame = 0;
  for (auto _ : state) {
    if (!player) {
      px::Input::SetAxis("Throttle", px::InputSource::Automation, sticks[frame].throttle);
      px::Input::SetAxis("Steer", px::InputSource::Automation, sticks[frame].steer);
      px::Input::SetAxis("Vertical", px::InputSource::Automation, sticks[frame].throttle);  // as the player sets them
      px::Input::SetAxis("Horizontal", px::InputSource::Automation, sticks[frame].steer);
    }
    e->Frame(1.f / 60.f);
    ++frame;
  }
  if (!player) state.counters["end_gap_m"] = glm::length(TruckPosition() - recordedEnd);
  state.counters["frames"] = double(frame);
  // Whole walks of the UI tree, and changes of the scene's objects, per frame: none when nothing
  // on screen came or went.
  state.counters["ui_walks_per_frame"] = double(ui->TreeWalks() - walks) / double(frame);
  state.counters["scene_changes_per_frame"] = double(px::engine::CurrentWorld().ChangeRevision() - changes) / double(frame);
}
BENCHMARK(BM_MainSceneDrivingFrame)->ArgName("autoplayer")->Arg(1)->Arg(0)->Iterations(kDriveFrames)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);

// The same driving frame without the automated player's own cost: it takes the truck onto the
// road and is then sent away, leaving the truck rolling on with the throttle held.
void BM_MainSceneDrivingFrameWithoutPlayer(benchmark::State& state) {
  auto e = LevelEngine(4);
  px::content::AutoPlayReport report;
  px::content::AutoPlayer::Launch(4, &report);
  for (int i = 0; i < 240; ++i) e->Frame(1.f / 60.f);
  if (auto* player = px::FindObjectOfType<px::content::AutoPlayer>()) px::Destroy(&player->gameObject());
  e->Frame(1.f / 60.f);
  px::Input::SetAxis("Vertical", px::InputSource::Touch, 1.f);
  for (auto _ : state) e->Frame(1.f / 60.f);
  state.counters["frames"] = static_cast<double>(state.iterations());
}
BENCHMARK(BM_MainSceneDrivingFrameWithoutPlayer)->Unit(benchmark::kMicrosecond);

void BM_AutoplayLevel3(benchmark::State& state) {
  double speedup = 0.0;
  for (auto _ : state) {
    auto e = LevelEngine(3);
    px::content::AutoPlayReport report;
    px::content::AutoPlayer::Launch(3, &report);
    const auto t0 = std::chrono::steady_clock::now();
    while (report.result == px::content::AutoPlayReport::Result::Playing && !e->QuitRequested()) e->Frame(1.f / 60.f);
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    speedup = report.gameSeconds / wall;
    state.counters["game_seconds"] = report.gameSeconds;
  }
  state.counters["times_faster_than_real_time"] = speedup;
}
BENCHMARK(BM_AutoplayLevel3)->Unit(benchmark::kMillisecond)->Iterations(3);

// The main menu built again, as on every return to it (the first start of a run draws its pictures
// only when a window shows them).
void BM_MainMenuBuild(benchmark::State& state) {
  auto e = LevelEngine(3);
  e->Frame(1.f / 60.f);
  for (auto _ : state)
    if (!e->StartScene("MainMenu")) state.SkipWithError("no main menu");
  state.counters["ui_elements"] = double(px::FindObjectsOfType<px::RectTransform>().size());
}
BENCHMARK(BM_MainMenuBuild)->Unit(benchmark::kMillisecond);

std::string Run(const std::string& cmd) {
  std::string out;
  if (FILE* p = ::popen(cmd.c_str(), "r")) {
    char buf[512];
    while (std::fgets(buf, sizeof buf, p)) out += buf;
    ::pclose(p);
  }
  return out;
}

double CpuSeconds(int who);

// The real program from its start to its exit: level 3 from the level selection, every level
// open, as the level checks run it. Its frames are 1/60 s of game time each. Its saved data lives
// in the temporary folder (argument 0) or in memory, /dev/shm (1): a run saves at about a dozen
// points, each waiting for the disk, and on a busy disk those waits outweigh the whole game.
// cpu_times_faster_than_real_time counts the program's own processor time only.
void BM_ProgramLevel3Run(benchmark::State& state) {
  const std::filesystem::path folder = state.range(0) ? std::filesystem::path("/dev/shm") : std::filesystem::temp_directory_path();
  std::error_code ec;
  if (!std::filesystem::is_directory(folder, ec)) return state.SkipWithError("no /dev/shm here");
  const std::string base = (folder / ("paddock-bench-level3-" + std::to_string(::getpid()))).string();
  const std::string dir = base + "-run";
  Run("rm -rf " + base + " && mkdir -p " + base + " && printf '%s' '{\"int\":{\"Policy\":2,\"FirstTime\":1,"
      "\"Firstimemenu\":1,\"volum\":1,\"TotalScore\":20000},\"string\":{\"Modeselection\":\"Free\"}}' >" + base + "/prefs.json");
  Run(std::string(PADDOCK_BINARY) + " --headless --data-dir " + base + " --scene LevelSelection --frames 5");
  std::string levels = "[";
  for (int i = 0; i < 40; ++i) levels += i ? ",true" : "true";
  Run("echo '{\"Stars\":[],\"highScore\":0,\"Levels\":" + levels + "],\"IsGameStartedFirstTime\":false}' | " + PADDOCK_SAVE +
      " write " + base + "/dayMode.dat");
  double wall = 0.0, cpu = 0.0;
  long frames = 0;
  for (auto _ : state) {
    state.PauseTiming();
    Run("rm -rf " + dir + " && cp -r " + base + " " + dir);
    state.ResumeTiming();
    const auto t0 = std::chrono::steady_clock::now();
    const double cpu0 = CpuSeconds(RUSAGE_CHILDREN);
    const std::string out = Run(std::string(PADDOCK_BINARY) + " --headless --autoplay --data-dir " + dir +
                                " --scene LevelSelection --level 3 2>/dev/null");
    wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    cpu += CpuSeconds(RUSAGE_CHILDREN) - cpu0;
    const auto at = out.rfind(", ");
    frames += at == std::string::npos ? 0 : std::atol(out.c_str() + at + 2);
    if (out.find("completed") == std::string::npos) state.SkipWithError(("level 3 not completed: " + out).c_str());
  }
  Run("rm -rf " + base + " " + dir);
  state.counters["game_seconds"] = double(frames) / 60.0 / double(state.iterations());
  state.counters["times_faster_than_real_time"] = wall > 0.0 ? double(frames) / 60.0 / wall : 0.0;
  state.counters["cpu_times_faster_than_real_time"] = cpu > 0.0 ? double(frames) / 60.0 / cpu : 0.0;
}
BENCHMARK(BM_ProgramLevel3Run)->ArgName("in_memory")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(10);

// The real program in a window, from its start to its first frame shown and its exit (--frames
// 1, on a fresh data folder each time): what a player waits for before the first picture, less
// nothing but the exit. Argument 1 runs it with the GL driver's shader cache off, as a first
// start after the game or the driver was installed. Needs a display.
void BM_ProgramWindowFirstFrame(benchmark::State& state) {
  if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
    state.SkipWithError("no display");
    return;
  }
  const std::string dir = (std::filesystem::temp_directory_path() / ("paddock-bench-first-" + std::to_string(::getpid()))).string();
  const std::string env = state.range(0) ? "MESA_SHADER_CACHE_DISABLE=true " : "";
  Run(env + PADDOCK_BINARY + " --data-dir " + dir + " --frames 1 >/dev/null 2>&1");  // the program's files in the page cache
  for (auto _ : state) {
    state.PauseTiming();
    Run("rm -rf " + dir);
    state.ResumeTiming();
    Run(env + PADDOCK_BINARY + " --data-dir " + dir + " --frames 1 >/dev/null 2>&1");
  }
  Run("rm -rf " + dir);
}
BENCHMARK(BM_ProgramWindowFirstFrame)->ArgName("cold_shader_cache")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10)->Repetitions(3)->ReportAggregatesOnly(true);

double CpuSeconds(int who) {
  rusage u{};
  ::getrusage(who, &u);
  return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e-6;
}

// A window frame at 1280x720 of the main menu (0), the level selection (1) or level 3 waiting at
// its start (2), frames of a fixed 1/60 s so that every run draws the same pictures.
void BM_WindowFrame(benchmark::State& state) {
  auto e = LevelEngine(3);
  const char* scenes[] = {"MainMenu", "LevelSelection", "MainScene"};
  if (state.range(0) < 2) e->StartScene(scenes[state.range(0)]);
  px::engine::DesktopOptions options;
  options.width = 1280;
  options.height = 720;
  std::string error;
  auto backend = px::engine::CreateDesktopBackend(*e, options, &error);
  if (!backend) {
    state.SkipWithError(("no window: " + error).c_str());
    return;
  }
  e->app.targetFrameRate = 100000;  // measure the frame, not the pace
  auto frame = [&] {
    backend->PumpEvents();
    e->Frame(1.f / 60.f);
    backend->EndFrame();
  };
  for (int i = 0; i < 60; ++i) frame();
  const double all0 = CpuSeconds(RUSAGE_SELF), main0 = CpuSeconds(RUSAGE_THREAD);
  for (auto _ : state) frame();
  const double all = CpuSeconds(RUSAGE_SELF) - all0, main = CpuSeconds(RUSAGE_THREAD) - main0;
  const double n = double(state.iterations());
  state.counters["main_thread_ms"] = main * 1e3 / n;
  state.counters["other_threads_ms"] = (all - main) * 1e3 / n;  // the software rasteriser's
  state.counters["draw_calls"] = backend->LastFrameDrawStats().drawCalls;
  state.counters["state_changes"] = backend->LastFrameDrawStats().stateChanges;
  backend->Close();
}
BENCHMARK(BM_WindowFrame)->ArgName("scene")->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
