// The engine: owns the world of objects, the scenes, the clock, the input layer, the preference
// store and the subsystems (physics, rendering, UI, audio), and runs one frame at a time.
//
// One frame, in order:
//  1. The input layer latches its sources; systems' OnInput (UI hit testing, device input).
//  2. Fixed steps of 0.02 s of scaled time (at most kMaxFixedSteps a frame): FixedUpdate of each
//     component, then systems' OnFixedStep (physics advances and delivers contacts).
//  3. Pending start steps.   4. Update of every enabled component on an active object.
//  5. Routines whose wait is over resume; delayed calls whose time has come run.
//  6. LateUpdate; systems' OnLateUpdate, then OnRender.
//  7. Requested destroys; a requested scene load; systems' OnEndFrame; the store saves if due.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <exception>

#include "px/component.h"
#include "px/game_object.h"

namespace px::engine {

class World;
class Prefs;
class SaveStore;
class InputState;
struct ControlsState;
class SceneRegistry;
struct TimeState;

// A subsystem stepped by the frame loop. Register with Engine::AddSystem.
class System {
 public:
  virtual ~System() = default;
  virtual void OnInput() {}
  virtual void OnFixedStep(float /*dt*/) {}
  virtual void OnLateUpdate() {}
  virtual void OnRender() {}
  virtual void OnEndFrame() {}
  virtual void OnSceneUnloaded() {}
  virtual void OnPause(bool /*paused*/) {}
};

struct EngineConfig {
  std::string dataDir;          // empty: no preference file (pure in-memory store)
  std::uint64_t seed = 0;       // 0: seeded from the clock
  bool headless = true;
  bool openLinks = false;       // false: links are logged and recorded, not opened
  // Saved files written by a saver thread while the game goes on (see SaveStore); waited for on
  // pause and at exit. False: each save is made before the call returns (the browser, tests).
  bool saveInBackground = false;
};

inline constexpr float kFixedStep = 0.02f;
inline constexpr int kMaxFixedSteps = 17;  // 1/3 s, the frame-time cap, in fixed steps
inline constexpr float kMaxFrameTime = 1.f / 3.f;

class Engine {
 public:
  explicit Engine(EngineConfig config);
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  static Engine& Current();
  static Engine* TryCurrent();
  // Which engine of the process this is (1 for the first): a later one may reuse an address.
  std::uint64_t Serial() const { return serial_; }

  // Builds the scene at `buildIndex` (or by name) right now, with its creation steps.
  void StartScene(int buildIndex);
  bool StartScene(const std::string& name);
  // One frame of `realDeltaSeconds` real time.
  void Frame(float realDeltaSeconds);
  // Sleeps until another thread hands the main thread work (run by the next frame) or `until`
  // passes; true when work is waiting.
  static bool WaitForPostedWork(std::chrono::steady_clock::time_point until);
  // Disables and destroys every object and saves the store; the destructor does it too.
  void Shutdown();
  // Waits until every save handed to the saver lasts, and tells of those that failed.
  void FlushSaves();

  void SetPaused(bool paused);  // window lost focus or was minimised
  bool QuitRequested() const;

  template <class T>
  T* GetSystem() const {
    for (const auto& s : systems_)
      if (auto* t = dynamic_cast<T*>(s.get())) return t;
    return nullptr;
  }
  template <class T>
  T* AddSystem(std::unique_ptr<T> system) {
    T* raw = system.get();
    systems_.push_back(std::move(system));
    return raw;
  }
  const std::vector<std::unique_ptr<System>>& Systems() const { return systems_; }

  World& world() { return *world_; }
  Prefs& prefs() { return *prefs_; }
  SaveStore& store() { return *store_; }
  InputState& input() { return *input_; }
  ControlsState& controls() { return *controls_; }
  SceneRegistry& scenes() { return *scenes_; }
  TimeState& time() { return *time_; }
  const EngineConfig& config() const { return config_; }

  // Links handed to OpenURL, for tests.
  const std::vector<std::string>& OpenedLinks() const { return openedLinks_; }

  // What the program around the game knows; back ends update the screen size.
  struct AppState {
    bool quitRequested = false;
    bool paused = false;
    // Counts every change of `paused`: a pause and resume within one poll of the window's events
    // leaves `paused` as it was, and only this shows it happened.
    long pauseChanges = 0;
    int targetFrameRate = 60;
    int sleepTimeout = -2;
    int screenWidth = 1280;
    int screenHeight = 720;
  };
  AppState app;
  // Checks the address (plain http or https only) and hands it to the opener the desktop back
  // end installed (SDL's URL opener); with none, or with links off, it is only logged.
  bool OpenLink(std::string_view url);
  using LinkOpener = std::function<bool(const std::string& url)>;
  void SetLinkOpener(LinkOpener opener) { linkOpener_ = std::move(opener); }

 private:
  void TellSaveFailures();
  std::uint64_t serial_ = 0;
  EngineConfig config_;
  std::unique_ptr<World> world_;
  std::unique_ptr<SaveStore> store_;  // before prefs_, which saves through it
  std::unique_ptr<Prefs> prefs_;
  std::unique_ptr<InputState> input_;
  std::unique_ptr<ControlsState> controls_;
  std::unique_ptr<SceneRegistry> scenes_;
  std::unique_ptr<TimeState> time_;
  std::vector<std::unique_ptr<System>> systems_;
  std::vector<std::string> openedLinks_;
  LinkOpener linkOpener_;
  bool shutDown_ = false;
};

// Runs a callback of `component` inside the callback boundary: a SceneError (or any other
// exception) is logged with the object's and component's names and the frame goes on.
void ReportCallbackError(Component* component, const char* step, std::exception_ptr error);
template <class F>
void Guarded(Component& component, const char* step, F&& fn) {
  try {
    fn();
  } catch (...) {
    ReportCallbackError(&component, step, std::current_exception());
  }
}

// Sends a contact or message to every component of `object` (enabled or not), guarded. The
// list is snapshotted first, so a callback may add or destroy components.
template <class F>
void ForEachComponent(GameObject& object, const char* step, F&& fn) {
  std::vector<Ref<Component>> targets;
  targets.reserve(object.Components().size());
  for (const auto& c : object.Components()) targets.emplace_back(c.get());
  for (const auto& r : targets)
    if (Component* c = r.Get(); c && !c->BeingDestroyed()) Guarded(*c, step, [&] { fn(*c); });
}

}  // namespace px::engine
