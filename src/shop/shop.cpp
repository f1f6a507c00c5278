#include "px/shop/shop.h"
#include "px/state/global_value.h"
#include "px/state/mode.h"

#include <string>

#include "px/ads.h"
#include "px/prefs.h"
#include "px/scene.h"
#include "px/state/coins.h"
#include "px/time.h"

namespace {

int LockOf(const px::Ref<px::GameObject>& item) {
  if (!item) throw px::SceneError("shop: a vehicle on sale has no display object");
  return px::PlayerPrefs::Get(keys::Lock(item->Name()));
}
void Own(const px::Ref<px::GameObject>& item) {
  if (!item) throw px::SceneError("shop: a vehicle on sale has no display object");
  px::PlayerPrefs::Set(keys::Lock(item->Name()), 1);
}
void Show(const px::Ref<px::GameObject>& item, bool shown) {
  if (!item) throw px::SceneError("shop: a vehicle on sale has no display object");
  item->SetActive(shown);
}
template <class List>
auto& At(List& list, int index, const char* name) {
  if (index < 0 || index >= static_cast<int>(list.size()))
    throw px::SceneError(std::string("shop: ") + name + "[" + std::to_string(index) + "] is out of range");
  return list[static_cast<std::size_t>(index)];
}

}  // namespace

// Levels count from 0 here. This set and HeliPlayersLevel share no number and together cover 0 to
// 14; any other level belongs to neither, and callers that test both then leave both lists alone.
bool shop::PlayersLevel(int i) {
  switch (i) {
    case 0: case 2: case 3: case 6: case 7: case 9: case 10: case 12: case 14: return true;
    default: return false;
  }
}
bool shop::EarlyPlayersLevel(int i) { return i == 0 || i == 2 || i == 3 || i == 6 || i == 7; }
bool shop::HeliPlayersLevel(int i) {
  switch (i) {
    case 1: case 4: case 5: case 8: case 11: case 13: return true;
    default: return false;
  }
}

bool shop::TrucksOnSale() const {
  return stock == Stock::ByLevel ? PlayersLevel(levelindex) : stock == Stock::Trucks;
}
bool shop::HelicoptersOnSale() const {
  return stock == Stock::ByLevel ? HeliPlayersLevel(levelindex) : stock == Stock::Helicopters;
}

namespace {
// The vehicle of `list` chosen last (under `key`) when it is owned, else the first.
int ChosenOwned(const std::vector<shop::IAP>& list, const px::Pref<int>& key) {
  const int chosen = px::PlayerPrefs::Get(key);
  if (chosen <= 0 || chosen >= static_cast<int>(list.size()) || !list[static_cast<std::size_t>(chosen)].item) return 0;
  return LockOf(list[static_cast<std::size_t>(chosen)].item) == 1 ? chosen : 0;
}
}  // namespace

void shop::Awake() {
  if (!ins) ins = this;  // a shop destroyed with its scene reads as none
}

void shop::Start() {
  BGSound->volume = px::PlayerPrefs::Get(keys::Music);
  px::Time::SetTimeScale(1.f);
  levelindex = px::PlayerPrefs::Get(keys::CurrentLevel) - 1;
  // A list the scene chose is on show in any mode; the level sets are the simple mode's.
  if (stock != Stock::ByLevel || SavedMode() == Mode::Free) {
    if (TrucksOnSale()) {
      PlayerIndex = ChosenOwned(Players, keys::FirstVehicle);
      Show(At(Players, PlayerIndex, "Players").item, true);
    } else if (HelicoptersOnSale()) {
      // The last helicopter is kept for another visit: it cannot be browsed here.
      if (!heliPlayers.empty()) heliPlayers.pop_back();
      Own(At(heliPlayers, 0, "heliPlayers").item);
      heliPlayerIndex = ChosenOwned(heliPlayers, keys::SecondVehicle);
      Show(heliPlayers[static_cast<std::size_t>(heliPlayerIndex)].item, true);
    }
  }
  Own(At(Players, 0, "Players").item);  // the first truck is always the player's
  UpdateCash();
}

const shop::IAP* shop::OnSale() const {
  if (TrucksOnSale()) return &At(Players, PlayerIndex, "Players");
  if (HelicoptersOnSale()) return &At(heliPlayers, heliPlayerIndex, "heliPlayers");
  return nullptr;
}

void shop::Update() {
  const IAP* shown = OnSale();
  if (!shown) return;
  PlayerPurchased = LockOf(shown->item);
  txtPrice->SetText(std::to_string(shown->p_Price));
  const bool owned = PlayerPurchased != 0;
  btnBuy->gameObject().SetActive(!owned);
  btnPlay->gameObject().SetActive(owned);
  if (owned) txtPrice->SetText("Owned");
}

void shop::Step(std::vector<IAP>& list, int& index, int by) {
  Show(At(list, index, "list").item, false);
  index += by;
  const int count = static_cast<int>(list.size());
  if (index >= count) index = 0;
  if (index < 0) index = count - 1;
  Show(At(list, index, "list").item, true);
}

