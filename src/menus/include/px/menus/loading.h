// The two loading screens: a bar that fills at a fixed speed, then the next scene.
#pragma once

#include <string>

#include "px/binding.h"
#include "px/game_object.h"
#include "px/state/web_links.h"
#include "px/ui.h"

namespace px {

// First loading screen (build position 0): sound forced on, an app-open ad offered once while the
// bar fills, then the scene after it in the build order (the main menu) in the background.
class loadingStart final : public Component {
 public:
  Ref<GameObject> loadingBar;
  Ref<Image> fillBar;
  float fillSpeed = 0.5f;   // fill per second
  bool isComplete = false;  // the bar is filling
  std::string PrivacyPolicy = links::PrivacyPolicy;
  bool canShowOpenApp = true;

  void Awake() override;
  void Start() override;
  void Update() override;

  void BarFilling();
  void ShowopenApp();
  void PrivacyPolicyLink();
  static void Bind(BindTable& t);
};

// Pre-level loading screen (scene "Loading"): fills its bar, then loads "MainScene".
class Loading final : public Component {
 public:
  float FillSpeed = 0.5f;
  Ref<Image> FillBar;

  void Start() override;
  void Update() override;
  void StartLoading();
  static void Bind(BindTable& t);
};

}  // namespace px
