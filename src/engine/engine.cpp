// The frame loop and the static faces of the platform API (Time, PlayerPrefs, SceneManager,
// Application, Screen, MainThread), all routed to the running engine.
#include "px/engine/engine.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <condition_variable>
#include <mutex>

#include "px/application.h"
#include "px/engine/controls_state.h"
#include "px/engine/input_state.h"
#include "px/engine/prefs.h"
#include "px/engine/save_store.h"
#include "px/engine/scenes.h"
#include "px/engine/world.h"
#include "px/files.h"
#include "px/log.h"
#include "px/prefs.h"
#include "px/random.h"
#include "px/save_status.h"
#include "px/scene.h"
#include "px/time.h"


namespace px::engine {
namespace {
// The engine that the static API below reaches through Engine::Current. The constructor sets it,
// and the destructor clears it only if it still points at that same engine, so a newer engine
// stays current when an older one is destroyed after it.
Engine* g_engine = nullptr;

// Work posted from other threads for Frame to run. The mutex guards items, and posted wakes
// WaitForPostedWork. It belongs to no engine, so a task posted while none is running waits for the
// next Frame.
struct MainQueue {
  std::mutex mutex;
  std::condition_variable posted;
  std::vector<std::function<void()>> items;
};
MainQueue& Queue() {
  static MainQueue q;
  return q;
}

// Makes the missing levels of a path from the top down. For "/a/b" the search starts past the
// leading slash, so it handles "/a" first and then, when no slash is left, the whole "/a/b".
bool MakeDirs(const std::string& path) {
  if (path.empty()) return false;
  std::string partial;
  std::size_t pos = 0;
  while (pos != std::string::npos) {
    pos = path.find('/', pos + 1);
    partial = path.substr(0, pos);
    if (partial.empty()) continue;
    struct stat st{};
    // EEXIST counts as success because someone else may make the directory between the stat and
    // the mkdir.
    if (::stat(partial.c_str(), &st) != 0 && ::mkdir(partial.c_str(), 0755) != 0 && errno != EEXIST) return false;
  }
  return true;
}
}  // namespace

// Rethrows the stored exception to sort it by type, so error must not be null. Without a component
// there is nothing to count repeats by, and each failure is logged.
void ReportCallbackError(Component* component, const char* step, std::exception_ptr error) {
  // A hook that fails every frame says so once, not sixty times a second.
  if (Engine* e = Engine::TryCurrent(); component && e && e->world().NoteCallbackError(*component, step) > 1) return;
  const std::string where = component ? component->DebugName() : std::string("(no component)");
  try {
    std::rethrow_exception(error);
  } catch (const SceneError& e) {
    Log::Error("scene error in {} ({}): {}", where, step, e.what());
  } catch (const std::exception& e) {
    Log::Error("error in {} ({}): {}", where, step, e.what());
  } catch (...) {
    Log::Error("unknown error in {} ({})", where, step);
  }
}

// A scene's build position is its place in entries_, so the order of registration decides the
// numbers. If a name is registered twice, IndexOf finds the first.
void SceneRegistry::Register(std::string name, SceneManager::Builder build) {
  entries_.push_back({std::move(name), std::move(build)});
}

int SceneRegistry::IndexOf(std::string_view name) const {
  for (std::size_t i = 0; i < entries_.size(); ++i)
    if (entries_[i].name == name) return static_cast<int>(i);
  return -1;
}

// Order matters here: the store must exist and be recovered before Prefs, which is given a pointer
// to it, loads. An empty dataDir leaves the prefs path empty too.
Engine::Engine(EngineConfig config) : config_(std::move(config)) {
  static std::uint64_t engines = 0;
  serial_ = ++engines;
  g_engine = this;
  time_ = std::make_unique<TimeState>();
  world_ = std::make_unique<World>();
  // The world only borrows the time state. The engine owns it and must keep it alive for as long
  // as the world, which the destructor ensures by resetting the world first.
  world_->time = time_.get();
  input_ = std::make_unique<InputState>();
  controls_ = std::make_unique<ControlsState>();
  scenes_ = std::make_unique<SceneRegistry>();
  std::string prefsPath;
  if (!config_.dataDir.empty()) {
    if (!MakeDirs(config_.dataDir)) Log::Error("cannot create the data directory {}", config_.dataDir);
    prefsPath = files::Join(config_.dataDir, Prefs::kFileName);
  }
  store_ = std::make_unique<SaveStore>(config_.dataDir, config_.saveInBackground);
  store_->Recover();  // a save the last run left half done is finished before anything is read
  prefs_ = std::make_unique<Prefs>(prefsPath, store_.get());
  prefs_->Load();
  // A seed of 0 means the generator is left as it is.
  if (config_.seed != 0) Random::InitState(config_.seed);
}

// Shutdown comes first because it still calls the world and the systems. g_engine is cleared last,
// so Current keeps answering while those are torn down.
Engine::~Engine() {
  Shutdown();
  systems_.clear();
  world_.reset();
  if (g_engine == this) g_engine = nullptr;
}

Engine& Engine::Current() {
  if (!g_engine) throw SceneError("no engine is running");
  return *g_engine;
}
Engine* Engine::TryCurrent() { return g_engine; }

// Runs once; later calls, such as the destructor's after an explicit one, return at once. The
// scene is unloaded before the prefs are saved, so values set during the unloading are written
// too.
void Engine::Shutdown() {
  if (shutDown_) return;
  shutDown_ = true;
  world_->UnloadScene(true);
  for (auto& s : systems_) s->OnSceneUnloaded();
  if (prefs_->Dirty()) prefs_->Save();
  FlushSaves();
}

// Failures are told right after the flush because on shutdown or pause there may be no further
// Frame to tell them.
void Engine::FlushSaves() {
  store_->Flush();
  TellSaveFailures();
}

// A failed save can cover several files. If the prefs file is the only one, Prefs alone is told;
// if it failed together with others, Prefs is told and the whole group is also logged and passed
// to SaveStatus.
void Engine::TellSaveFailures() {
  for (const SaveStore::Failure& f : store_->TakeFailures()) {
    if (std::find(f.names.begin(), f.names.end(), Prefs::kFileName) != f.names.end()) {
      prefs_->SaveFailed(f.error, f.reason);
      if (f.names.size() == 1) continue;
    }
    std::string names;
    for (const std::string& n : f.names) names += (names.empty() ? "" : ", ") + n;
    Log::Error("saved data not written ({}): {}", names, f.error);
    SaveStatus::Failed(f.reason);
  }
}

bool Engine::QuitRequested() const { return app.quitRequested; }

// A call that changes nothing is ignored, so pauseChanges counts real changes. The flag is set
// before the broadcast, so hooks that ask IsPaused get the new state, and the save comes after
// them to include what they stored.
void Engine::SetPaused(bool paused) {
  if (app.paused == paused) return;
  app.paused = paused;
  ++app.pauseChanges;
  world_->BroadcastPause(paused);
  for (auto& s : systems_) s->OnPause(paused);
  if (!paused) return;
  // A paused game may be closed by the system without another word: what was saved lasts now.
  if (prefs_->Dirty()) prefs_->Save();
  FlushSaves();
}

// Replaces the current scene at once. The index must already be checked, as it is by the callers.
// Prefs are saved after the unload hooks and before the new scene is built.
static void BuildScene(Engine& e, int index) {
  auto& reg = e.scenes();
  World& world = e.world();
  world.UnloadScene(false);
  for (auto& s : e.Systems()) s->OnSceneUnloaded();
  if (e.prefs().Dirty()) e.prefs().Save();
  // Set before the builder runs, so a builder that asks for the active scene gets the new one.
  reg.active = index;
  ++reg.builds;
  // A std::exception from the builder is caught inside the deferred span, so EndDefer still gets
  // its mark and the half-built scene stays active.
  const std::size_t mark = world.BeginDefer();
  try {
    reg.entries_[std::size_t(index)].build();
  } catch (const std::exception& ex) {
    Log::Error("scene \"{}\" could not be built completely: {}", reg.entries_[std::size_t(index)].name, ex.what());
  }
  world.EndDefer(mark, true);
}

void Engine::StartScene(int buildIndex) {
  if (buildIndex < 0 || buildIndex >= static_cast<int>(scenes_->entries_.size())) {
    Log::Error("no scene at build position {}", buildIndex);
    return;
  }
  BuildScene(*this, buildIndex);
}

// True means that the name was found, not that the scene was built completely.
bool Engine::StartScene(const std::string& name) {
  const int index = scenes_->IndexOf(name);
  if (index < 0) {
    Log::Error("no scene named \"{}\"", name);
    return false;
  }
  BuildScene(*this, index);
  return true;
}

// Sleeps until work is posted or the time is up, and returns false if the queue is still empty
// then. The predicate covers false wake-ups and work posted before the call. The work stays queued
// for Frame.
bool Engine::WaitForPostedWork(std::chrono::steady_clock::time_point until) {
  std::unique_lock lock(Queue().mutex);
  return Queue().posted.wait_until(lock, until, [] { return !Queue().items.empty(); });
}

void Engine::Frame(float realDt) {
  TimeState& t = *time_;
  ++t.frameCount;
  // A long stall counts as at most kMaxFrameTime for the game clocks, while realtime below takes
  // the full length. A negative step counts as zero in both.
  t.unscaledDeltaTime = std::clamp(realDt, 0.f, kMaxFrameTime);
  // At a time scale of 0 this is 0, so scaled time stands still and no new fixed steps build up,
  // but the rest of the frame still runs.
  t.deltaTime = t.unscaledDeltaTime * t.timeScale;
  t.time += t.deltaTime;
  t.unscaledTime += t.unscaledDeltaTime;
  t.realtime += std::max(0.f, realDt);
  // Moves a fifth of the way to the new value each frame: from 0.020, a frame of 0.030 gives 0.016
  // + 0.006 = 0.022.
  t.smoothDeltaTime = t.smoothDeltaTime * 0.8f + t.deltaTime * 0.2f;

  // 0. Work handed over from other threads, and saves the saver could not make.
  TellSaveFailures();
  std::vector<std::function<void()>> posted;
  {
    std::lock_guard lock(Queue().mutex);
    // Swapped out under the lock and run without it, so a task can post another without deadlock.
    // The new one runs next frame.
    posted.swap(Queue().items);
  }
  for (auto& fn : posted) {
    try {
      fn();
    } catch (...) {
      ReportCallbackError(nullptr, "main-thread task", std::current_exception());
    }
  }

  // 1. Input.
  input_->Latch(t.unscaledDeltaTime);
  for (auto& s : systems_) s->OnInput();

  // 2. Fixed steps.
  t.fixedAccumulator += t.deltaTime;
  int steps = 0;
  // The small margin lets a step run when rounding leaves the accumulator just short of
  // kFixedStep. The cap keeps slow steps from piling up ever more work.
  while (t.fixedAccumulator + 1e-7 >= kFixedStep && steps < kMaxFixedSteps) {
    t.inFixedStep = true;
    world_->RunFixedUpdates();
    for (auto& s : systems_) s->OnFixedStep(kFixedStep);
    t.inFixedStep = false;
    t.fixedAccumulator -= kFixedStep;
    ++steps;
  }
  if (t.fixedAccumulator >= kFixedStep) t.fixedAccumulator = 0.0;  // too far behind: drop it
  // A step taken on that margin leaves a tiny negative remainder, which is dropped here.
  if (t.fixedAccumulator < 0.0) t.fixedAccumulator = 0.0;

  // 3-5. Starts, frame steps, routines and delayed calls.
  world_->RunStarts();
  world_->RunUpdates();
  world_->RunRoutinesAndInvokes(t);

  // 6. Late steps and drawing.
  world_->RunLateUpdates();
  for (auto& s : systems_) s->OnLateUpdate();
  for (auto& s : systems_) s->OnRender();

  // 7. Destroys, scene load, saving.
  world_->ProcessDestroys(t);
  // A plain load has framesLeft 0 and is built at the end of the frame that asked. An async one
  // starts at 2: progress rises from 0 to 0.45, then 0.9, and the third frame builds it, or holds
  // it at 0.9 until allowSceneActivation is set.
  if (auto& p = scenes_->pending) {
    if (p->framesLeft > 0) {
      --p->framesLeft;
      if (p->op) p->op->progress = std::min(0.9f, p->op->progress + 0.45f);
    } else if (!p->op || p->op->allowSceneActivation) {
      auto op = p->op;
      const int index = p->index;
      // Cleared before the build, with op and index copied out first, so that a load requested by
      // the builder itself is kept for the next frame.
      scenes_->pending.reset();
      BuildScene(*this, index);
      if (op) {
        op->progress = 1.f;
        op->isDone = true;
      }
    }
  }
  for (auto& s : systems_) s->OnEndFrame();
  if (app.quitRequested) {
    // Saved at once on quitting, since no later frame may come to do it.
    if (prefs_->Dirty()) prefs_->Save();
  } else {
    prefs_->SaveIfDue(t.realtime);
  }
}

bool Engine::OpenLink(std::string_view url) {
  std::string lower(url.substr(0, 8));
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  const bool web = lower.rfind("http://", 0) == 0 || lower.rfind("https://", 0) == 0;
  // Rejects control characters, spaces and DEL. The unsigned type keeps bytes of 0x80 and above
  // from comparing as negative.
  const bool clean = std::none_of(url.begin(), url.end(), [](unsigned char c) { return c < 0x21 || c == 0x7f; });
  if (!web || !clean || url.size() < 9) {
    Log::Error("refused to open link \"{}\": only plain http and https addresses are opened", url);
    return false;
  }
  // Recorded before the attempt, so the list also holds links that were only logged or that failed
  // to open.
  openedLinks_.emplace_back(url);
  if (!config_.openLinks || !linkOpener_) {
    Log::Info("open link: {}", url);
    return true;
  }
  if (!linkOpener_(std::string(url))) {
    Log::Error("could not open the link {}", url);
    return false;
  }
  return true;
}

}  // namespace px::engine