void shop::Next() {
  PlaySound();
  if (TrucksOnSale()) Step(Players, PlayerIndex, 1);
  else if (HelicoptersOnSale()) Step(heliPlayers, heliPlayerIndex, 1);
  if (levelindex == 20) Show(At(heliPlayers, 3, "heliPlayers").item, true);
}

void shop::Prev() {
  PlaySound();
  if (TrucksOnSale()) Step(Players, PlayerIndex, -1);
  else if (HelicoptersOnSale()) Step(heliPlayers, heliPlayerIndex, -1);
  if (levelindex == 20) Show(At(heliPlayers, 3, "heliPlayers").item, true);
}

void shop::Buy() {
  PlaySound();
  // Which vehicle is judged goes by the display object on show, not by the level.
  auto affordableOnShow = [this](const IAP& v) {
    return m_TotalCash - v.p_Price >= 0 && v.item && v.item->ActiveInHierarchy();
  };
  const IAP& truck = At(Players, PlayerIndex, "Players");
  const IAP& heli = At(heliPlayers, heliPlayerIndex, "heliPlayers");
  if (affordableOnShow(truck) || affordableOnShow(heli))
    pnlBuy->SetActive(true);
  else
    pnlNotEnoughCoins->SetActive(true);
  btnBuy->gameObject().SetActive(false);  // the refresh brings it back while the vehicle is locked
}

void shop::BuyIfAffordable(const IAP& vehicle) {
  if (m_TotalCash - vehicle.p_Price < 0) return;
  Coins::Spend(vehicle.p_Price);
  UpdateCash();
  Own(vehicle.item);
  pnlBuy->SetActive(false);
}

void shop::Buy_Yes() {
  PlaySound();
  // Every truck level completes the purchase, the late ones as the early ones.
  if (const IAP* shown = OnSale()) BuyIfAffordable(*shown);
}

void shop::Buy_No() {
  PlaySound();
  pnlBuy->SetActive(false);
}

void shop::WatchVideo_Yes() {
  PlaySound();
  // The coins come when the video starts; nothing waits for it to end.
  px::Ads::GrantAndShowRewarded([this] { afterwatchvideo(); });
}

void shop::afterwatchvideo() {
  Coins::Grant(1000);
  UpdateCash();
  pnlNotEnoughCoins->SetActive(false);
  btnBuy->gameObject().SetActive(true);
}

void shop::WatchVideo_Cancel() {
  PlaySound();
  pnlNotEnoughCoins->SetActive(false);
  btnBuy->gameObject().SetActive(true);
}

void shop::oknotcoins() {
  PlaySound();
  pnlNotEnoughCoins->SetActive(false);
}

void shop::Watchvideo1() { PlaySound(); }

void shop::UpdateCash() {
  m_TotalCash = px::PlayerPrefs::Get(keys::TotalScore);
  txtTotalCash->SetText(std::to_string(m_TotalCash));
}

void shop::PlayLevel() {
  px::AudioListener::SetVolume(1.f);
  PlaySound();
  // The level reads the choice when it starts: "123" the truck, "1234" the helicopter. Every
  // truck level hands its truck over, and every helicopter level its helicopter; neither
  // touches the other's choice.
  if (TrucksOnSale()) px::PlayerPrefs::Set(keys::FirstVehicle, PlayerIndex);
  if (HelicoptersOnSale()) px::PlayerPrefs::Set(keys::SecondVehicle, heliPlayerIndex);
  px::SceneManager::LoadScene("Loading");
}

void shop::HomeButton() {
  PlaySound();
  px::SceneManager::LoadScene("MainMenu");
}

void shop::btnhome() { px::SceneManager::LoadScene("MainMenu"); }

void shop::loadScene(std::string name) { px::SceneManager::LoadScene(name); }

void shop::PlaySound() {
  if (!Sound_Touch) return;
  const px::Camera* cam = px::Camera::Main();
  // Plays at the main camera's position, or at the origin when there is no camera.
  px::AudioSource::PlayClipAtPoint(Sound_Touch, cam ? cam->transform().Position() : px::Vector3(0.f), 0.5f);
}

void shop::Bind(px::BindTable& t) {
  t.Op("Next", &shop::Next);
  t.Op("Prev", &shop::Prev);
  t.Op("Buy", &shop::Buy);
  t.Op("Buy_Yes", &shop::Buy_Yes);
  t.Op("Buy_No", &shop::Buy_No);
  t.Op("WatchVideo_Yes", &shop::WatchVideo_Yes);
  t.Op("afterwatchvideo", &shop::afterwatchvideo);
  t.Op("WatchVideo_Cancel", &shop::WatchVideo_Cancel);
  t.Op("oknotcoins", &shop::oknotcoins);
  t.Op("Watchvideo1", &shop::Watchvideo1);
  t.Op("UpdateCash", &shop::UpdateCash);
  t.Op("PlayLevel", &shop::PlayLevel);
  t.Op("HomeButton", &shop::HomeButton);
  t.Op("btnhome", &shop::btnhome);
  t.Op("loadScene", &shop::loadScene);
  t.Op("PlaySound", &shop::PlaySound);
}
