#include "subsystems.h"

#include <memory>

#include "px/ads.h"
#include "px/analytics.h"
#include "px/engine/audio_device.h"
#include "px/engine/ui_draw.h"
#include "px/kits/local_ads.h"
#include "px/kits/local_analytics.h"

namespace px::app {

void AddOptions(CLI::App& cli, Options& o) {
  cli.add_flag("--no-analytics", o.noAnalytics, "Keep analytics collection off");
  cli.add_option("--ads", o.ads, "Advertisement availability: always, never or normal")
      ->check(CLI::IsMember({"always", "never", "normal"}));
}

bool CheckOptions(const Options&, std::string&) { return true; }

void InstallSubsystems(engine::Engine& e, const Options& o, bool) {
  engine::InstallUi(e);
  engine::InstallAudio(e);
  auto analytics = std::make_shared<kits::LocalAnalytics>();
  analytics->SetCollectionAllowed(!o.noAnalytics);
  Analytics::Install(std::move(analytics));
  Ads::Install(std::make_shared<kits::LocalAds>(kits::ParseAdAvailability(o.ads).value_or(kits::AdAvailability::Normal)));
}

void AfterSceneStart(engine::Engine&, const Options&) {}

int ExitStatus(engine::Engine&, const Options&) {
  // The last analytics events reach the file before the program ends; the client's threads are
  // joined while the engine still stands.
  if (auto* analytics = dynamic_cast<kits::LocalAnalytics*>(Analytics::Current())) analytics->Flush();
  Analytics::Install(nullptr);
  Ads::Install(nullptr);
  return 0;
}

}  // namespace px::app
