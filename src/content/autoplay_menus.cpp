// The automated player in the menus: as a new player would, it agrees to the consent panel,
// collects the day's reward when it shows, closes a dialog in the way and presses the button of
// its mode. Every press is checked: one that changed nothing on screen ends the run with the
// control's name and the reason, rather than being pressed again.
#include <string>

#include "px/content/autoplay.h"
#include "px/state/global_value.h"
#include "px/state/mode.h"
#include "px/game_object.h"
#include "px/kits/daily_reward.h"
#include "px/log.h"
#include "px/menus/main_menu.h"
#include "px/prefs.h"
#include "px/scene.h"
#include "px/shop/daily_reward.h"
#include "px/ui.h"

namespace px::content {
namespace {

bool Shown(const Ref<GameObject>& go) { return go && go->ActiveInHierarchy(); }

bool LaidOut(const Button& b) {
  auto* rect = b.GetComponent<RectTransform>();
  return !rect || rect->ScreenMax().x > rect->ScreenMin().x;
}

std::uint64_t Mix(std::uint64_t h) {
  h ^= h >> 33;
  h *= 0xff51afd7ed558ccdull;
  h ^= h >> 33;
  return h;
}

}  // namespace

std::uint64_t AutoPlayer::ScreenSignature() const {
  // What is on screen: which objects are on, what the texts say, which controls can be pressed,
  // the scene and a pending load. Order-free sums, so the walk order does not matter.
  std::uint64_t sum = std::hash<std::string>{}(SceneManager::ActiveSceneName()) + (SceneManager::LoadPending() ? 1u : 0u);
  detail::ForEachObject([&](GameObject& go) {
    if (go.DestroyRequested() || !go.ActiveInHierarchy()) return;
    sum += Mix(go.InstanceId());
    if (auto* t = go.GetComponent<Text>()) sum += Mix(std::hash<std::string>{}(std::string(t->GetText())) + go.InstanceId());
    if (auto* b = go.GetComponent<Button>(); b && b->IsInteractable()) sum += Mix(go.InstanceId() * 3u + 1u);
  });
  return sum;
}

bool AutoPlayer::PressChangedNothing() {
  if (!checkPress_) return false;
  checkPress_ = false;
  if (ScreenSignature() != pressSignature_) return false;
  std::string why = "nothing on screen changed and no scene followed";
  const std::string& scene = SceneManager::ActiveSceneName();
  const std::string mode = PlayerPrefs::Get(keys::Modeselection);
  if (scene == "LevelSelection" && !ParseMode(mode))
    why = "the mode \"" + mode + "\" leads to no level";
  Log::Error("autoplay: pressing \"{}\" in {} changed nothing ({}); not pressing it again", pressed_, scene, why);
  Finish(Result::Failed);
  return true;
}

bool AutoPlayer::PressNamed(std::string_view name) {
  for (Button* b : FindObjectsOfType<Button>()) {
    if (b->gameObject().Name() != name || !b->IsInteractable() || !LaidOut(*b)) continue;
    Click(*b);
    return true;
  }
  return false;
}

void AutoPlayer::OnMainMenu() {
  // Let the menu settle for a few frames, as a player takes in a new screen.
  if (++sceneFrames_ < 10) return;
  if (auto* consent = FindObjectOfType<privacy>(true); consent && Shown(consent->priv_Policy)) {
    if (!PressButtonWithOperation("Agree")) Log::Info("autoplay: the consent panel shows no agree button yet");
    return;
  }
  if (auto* screen = FindObjectOfType<DailyRewardScreen>(); screen && screen->calendar) {
    if (Shown(screen->rewardPanel)) {
      PressNamed("Collect");
      return;
    }
    if (screen->calendar->CanClaim()) {
      PressButtonWithOperation("Claim");
      return;
    }
  }
  if (auto* menu = FindObjectOfType<GameStart>()) {
    // A dialog over the menu: "later" and "stay", as a player who wants to play.
    if (Shown(menu->RateWind)) {
      PressButtonWithOperation("RateLater");
      return;
    }
    if (Shown(menu->ExitWind)) {
      PressButtonWithOperation("ExitLater");
      return;
    }
  }
  const char* op = ParseMode(mode_) == Mode::helicopter ? "btnhelicoptermode" : "btnsimplemode";
  if (!PressButtonWithOperation(op) && sceneFrames_ > 600) {
    Log::Error("autoplay: the main menu shows no button for the {} mode", mode_);
    Finish(Result::Failed);
  }
}

}  // namespace px::content
