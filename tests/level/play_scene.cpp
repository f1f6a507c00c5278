/*
 * Extends the base level scene by handing BuildLevelScene a callback that creates the additional
 * objects and stores the same references in the scene struct and in GamePlay, so a test can check
 * what the game code changes. The remaining functions serve the recording doubles: totals over the
 * requests and event names kept so far, and a dependency check that is already complete when it is
 * returned.
 */
#include "play_scene.h"

#include <algorithm>

#include "px/services/analytics_manager.h"

namespace px::test {

void BuildPlayScene(PlayScene& s, const std::vector<GamePlay::LevelType>& slots, const Tweak& tweak) {
  s = PlayScene{};               // a reload builds afresh
  GamePlay::isLevelUp = false;  // static: left over from an earlier scene
  BuildLevelScene(s, slots, [&](GamePlay& gp, LevelScene& level) {
    gp.BannerAd = s.bannerAd = GameObject::Create("BannerAd");
    gp.pauseCanvas = s.pauseCanvas = GameObject::Create("PauseCanvas")->AddComponent<Canvas>();
    gp.RatePanel = s.ratePanel = GameObject::Create("RatePanel")->AddComponent<Canvas>();
    gp.lavelUpScore = s.lavelUpScore = GameObject::Create("LevelUpScore")->AddComponent<Text>();
    gp.levelFailScore = s.levelFailScore = GameObject::Create("LevelFailScore")->AddComponent<Text>();
    gp.LeftRight = s.leftRight = GameObject::Create("LeftRight")->AddComponent<Image>();
    gp.StaringWheel = s.steeringWheel = GameObject::Create("StaringWheel")->AddComponent<Image>();
    gp.GYro = s.gyro = GameObject::Create("GYro")->AddComponent<Image>();
    s.cheer = GameObject::Create("Cheering")->AddComponent<AudioSource>();
    gp._cheerSFX.cheeringSource = s.cheer;
    gp.pickup = s.pickup = GameObject::Create("Pickup")->AddComponent<AudioSource>();
    s.pickup->playOnAwake = false;
    s.pickup->clip = AudioClip::Create("chime", std::vector<float>(44100, 0.f));
    // Runs after the wiring above, so a case can replace or clear what was just assigned. The
    // default tweak is empty, hence the test.
    if (tweak) tweak(gp, level);
  });
}

int RecordingAds::Count(AdRequestKind kind) const {
  return static_cast<int>(std::count_if(requests.begin(), requests.end(),
                                        [kind](const AdRequest& r) { return r.kind == kind; }));
}

DependencyTask RecordingAnalytics::CheckAndFixDependenciesAsync() {
  DependencyTask task;
  task.Complete(DependencyStatus::Available);
  return task;
}

int RecordingAnalytics::Count(std::string_view name) const {
  // Counts exact, case-sensitive matches; an event sent twice counts as two.
  return static_cast<int>(std::count(events.begin(), events.end(), name));
}

void RecordedServices::ReadyAnalytics() const { AnalyticsManager::Ins()->isInitialized = true; }

}  // namespace px::test
