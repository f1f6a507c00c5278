/*
 * Extends the basic level scene with end screens, steering images and sounds, and supplies the
 * bodies of the recording doubles. The callback handed to BuildLevelScene creates the added
 * objects and stores nearly all of them twice: in the scene struct for the test to inspect, and in
 * the GamePlay field for the level to use. The caller's tweak runs after this wiring, so it can
 * replace any part of it.
 */
#include "play_scene.h"

#include <algorithm>

#include "px/services/analytics_manager.h"

namespace px::test {

void BuildPlayScene(PlayScene& s, const std::vector<GamePlay::LevelType>& slots, const Tweak& tweak) {
  s = PlayScene{};               // a reload builds afresh
  GamePlay::Outcome::isLevelUp = false;  // static: left over from an earlier scene
  BuildLevelScene(s, slots, [&](GamePlay& gp, LevelScene& level) {
    gp.panels.BannerAd = s.bannerAd = GameObject::Create("BannerAd");
    gp.panels.pauseCanvas = s.pauseCanvas = GameObject::Create("PauseCanvas")->AddComponent<Canvas>();
    gp.panels.RatePanel = s.ratePanel = GameObject::Create("RatePanel")->AddComponent<Canvas>();
    gp.outcome.lavelUpScore = s.lavelUpScore = GameObject::Create("LevelUpScore")->AddComponent<Text>();
    gp.outcome.levelFailScore = s.levelFailScore = GameObject::Create("LevelFailScore")->AddComponent<Text>();
    gp.controls.LeftRight = s.leftRight = GameObject::Create("LeftRight")->AddComponent<Image>();
    gp.controls.StaringWheel = s.steeringWheel = GameObject::Create("StaringWheel")->AddComponent<Image>();
    gp.controls.GYro = s.gyro = GameObject::Create("GYro")->AddComponent<Image>();
    s.cheer = GameObject::Create("Cheering")->AddComponent<AudioSource>();
    gp.sounds._cheerSFX.cheeringSource = s.cheer;
    gp.sounds.pickup = s.pickup = GameObject::Create("Pickup")->AddComponent<AudioSource>();
    s.pickup->playOnAwake = false;
    // The samples are all zero, so the clip has a length but makes no sound.
    s.pickup->clip = AudioClip::Create("chime", std::vector<float>(44100, 0.f));
    if (tweak) tweak(gp, level);
  });
}

DependencyTask RecordingAnalytics::CheckAndFixDependenciesAsync() {
  DependencyTask task;
  // Completed before it is returned, so a caller finds the result there at once.
  task.Complete(DependencyStatus::Available);
  return task;
}

int RecordingAnalytics::Count(std::string_view name) const {
  // Compares whole names; one that was never sent gives 0.
  return static_cast<int>(std::count(events.begin(), events.end(), name));
}

void RecordedServices::ReadyAnalytics() const { AnalyticsManager::Ins()->isInitialized = true; }

}  // namespace px::test
