// The level scene with what the end of a level and the in-level controls need on top: the end
// screens and their score texts, the pause screen and rate panel, the banner carrier, the
// steering-style chooser and the sound sources. Also doubles of the ad mediation and the
// analytics client that record what the level asked of them.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "level_scene.h"
#include "px/ads.h"
#include "px/analytics.h"
#include "px/audio.h"
#include "px/test/recording_ads.h"
#include "px/ui.h"

namespace px::test {

struct PlayScene : LevelScene {
  Ref<GameObject> bannerAd;
  Ref<Canvas> pauseCanvas, ratePanel;
  Ref<Text> lavelUpScore, levelFailScore;
  Ref<Image> leftRight, steeringWheel, gyro;
  Ref<AudioSource> cheer, pickup;

  bool LevelUpShown() const { return gp->panels.levelUpCanvas->gameObject().ActiveSelf(); }
  bool LevelFailShown() const { return gp->panels.levelFailCanvas->gameObject().ActiveSelf(); }
};

// Builds into `scene`, emptied first (inside TestWorld::Build, or a scene builder that may run
// again on a reload); `tweak` as for BuildLevelScene.
void BuildPlayScene(PlayScene& scene, const std::vector<GamePlay::LevelType>& slots,
                    const Tweak& tweak = {});

// Ready at once; keeps the names of the events sent.
struct RecordingAnalytics final : AnalyticsClient {
  std::vector<std::string> events;

  DependencyTask CheckAndFixDependenciesAsync() override;
  std::shared_ptr<AnalyticsApp> DefaultInstance() override { return std::make_shared<AnalyticsApp>(); }
  void SetAnalyticsCollectionEnabled(bool) override {}
  void LogEvent(std::string_view name) override { events.emplace_back(name); }
  void LogEvent(std::string_view name, std::span<const AnalyticsParameter>) override { events.emplace_back(name); }

  int Count(std::string_view name) const;
};

// Installs both doubles for a test's scope and makes the analytics facade send at once.
struct RecordedServices {
  std::shared_ptr<RecordingAds> ads = std::make_shared<RecordingAds>();
  std::shared_ptr<RecordingAnalytics> analytics = std::make_shared<RecordingAnalytics>();
  ScopedAds scopedAds{ads};
  ScopedAnalytics scopedAnalytics{analytics};
  // Call once the scene is built.
  void ReadyAnalytics() const;
};

}  // namespace px::test
