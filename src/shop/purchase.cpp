/*
 * Runs the showroom: Next and Prev move PlayerIndex round the list, and ShowVehicle redraws
 * picture, price and buttons from the stored lock. Buying takes two steps, ItemShow comparing
 * balance and price before it opens the confirmation, and Buy_item spending the coins and writing
 * the lock. A video takes two calls as well: WatchVideo notes its type in numb, which
 * AfterWatchVideo reads to choose the reward. Update polls the stored unlocks and moves the figure
 * bars.
 */
#include "px/shop/purchase.h"

#include <string>

#include "px/prefs.h"
#include "px/scene.h"
#include "px/state/coins.h"
#include "px/state/global_value.h"
#include "px/time.h"

namespace {
void Set(const px::Ref<px::GameObject>& go, bool shown) {
  if (go) go->SetActive(shown);
}
}  // namespace

int Purchase::Price() const {
  // Prices and pictures are separate lists, so a vehicle can have a picture and no price; that
  // throws here instead of reading past the end.
  if (PlayerIndex < 0 || PlayerIndex >= static_cast<int>(PlayerPrice.size()))
    throw px::SceneError("showroom: no price for vehicle " + std::to_string(PlayerIndex));
  return PlayerPrice[static_cast<std::size_t>(PlayerIndex)];
}

const std::string& Purchase::Key() const {
  if (PlayerIndex < 0 || PlayerIndex >= static_cast<int>(PlayerShow.size()) || !PlayerShow[static_cast<std::size_t>(PlayerIndex)])
    throw px::SceneError("showroom: no picture for vehicle " + std::to_string(PlayerIndex));
  return PlayerShow[static_cast<std::size_t>(PlayerIndex)]->name;
}

void Purchase::Start() {
  px::Time::SetTimeScale(1.f);
  pp = this;
  // The truck the levels wear, when it is still the player's; the first one otherwise.
  const int chosen = px::PlayerPrefs::Get(keys::FirstVehicle);
  PlayerIndex = 0;
  // The stored index is checked against the list before its picture's name is used as a lock key.
  // With three pictures, a stored 3 falls back to vehicle 0.
  if (chosen > 0 && chosen < static_cast<int>(PlayerShow.size()) && PlayerShow[static_cast<std::size_t>(chosen)] &&
      px::PlayerPrefs::Get(keys::Lock(PlayerShow[static_cast<std::size_t>(chosen)]->name)) == 1)
    PlayerIndex = chosen;
  ScoreLevels = Coins::Balance();
  indexLevel = px::PlayerPrefs::Get(keys::CurrentLevel);
  // ShowVehicle indexes the list with at(), which would throw on an empty one.
  if (!PlayerShow.empty()) ShowVehicle();
}

void Purchase::Update() {
  // Read from the preferences on each update, so a map unlocked on an earlier visit opens without
  // Start having to handle it.
  if (px::PlayerPrefs::Get(keys::AutumnUnlock) == 1) {
    autumnBtn->interactable = true;
    autumnLock->gameObject().SetActive(false);
  }
  if (px::PlayerPrefs::Get(keys::WinterUnlock) == 1) {
    winterBtn->interactable = true;
    winterLock->gameObject().SetActive(false);
  }
  if (px::PlayerPrefs::Get(keys::AdsWatched) == AdsToWatch) Set(BikesWatchVideo, false);
  ScoreMenu->SetText(std::to_string(Coins::Balance()));
  if (PlayerIndex >= 0 && PlayerIndex < static_cast<int>(kFigures.size())) {
    const Figures& f = kFigures[static_cast<std::size_t>(PlayerIndex)];
    // The power bar alone tells whether the fill is done: at full ratio it equals f.power exactly
    // and the calls stop. The table's power values all differ, so a change of vehicle starts them
    // again; with two equal values, Prev between those vehicles would leave the other bars on the
    // old figures.
    if (power_br->fillAmount != f.power) Description(f.power, 0, f.weight, 0, f.grip, 0);
  }
}

void Purchase::Description(float pow, int, float weight, int, float grip, int) {
  fillratio += px::Time::SmoothDeltaTime();
  // Only the local ratio is limited; fillratio keeps its excess. After half a second t is 0.5, and
  // a power of 0.8 shows as 0.4.
  const float t = fillratio < 0.f ? 0.f : (fillratio > 1.f ? 1.f : fillratio);
  power_br->fillAmount = pow * t;
  weight_bar->fillAmount = weight * t;
  grip_bar->fillAmount = grip * t;
  nitro_bar->fillAmount = grip * t;  // nitro follows the grip
}

void Purchase::reset_Disctriptions() {
  power_br->fillAmount = 0.f;
  weight_bar->fillAmount = 0.f;
  grip_bar->fillAmount = 0.f;
  nitro_bar->fillAmount = 0.f;
  // Has to be cleared with the bars, or the next Description would fill them at once instead of
  // from empty.
  fillratio = 0.f;
}

void Purchase::ShowVehicle() {
  iapBikeImage->sprite = PlayerShow.at(static_cast<std::size_t>(PlayerIndex));
  ScoreLevels = Coins::Balance();
  // The first truck is always the player's.
  PlayerPurchased = PlayerIndex == 0 ? 1 : px::PlayerPrefs::Get(keys::Lock(Key()));
  // Any lock value other than 1 counts as not owned.
  const bool owned = PlayerPurchased == 1;
  Set(BuyButton, !owned);
  Set(PlayButton, owned);
  Set(purchasedImg, owned);
  Score_Txt->SetText(owned ? std::string("Owned") : PriceText());
}

