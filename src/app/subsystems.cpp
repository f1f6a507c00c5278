#include "subsystems.h"

#include <chrono>
#include <iostream>
#include <memory>

#include "px/ads.h"
#include "px/state/global_value.h"
#include "px/state/mode.h"
#include "px/analytics.h"
#include "px/content/autoplay.h"
#include "px/content/comfort_settings.h"
#include "px/content/scenes.h"
#include "px/game_object.h"
#include "px/prefs.h"
#include "px/scene.h"
#include "px/services/analytics_manager.h"
#include "px/engine/audio_device.h"
#include "px/engine/physics.h"
#include "px/engine/ui_draw.h"
#include "px/kits/local_ads.h"
#include "px/kits/local_analytics.h"

namespace px::app {

void AddOptions(CLI::App& cli, Options& o) {
  cli.add_flag("--no-analytics", o.noAnalytics, "Keep analytics collection off");
  cli.add_option("--ads", o.ads, "Advertisement availability: always, never or normal")
      ->check(CLI::IsMember({"always", "never", "normal"}));
  cli.add_flag("--autoplay", o.autoplay, "Let the automated player play (status 0 when it completes the level)");
  cli.add_option("--level", o.level, "With --autoplay: the level to press on the level selection")
      ->check(CLI::Range(1, 99));
  cli.add_flag("--buy", o.buy, "With --autoplay: in the vehicle shop, buy the next vehicle when the coins allow");
  cli.add_option("--mode", o.mode, "With --autoplay: the mode button it presses in the main menu (free or helicopter)")
      ->check(CLI::IsMember({"free", "helicopter"}));
  cli.add_option("--audio-out", o.audioOut, "Also write what the game sounds like to this WAV file");
}

bool CheckOptions(const Options& o, std::string& error) {
  if (o.level != 0 && !o.autoplay) {
    error = "--level needs --autoplay";
    return false;
  }
  if (o.buy && !o.autoplay) {
    error = "--buy needs --autoplay";
    return false;
  }
  if (!o.mode.empty() && !o.autoplay) {
    error = "--mode needs --autoplay";
    return false;
  }
  return true;
}

bool CheckLevel(const Options& o, std::string& error) {
  if (o.level == 0) return true;
  // The mode the automated player picks in the main menu, else the one stored.
  const std::string mode = o.mode.empty() ? PlayerPrefs::Get(keys::Modeselection) : std::string(ModeName(o.mode == "helicopter" ? Mode::helicopter : Mode::Free));
  const int levels = content::LevelsOfMode(mode);
  if (o.level <= levels) return true;
  error = "--level " + std::to_string(o.level) + ": the " + (mode == "helicopter" ? "helicopter" : "simple") +
          " mode has " + std::to_string(levels) + " levels";
  return false;
}

namespace {
// Made before the first scene so that no scene makes a facade of its own first.
void StartAnalyticsFacade(engine::Engine& e, const Options& o) {
  // The analytics facade lives for the whole run, so that it is ready (its dependency check
  // done) before the first level reports its start, whichever scene the program opened with.
  GameObject* holder = GameObject::Create("AnalyticsManager");
  holder->SetActive(false);
  AnalyticsManager* facade = holder->AddComponent<AnalyticsManager>();
  facade->isPersisitent = true;
  holder->SetActive(true);
  // The readiness check runs on a worker thread and answers within milliseconds; headless
  // frames run far faster than that, so give it a moment (frames of no time, at most half a
  // second) before the game goes on. Otherwise whether a quick level's start is reported would
  // depend on thread timing.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
  Ref<AnalyticsManager> ready(facade);
  // The frames of no time run the answer as soon as the worker posts it, instead of polling.
  while (!o.noAnalytics && ready && !ready->isInitialized && std::chrono::steady_clock::now() < deadline) {
    e.Frame(0.f);
    if (ready && !ready->isInitialized) engine::Engine::WaitForPostedWork(deadline);
  }
}
}  // namespace

void InstallSubsystems(engine::Engine& e, const Options& o, bool) {
  engine::InstallUi(e);
  engine::InstallAudio(e);
  // Up front: installed lazily, it could join the system list while the engine walks it.
  engine::InstallPhysics(e);
  auto analytics = std::make_shared<kits::LocalAnalytics>();
  analytics->SetCollectionAllowed(!o.noAnalytics);
  Analytics::Install(std::move(analytics));
  Ads::Install(std::make_shared<kits::LocalAds>(kits::ParseAdAvailability(o.ads).value_or(kits::AdAvailability::Normal)));
  StartAnalyticsFacade(e, o);
  content::CreateSaveNotice();
  content::CreateLinkNotice();
  content::ApplyComfortSettings();  // the player's text size and effects volume from the first screen on
}

namespace {
content::AutoPlayReport g_autoplay;
}

bool BeforeSceneStart(engine::Engine& e, const Options& o, std::string& error) {
  if (o.audioOut.empty()) return true;
  return engine::StartAudioRecording(e, o.audioOut, &error);
}

void AfterSceneStart(engine::Engine&, const Options& o) {
  // The first scene readies the mediation; a run opened in a later one (--scene) does it here.
  if (SceneManager::ActiveSceneIndex() != 0) Ads::Initialize();
  if (o.autoplay) content::AutoPlayer::Launch(o.level, &g_autoplay, o.mode.empty() ? "free" : o.mode)->Buying(o.buy);
}

int ExitStatus(engine::Engine& e, const Options& o) {
  int status = 0;
  const std::string soundFailure = o.audioOut.empty() ? std::string() : engine::StopAudioRecording(e);
  if (o.autoplay) {
    status = g_autoplay.result == content::AutoPlayReport::Result::Completed ? 0 : 1;
    std::cout << "autoplay: " << g_autoplay.Summary() << std::endl;
  }
  if (!soundFailure.empty()) {
    std::cerr << "paddock: the sound recording \"" << o.audioOut << "\" could not be written: " << soundFailure << "\n";
    status = 1;
  }
  // The last analytics events reach the file before the program ends; the client's threads are
  // joined while the engine still stands.
  if (auto* analytics = dynamic_cast<kits::LocalAnalytics*>(Analytics::Current())) analytics->Flush();
  Analytics::Install(nullptr);
  Ads::Install(nullptr);
  return status;
}

}  // namespace px::app
