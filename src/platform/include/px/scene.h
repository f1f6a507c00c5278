// Scenes: builders registered by name and build position, loaded at the end of the frame.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace px {

// Progress of a scene load in the background; it completes within a few frames.
struct AsyncOperation {
  float progress = 0.f;
  bool isDone = false;
  bool allowSceneActivation = true;
};

class SceneManager {
 public:
  // The scene's builder makes every object and wires every reference; callbacks come after.
  using Builder = std::function<void()>;
  // Registration order is the build order.
  static void Register(std::string name, Builder build);

  static void LoadScene(std::string_view name);
  static void LoadScene(int buildIndex);
  static std::shared_ptr<AsyncOperation> LoadSceneAsync(std::string_view name);
  static std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex);

  static const std::string& ActiveSceneName();
  static int ActiveSceneIndex();
  static int SceneCountInBuild();
  static int BuildIndexOf(std::string_view name);  // -1 when unknown
  static bool LoadPending();
};

}  // namespace px