std::string Purchase::PriceText() const { return std::to_string(Price()) + " coins"; }

void Purchase::Next() {
  reset_Disctriptions();
  PlaySound();
  if (PlayerShow.empty()) return;
  // Wraps round: with five vehicles, 4 is followed by 0, and Prev goes from 0 to 4.
  if (++PlayerIndex >= static_cast<int>(PlayerShow.size())) PlayerIndex = 0;
  ShowVehicle();
}

void Purchase::Prev() {
  // The bars are not reset: after a finished fill they take the new figures at once.
  PlaySound();
  if (PlayerShow.empty()) return;
  if (--PlayerIndex < 0) PlayerIndex = static_cast<int>(PlayerShow.size()) - 1;
  ShowVehicle();
}

void Purchase::ItemShow() {
  PlaySound();
  // Vehicle 0 is not for sale, so neither panel opens for it.
  if (PlayerIndex < 1) return;
  ScoreLevels = Coins::Balance();
  // A balance of exactly the price buys too, leaving nothing.
  if (ScoreLevels >= Price()) {
    Set(BuyCanvas, true);
  } else {
    Set(NotEnough, true);
    // Stays hidden while the panel is up; CloseNotEnough or a coin video brings it back.
    Set(BuyButton, false);
  }
}

void Purchase::Buy_item() {
  PlaySound();
  // Spent from the one balance as it stands now; coins gone meanwhile send the player to the
  // video offer instead.
  if (!Coins::Spend(Price())) {
    Set(BuyCanvas, false);
    Set(NotEnough, true);
    Set(BuyButton, false);
    ScoreLevels = Coins::Balance();
    return;
  }
  ScoreLevels = Coins::Balance();
  // Written only after the spend has succeeded, so a refused purchase leaves the vehicle locked.
  px::PlayerPrefs::Set(keys::Lock(Key()), 1);
  PlayerPurchased = px::PlayerPrefs::Get(keys::Lock(Key()));
  Set(BuyCanvas, false);
  Set(BuyButton, false);
  Set(PlayButton, true);
  Set(purchasedImg, true);
  Score_Txt->SetText("Owned");
}

void Purchase::No_Buy() {
  PlaySound();
  Set(BuyButton, true);
  Set(BuyCanvas, false);
  Score_Txt->SetText(PriceText());
}

void Purchase::CloseNotEnough() {
  PlaySound();
  Set(NotEnough, false);
  // The button returns only for a vehicle that can still be bought, not for an owned one or
  // vehicle 0.
  if (PlayerPurchased != 1 && PlayerIndex != 0) Set(BuyButton, true);
}

void Purchase::WatchVideo(int adType) {
  PlaySound();
  numb = adType;
}

void Purchase::AfterWatchVideo() {
  PlaySound();
  const int count = px::PlayerPrefs::Get(keys::AdsWatched) + 1;
  adsWatched_txt->SetText(std::to_string(count));
  px::PlayerPrefs::Set(keys::AdsWatched, count);
  // Compares for equality, so the confirmation appears on the video that reaches the target: with
  // AdsToWatch 3, on the third and not on the fourth.
  if (px::PlayerPrefs::Get(keys::AdsWatched) == AdsToWatch) Set(UnlockConfirmation, true);
  switch (numb) {
    case 4:
      px::PlayerPrefs::Set(keys::WinterUnlock, 1);
      winterBtn->interactable = true;
      winterLock->gameObject().SetActive(false);
      break;
    case 3:
      px::PlayerPrefs::Set(keys::AutumnUnlock, 1);
      autumnBtn->interactable = true;
      autumnLock->gameObject().SetActive(false);
      break;
    case 1:
      Coins::Grant(videoCoins);
      ScoreLevels = Coins::Balance();  // counts for buying at once
      Set(NotEnough, false);
      if (PlayerPurchased != 1 && PlayerIndex != 0) Set(BuyButton, true);  // and buying is offered again
      break;
    // A type without a case still counts as a watched video but gives nothing else.
    default: break;
  }
}

void Purchase::PlayLevel() {
  // The truck on the stand is the one the levels wear from now on ("123", as the shop hands it
  // over), and the race and course levels drive it: the player's truck, vehicle 0.
  px::PlayerPrefs::Set(keys::FirstVehicle, PlayerIndex);
  // Only the two choices are stored; this method loads no scene.
  px::PlayerPrefs::Set(keys::PlayerIndex, 0);
}

void Purchase::HomeButton() {
  PlaySound();
  px::SceneManager::LoadScene("MainMenu");
}

void Purchase::PlaySound() {
  // Without a clip the call is silent, so the other methods need no check of their own.
  if (Sound_Touch) px::AudioSource::PlayClipAtPoint(Sound_Touch, transform().Position(), 1.f);
}

void Purchase::Bind(px::BindTable& t) {
  t.Op("Next", &Purchase::Next);
  t.Op("Prev", &Purchase::Prev);
  t.Op("ItemShow", &Purchase::ItemShow);
  t.Op("Buy_item", &Purchase::Buy_item);
  t.Op("No_Buy", &Purchase::No_Buy);
  t.Op("CloseNotEnough", &Purchase::CloseNotEnough);
  t.Op("WatchVideo", &Purchase::WatchVideo);
  t.Op("AfterWatchVideo", &Purchase::AfterWatchVideo);
  t.Op("PlayLevel", &Purchase::PlayLevel);
  t.Op("HomeButton", &Purchase::HomeButton);
  t.Op("reset_Disctriptions", &Purchase::reset_Disctriptions);
  t.Op("PlaySound", &Purchase::PlaySound);
}
