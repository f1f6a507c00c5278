// Scenes by name and build position, loads at the end of the frame, objects kept across scenes.
#include <gtest/gtest.h>

#include "px/scene.h"
#include "px/test/test_world.h"
#include "recorder.h"

namespace px::test {
namespace {

using Lines = std::vector<std::string>;

// Checks scene changes through the lifecycle lines that recorders write into a shared journal. The
// fixture registers two scenes, steps once so that "One" is running, and empties the journal, so
// each test sees just the lines it causes. Kept is a root object and survives a load; KeptChild
// has a parent and does not.
struct SceneTest : ::testing::Test {
  // Declared before world and so destroyed after it: recorders hold a pointer to this journal and
  // may write to it as long as the world exists.
  Journal j;
  TestWorld world;
  Ref<GameObject> kept, keptChild;
  void SetUp() override {
    world.AddScene("One", [&] {
      AddRecorder(GameObject::Create("Old"), j);
      kept = GameObject::Create("Kept");
      AddRecorder(kept.Get(), j);
      DontDestroyOnLoad(kept.Get());
      auto* holder = GameObject::Create("Holder");
      keptChild = GameObject::Create("KeptChild", &holder->transform());
      DontDestroyOnLoad(keptChild.Get());  // a child stays with its scene
    });
    world.AddScene("Two", [&] { AddRecorder(GameObject::Create("New"), j); });
    world.Step();
    j.Take();
  }
};

TEST_F(SceneTest, LoadByNameHappensAtEndOfFrameAndKeepsRootObjects) {
  // Silences the per-frame lines, which would break the exact comparison below.
  for (auto* r : FindObjectsOfType<Recorder>()) r->logUpdates = false;
  SceneManager::LoadScene("Two");
  EXPECT_EQ(SceneManager::ActiveSceneName(), "One");
  world.Step();
  // The old scene is torn down before the new one wakes. Kept adds no line, and New's Start waits
  // for the next frame.
  EXPECT_EQ(j.Take(), (Lines{"Old:OnDisable", "Old:OnDestroy", "New:Awake", "New:OnEnable"}));
  EXPECT_EQ(SceneManager::ActiveSceneName(), "Two");
  EXPECT_EQ(SceneManager::ActiveSceneIndex(), 1);
  EXPECT_TRUE(kept);
  EXPECT_FALSE(keptChild);
  world.Step();
  EXPECT_EQ(j.Take().front(), "New:Start");
}

TEST_F(SceneTest, BackgroundLoadCompletesWithinAFewFrames) {
  auto op = SceneManager::LoadSceneAsync(1);
  int frames = 0;
  // The limit keeps a load that never completes from hanging the test.
  while (!op->isDone && frames < 10) {
    world.Step();
    ++frames;
  }
  EXPECT_TRUE(op->isDone);
  EXPECT_LE(frames, 4);
  EXPECT_EQ(SceneManager::ActiveSceneName(), "Two");
}

TEST_F(SceneTest, UnknownSceneIsAnErrorLineNotACrash) {
  SceneManager::LoadScene("Nowhere");
  SceneManager::LoadScene(42);
  world.Step();
  EXPECT_EQ(SceneManager::ActiveSceneName(), "One");
  EXPECT_EQ(world.log().Errors(), 2);
}

}  // namespace
}  // namespace px::test
