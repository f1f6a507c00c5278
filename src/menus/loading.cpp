/*
 * Fills a loading bar from frame time, not from real loading progress, and changes scene once it
 * is full. Both components set the time scale to 1 at the start, since a scale left at 0 would
 * hold the bar still. loadingStart goes on to the next scene by index, Loading to a fixed one.
 */
#include "px/menus/loading.h"

#include "px/ads.h"
#include "px/application.h"
#include "px/audio.h"
#include "px/scene.h"
#include "px/time.h"

namespace px {
namespace {
// A bar's fill stays within 0..1: anything above is stored as 1.
void AddFill(Image& bar, float amount) { bar.fillAmount = mathf::Clamp01(bar.fillAmount + amount); }
}  // namespace

void loadingStart::Awake() { Time::SetTimeScale(1.f); }

void loadingStart::Start() {
  AudioListener::SetVolume(1.f);
  loadingBar->SetActive(true);
  // True means the bar is still filling: Update fills it only while this is set.
  isComplete = true;
}

void loadingStart::Update() {
  if (isComplete) BarFilling();
}

void loadingStart::BarFilling() {
  if (Ads::IsAppOpenAvailable() && canShowOpenApp) {
    Ads::ShowAppOpen();
    canShowOpenApp = false;
  }
  Image& bar = *fillBar;
  if (bar.fillAmount < 1.f) AddFill(bar, fillSpeed * Time::DeltaTime());
  // The exact compare works because AddFill clamps: 0.98 plus 0.05 is stored as 1.
  if (bar.fillAmount == 1.f) {
    isComplete = false;
    SceneManager::LoadSceneAsync(SceneManager::ActiveSceneIndex() + 1);
  }
}

void loadingStart::ShowopenApp() {
  Ads::ShowAppOpen();
  canShowOpenApp = false;
}

void loadingStart::PrivacyPolicyLink() { links::Open(PrivacyPolicy); }

void loadingStart::Bind(BindTable& t) {
  t.Op("BarFilling", &loadingStart::BarFilling);
  t.Op("ShowopenApp", &loadingStart::ShowopenApp);
  t.Op("PrivacyPolicyLink", &loadingStart::PrivacyPolicyLink);
}

void Loading::Start() { Time::SetTimeScale(1.f); }

void Loading::Update() { StartLoading(); }

void Loading::StartLoading() {
  Image& bar = *FillBar;
  AddFill(bar, FillSpeed * Time::DeltaTime());
  if (bar.fillAmount >= 1.f) SceneManager::LoadScene("MainScene");
}

void Loading::Bind(BindTable& t) { t.Op("StartLoading", &Loading::StartLoading); }

}  // namespace px
