// Test fixture: a headless engine, a scene built from a lambda, frames stepped by hand with a
// chosen frame time, and the log captured. A test fails on any scene error it did not expect.
#pragma once

#include <functional>
#include <string>

#include "px/engine/engine.h"
#include "px/engine/log_sink.h"
#include "px/game_object.h"

namespace px::test {

// A fresh directory under the system's temporary directory, removed afterwards.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& Path() const { return path_; }
  std::string File(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

class TestWorld {
 public:
  // `saveInBackground`: saves are made by the saver thread, as in the desktop program.
  explicit TestWorld(std::string dataDir = {}, std::uint64_t seed = 1, bool saveInBackground = false);
  ~TestWorld();

  // Registers a scene (name, builder) and builds it now when it is the first one.
  void AddScene(const std::string& name, std::function<void()> build);
  // Registers "Test" with `build` and starts it.
  void Build(std::function<void()> build);

  void Step(int frames = 1, float dt = 1.f / 60.f);
  void StepSeconds(float seconds, float dt = 1.f / 60.f);
  // Steps until `done` holds or `maxFrames` ran; returns whether it held.
  bool StepUntil(const std::function<bool()>& done, int maxFrames = 10000, float dt = 1.f / 60.f);

  engine::Engine& engine() { return *engine_; }
  engine::LogCapture& log() { return log_; }
  // Scene errors this test expects; the destructor checks the count.
  void ExpectSceneErrors(int count) { expectedSceneErrors_ = count; }
  int SceneErrors() const;

 private:
  engine::LogCapture log_;
  std::unique_ptr<engine::Engine> engine_;
  int expectedSceneErrors_ = 0;
};

}  // namespace px::test