namespace px {
using engine::Engine;

// Time
float Time::DeltaTime() {
  const auto& t = Engine::Current().time();
  // Inside a fixed step the time scale does not shorten the step; it changes how many steps run
  // per frame.
  return t.inFixedStep ? engine::kFixedStep : t.deltaTime;
}
float Time::UnscaledDeltaTime() { return Engine::Current().time().unscaledDeltaTime; }
float Time::SmoothDeltaTime() { return Engine::Current().time().smoothDeltaTime; }
float Time::FixedDeltaTime() { return engine::kFixedStep; }
float Time::TimeScale() { return Engine::Current().time().timeScale; }
// Negative values become 0, and so does NaN, because its comparison is false.
void Time::SetTimeScale(float s) { Engine::Current().time().timeScale = s > 0.f ? s : 0.f; }
double Time::TimeSinceStart() { return Engine::Current().time().time; }
double Time::UnscaledTime() { return Engine::Current().time().unscaledTime; }
double Time::RealtimeSinceStartup() { return Engine::Current().time().realtime; }
long Time::FrameCount() { return Engine::Current().time().frameCount; }
bool Time::InFixedStep() { return Engine::Current().time().inFixedStep; }

// PlayerPrefs
int PlayerPrefs::GetInt(std::string_view k, int d) { return Engine::Current().prefs().GetInt(k, d); }
float PlayerPrefs::GetFloat(std::string_view k, float d) { return Engine::Current().prefs().GetFloat(k, d); }
std::string PlayerPrefs::GetString(std::string_view k, std::string_view d) { return Engine::Current().prefs().GetString(k, d); }
void PlayerPrefs::SetInt(std::string_view k, int v) { Engine::Current().prefs().SetInt(k, v); }
void PlayerPrefs::SetFloat(std::string_view k, float v) { Engine::Current().prefs().SetFloat(k, v); }
void PlayerPrefs::SetString(std::string_view k, std::string_view v) { Engine::Current().prefs().SetString(k, v); }
bool PlayerPrefs::HasKey(std::string_view k) { return Engine::Current().prefs().HasKey(k); }
void PlayerPrefs::DeleteKey(std::string_view k) { Engine::Current().prefs().DeleteKey(k); }
void PlayerPrefs::DeleteAll() { Engine::Current().prefs().DeleteAll(); }
void PlayerPrefs::Save() { Engine::Current().prefs().Save(); }

// SceneManager
void SceneManager::Register(std::string name, Builder build) {
  Engine::Current().scenes().Register(std::move(name), std::move(build));
}
// There is one pending slot, so a later valid request replaces an earlier one. A bad index leaves
// the slot as it was.
static void Request(int index, std::shared_ptr<AsyncOperation> op, int frames) {
  auto& reg = Engine::Current().scenes();
  if (index < 0 || index >= static_cast<int>(reg.entries_.size())) {
    Log::Error("no scene at build position {}", index);
    return;
  }
  reg.pending = engine::SceneRegistry::Pending{index, std::move(op), frames};
}
void SceneManager::LoadScene(std::string_view name) {
  const int index = Engine::Current().scenes().IndexOf(name);
  if (index < 0) {
    Log::Error("no scene named \"{}\"", name);
    return;
  }
  Request(index, nullptr, 0);
}
void SceneManager::LoadScene(int buildIndex) { Request(buildIndex, nullptr, 0); }
// The result is never null, even for an unknown name, so callers can read it without a check.
std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(std::string_view name) {
  auto op = std::make_shared<AsyncOperation>();
  const int index = Engine::Current().scenes().IndexOf(name);
  if (index < 0) {
    Log::Error("no scene named \"{}\"", name);
    return op;
  }
  Request(index, op, 2);
  return op;
}
std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int buildIndex) {
  auto op = std::make_shared<AsyncOperation>();
  Request(buildIndex, op, 2);
  return op;
}
const std::string& SceneManager::ActiveSceneName() {
  static const std::string none;
  auto& reg = Engine::Current().scenes();
  return reg.active >= 0 ? reg.entries_[std::size_t(reg.active)].name : none;
}
int SceneManager::ActiveSceneIndex() { return Engine::Current().scenes().active; }
int SceneManager::SceneCountInBuild() { return static_cast<int>(Engine::Current().scenes().entries_.size()); }
int SceneManager::BuildIndexOf(std::string_view name) { return Engine::Current().scenes().IndexOf(name); }
bool SceneManager::LoadPending() { return Engine::Current().scenes().pending.has_value(); }

