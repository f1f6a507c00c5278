/*
 * Runs a headless engine inside a test. Construction wires the UI and audio into the engine,
 * scenes are registered with the scene manager and started by index, and stepping by count, by
 * seconds or until a condition holds comes down to the same engine frame call. Destruction takes
 * the engine down and then compares the scene errors in the captured log with the expected number.
 */
#include "px/test/test_world.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "px/engine/audio_device.h"
#include "px/engine/ui_draw.h"
#include "px/scene.h"

namespace px::test {

TempDir::TempDir() {
  std::string tmpl = (std::filesystem::temp_directory_path() / "paddock-test-XXXXXX").string();
  if (!::mkdtemp(tmpl.data())) throw std::runtime_error("cannot make a temporary directory");
  path_ = tmpl;
}

TempDir::~TempDir() {
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

TestWorld::TestWorld(std::string dataDir, std::uint64_t seed, bool saveInBackground) {
  engine::SetLogToStderr(std::getenv("PADDOCK_TEST_LOG") != nullptr);
  engine::EngineConfig config;
  config.dataDir = std::move(dataDir);
  config.seed = seed;
  config.headless = true;
  config.saveInBackground = saveInBackground;
  engine_ = std::make_unique<engine::Engine>(config);
  // Canvases are laid out and clicked, sources keep their state, as in the game.
  engine::InstallUi(*engine_);
  engine::InstallAudio(*engine_);
}

TestWorld::~TestWorld() {
  // Goes first, so that scene errors logged while the engine shuts down are counted too.
  engine_.reset();
  const int errors = SceneErrors();
  EXPECT_EQ(errors, expectedSceneErrors_) << "unexpected scene errors; first lines of the log:\n" << [&] {
    std::string out;
    int n = 0;
    for (const auto& l : log_.Lines())
      if (l.level == LogLevel::Error && n++ < 10) out += "  " + l.text + "\n";
    return out;
  }();
}

int TestWorld::SceneErrors() const { return log_.Count("scene error"); }

void TestWorld::AddScene(const std::string& name, std::function<void()> build) {
  SceneManager::Register(name, std::move(build));
  if (SceneManager::SceneCountInBuild() == 1) engine_->StartScene(0);
}

void TestWorld::Build(std::function<void()> build) {
  // The count before registering is the new scene's index. A second Build makes "Test1" and starts
  // it, so one test can build repeatedly.
  const int index = SceneManager::SceneCountInBuild();
  SceneManager::Register("Test" + (index ? std::to_string(index) : std::string()), std::move(build));
  engine_->StartScene(index);
}

void TestWorld::Step(int frames, float dt) {
  for (int i = 0; i < frames; ++i) engine_->Frame(dt);
}

void TestWorld::StepSeconds(float seconds, float dt) {
  // Rounds to the nearest frame: a quotient of 59.9999 still gives 60 frames, not 59.
  const int frames = static_cast<int>(seconds / dt + 0.5f);
  Step(frames, dt);
}

bool TestWorld::StepUntil(const std::function<bool()>& done, int maxFrames, float dt) {
  for (int i = 0; i < maxFrames; ++i) {
    if (done()) return true;
    engine_->Frame(dt);
  }
  return done();
}

}  // namespace px::test
