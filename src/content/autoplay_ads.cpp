// The automated player and the ads: it closes a full-screen card as soon as its close control
// comes up, as a player would, and unlocks a locked level with the level selection's rewarded ad.
#include "px/content/autoplay.h"

#include "px/game_object.h"
#include "px/kits/ad_cards.h"
#include "px/log.h"
#include "px/menus/level_buttons.h"

namespace px::content {

namespace {
constexpr int kMaxAdPresses = 12;
constexpr int kFramesBetweenAdPresses = 45;  // an ad may still be loading
}  // namespace

bool AutoPlayer::HandleAdCard() {
  auto* cards = FindObjectOfType<kits::AdCards>();
  GameObject* card = cards ? cards->FullScreenCard() : nullptr;
  if (!card || !card->ActiveInHierarchy()) return false;
  // Nothing of the game takes a press while the card is up.
  ReleaseControls();
  Button* close = cards->CloseButton();
  auto* rect = close ? close->GetComponent<RectTransform>() : nullptr;
  // Pressed once it is up and laid out where a player sees it.
  if (close && close->gameObject().ActiveInHierarchy() && rect && rect->ScreenMax().x > rect->ScreenMin().x) {
    Log::Info("autoplay: closing the ad");
    Click(*close, /*checked=*/false);  // the next ad may come up at once, looking the same
  }
  return true;
}

bool AutoPlayer::UnlockWithAd(Levels& entry) {
  auto* offer = entry.GetComponent<WatchAdToUnlock>();
  Button* watch = offer ? offer->btnWatchVideo.Get() : nullptr;
  if (!watch || !watch->gameObject().ActiveInHierarchy() || adPresses_ >= kMaxAdPresses) return false;
  if (adWaitFrames_ > 0) {
    --adWaitFrames_;
    return true;
  }
  ++adPresses_;
  adWaitFrames_ = kFramesBetweenAdPresses;
  Log::Info("autoplay: watching an ad to unlock level {}", level_);
  Click(*watch, /*checked=*/false);  // with no ad ready yet it does nothing: tried again later
  return true;
}

}  // namespace px::content