// Application
const std::string& Application::PersistentDataPath() { return Engine::Current().config().dataDir; }
std::uint64_t Application::Run() { return Engine::Current().Serial(); }
bool Application::OpenURL(std::string_view url) { return Engine::Current().OpenLink(url); }
// Only sets a flag: the current frame runs to its end, where the prefs are saved.
void Application::Quit() { Engine::Current().app.quitRequested = true; }
bool Application::QuitRequested() { return Engine::Current().app.quitRequested; }
bool Application::IsPaused() { return Engine::Current().app.paused; }
bool Application::IsHeadless() { return Engine::Current().config().headless; }
void Application::SetTargetFrameRate(int fps) { Engine::Current().app.targetFrameRate = fps; }
int Application::TargetFrameRate() { return Engine::Current().app.targetFrameRate; }

void Screen::SetSleepTimeout(int timeout) { Engine::Current().app.sleepTimeout = timeout; }
int Screen::SleepTimeout() { return Engine::Current().app.sleepTimeout; }
int Screen::Width() { return Engine::Current().app.screenWidth; }
int Screen::Height() { return Engine::Current().app.screenHeight; }

namespace detail {
// Can be called from any thread and needs no running engine. The lock is released before the
// notify, so the woken thread does not have to wait for it.
void PostToMainThread(std::function<void()> fn) {
  {
    std::lock_guard lock(engine::Queue().mutex);
    engine::Queue().items.push_back(std::move(fn));
  }
  engine::Queue().posted.notify_all();
}
}  // namespace detail

}  // namespace px
