// The gameplay scene headless: a start to its first frame, one frame while the truck drives the
// course (with and without the automated player's own cost), and a whole level played by the
// automated player against the real time it would take.
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "px/content/autoplay.h"
#include "px/content/scenes.h"
#include "px/engine/audio_device.h"
#include "px/engine/engine.h"
#include "px/engine/log_sink.h"
#include "px/engine/physics.h"
#include "px/engine/ui_draw.h"
#include "px/engine/world.h"
#include "px/game_object.h"
#include "px/input.h"
#include "px/level/gameplay.h"
#include "px/prefs.h"
#include "ui_system.h"

namespace {

px::Vector3 TruckPosition() {
  GamePlay* gp = GamePlay::ins.Get();
  px::GameObject* truck = gp ? gp->ChosenVehicle() : nullptr;
  return truck ? truck->transform().Position() : px::Vector3(0.f);
}

std::unique_ptr<px::engine::Engine> LevelEngine(int level) {
  px::engine::SetLogToStderr(false);
  px::engine::EngineConfig config;
  config.seed = 7;
  auto e = std::make_unique<px::engine::Engine>(config);
  px::engine::InstallUi(*e);
  px::engine::InstallAudio(*e);
  px::engine::InstallPhysics(*e);
  px::content::RegisterGameScenes();
  px::PlayerPrefs::SetInt("CurrentLevel", level);
  px::PlayerPrefs::SetInt("Complete", level);
  px::PlayerPrefs::SetString("Modeselection", "Free");
  e->StartScene("MainScene");
  return e;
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

}  // namespace

BENCHMARK_MAIN();
