// Scene "Shop": the garage with the vehicle on its turning stand, and over it the shop's
// controls: home, the coin balance, the vehicle's name and figures, previous and next, its
// price or "Owned", buy or play, and the two panels (confirm the purchase; not enough coins,
// with a rewarded video for coins). Trucks are on sale before truck levels, helicopters before
// helicopter levels. Home goes to the main menu, "Levels" and the back key to the level selection.
#include "garage.h"
#include "px/menus/back_key.h"
#include "px/state/global_value.h"
#include "px/state/mode.h"
#include "px/menus/focus.h"
#include "px/audio.h"
#include "px/content/scenes.h"
#include "px/content/sounds.h"
#include "px/content/ui_build.h"
#include "px/content/level_records.h"
#include "px/content/vehicles.h"
#include "px/prefs.h"
#include "px/services/ad_placements.h"
#include "px/shop/shop.h"

namespace px::content {
namespace {

// The vehicles of a list on sale, each shown by its display object in the garage.
std::vector<shop::IAP> OnSale(const std::vector<VehicleKind>& kinds, const std::vector<Ref<GameObject>>& shown) {
  std::vector<shop::IAP> list;
  for (std::size_t i = 0; i < kinds.size() && i < shown.size(); ++i) {
    shop::IAP v;
    v.item = shown[i];
    v.p_Price = kinds[i].price;
    v.p_LoadableNumber = kinds[i].loadable;
    v.speed = kinds[i].topSpeedKmh;
    v.Enginepower = kinds[i].engineForce;
    list.push_back(v);
  }
  return list;
}

// What the level about to be played drives: helicopters before a flight, trucks before any
// other level (an animal is brought to the truck, or the truck is driven, raced or parked).
shop::Stock StockFor(const LevelTable& table) {
  const std::string mode = PlayerPrefs::Get(keys::Modeselection);
  if (ParseMode(mode) == Mode::helicopter) return shop::Stock::Helicopters;
  const int slot = table.SlotOf(mode, PlayerPrefs::Get(keys::CurrentLevel));  // -1 past the mode's levels
  if (slot >= 0 && std::size_t(slot) < table.slots.size() && table.slots[std::size_t(slot)].record)
    return table.slots[std::size_t(slot)].record->type == GamePlay::LevelType::helicopter ? shop::Stock::Helicopters
                                                                                         : shop::Stock::Trucks;
  return shop::Stock::ByLevel;
}

// The price tag's coin goes with a price: an owned vehicle's tag says "Owned" alone, centred.
class PriceTagCoin : public Component {
 public:
  Ref<GameObject> coin;
  Ref<GameObject> play;  // shown once the vehicle on show is owned
  Ref<RectTransform> price;

  void LateUpdate() override {  // after the shop has shown buy or play for this frame
    if (!coin || !play || !price) return;
    const bool owned = play->ActiveSelf();
    if (coin->ActiveSelf() == !owned) return;
    coin->SetActive(!owned);
    price->anchoredPosition.x = owned ? 0.f : kPriceBesideCoin;
  }
  static constexpr float kPriceBesideCoin = 26.f;
};

}  // namespace

void BuildShopScene() {
  using namespace ui;
  Garage garage = BuildGarage({0.f, 0.f, 1.f, 1.f}, 0.f);

  GameObject* canvas = CanvasRoot("ShopCanvas");
  Transform* root = &canvas->transform();
  auto* controller = canvas->AddComponent<shop>();
  controller->BGSound = sounds::Looping(*canvas, sounds::Music(), 1.f, AudioGroup::Music);
  controller->Sound_Touch = sounds::Click();
  controller->MainCamera = garage.camera;

  controller->Players = OnSale(Trucks(), garage.trucks);
  controller->heliPlayers = OnSale(Helicopters(), garage.helicopters);
  controller->stock = StockFor(GameLevels());

  // Top bar: home on the left, the balance on the right, the vehicle's name between them.
  Button* home = RoundButton(root, "Home", "Home", kTopLeft, {30.f, -26.f}, {170.f, 76.f}, palette::Stop, palette::Cream, 32);
  home->onClick.AddPersistent(controller, "HomeButton");
  // Esc or a pad's back button goes back to the level selection the shop was opened from.
  Button* back = RoundButton(root, "Back", "Levels", kTopLeft, {30.f, -112.f}, {170.f, 70.f}, palette::Sky, palette::Ink, 30);
  back->onClick.AddPersistent(controller, "loadScene", std::string("LevelSelection"));
  root->gameObject().AddComponent<BackKey>()->control = back;
  auto* keys = canvas->AddComponent<FocusScope>();
  Image* purse = Rounded(Panel(root, "Coins", kTopRight, {-30.f, -26.f}, {270.f, 76.f}, {0.f, 0.f, 0.f, 0.45f}), 24.f);
  Icon(&purse->transform(), "Coin", CoinSprite(), kLeft, {12.f, 0.f}, 54.f);
  controller->txtTotalCash = Label(&purse->transform(), "Balance", "0", kRight, {-18.f, 0.f}, {190.f, 70.f}, 40,
                                   palette::Cream, TextAnchor::MiddleRight, true);
  GameObject::Create("BannerAd")->AddComponent<ShowBannerAd>()->bannerTop = true;
  // Below the banner that the top of the screen keeps for ads.
  Image* plate = Rounded(Panel(root, "NamePlate", kTop, {0.f, -108.f}, {520.f, 86.f}, palette::Cream), 26.f);
  Text* name = Label(&plate->transform(), "Name", "", kCenter, {0.f, 0.f}, {500.f, 80.f}, 46, palette::Ink,
                     TextAnchor::MiddleCenter, true);

  // Browsing: big arrows at the sides.
  Button* prev = RoundButton(root, "Prev", "<", kLeft, {30.f, 0.f}, {110.f, 130.f}, palette::Accent, palette::Ink, 72);
  prev->onClick.AddPersistent(controller, "Prev");
  controller->btnprevious = &prev->gameObject();
  Button* next = RoundButton(root, "Next", ">", kRight, {-30.f, 0.f}, {110.f, 130.f}, palette::Accent, palette::Ink, 72);
  next->onClick.AddPersistent(controller, "Next");
  controller->btnnext = &next->gameObject();

  // The figures, bottom left.
  Image* card = Rounded(Panel(root, "Figures", kBottomLeft, {30.f, 30.f}, {380.f, 190.f}, {0.f, 0.f, 0.f, 0.5f}), 22.f);
  Transform* f = &card->transform();
  auto* caption = canvas->AddComponent<StandCaption>();
  const char* rows[] = {"Power", "Weight", "Grip"};
  Image* bars[3];
  for (int i = 0; i < 3; ++i) {
    const float y = -22.f - 40.f * float(i);
    Label(f, rows[i], rows[i], kTopLeft, {18.f, y}, {120.f, 36.f}, 26, palette::Cream, TextAnchor::MiddleLeft, true);
    bars[i] = Bar(f, "Bar", kTopLeft, {140.f, y - 4.f}, {220.f, 28.f}, palette::Accent, 0.f);
  }
  caption->powerBar = bars[0];
  caption->weightBar = bars[1];
  caption->gripBar = bars[2];
  caption->speedText = Label(f, "TopSpeed", "", kBottomLeft, {18.f, 14.f}, {340.f, 36.f}, 26, palette::Cream,
                             TextAnchor::MiddleLeft, false);
  caption->nameText = name;

  // Price and the one action that applies: buy while locked, play once owned.
  Image* tag = Rounded(Panel(root, "PriceTag", kBottom, {0.f, 40.f}, {300.f, 84.f}, palette::Cream), 26.f);
  Image* coin = Icon(&tag->transform(), "Coin", CoinSprite(), kLeft, {16.f, 0.f}, 52.f);
  controller->txtPrice = Label(&tag->transform(), "Price", "", kCenter, {PriceTagCoin::kPriceBesideCoin, 0.f},
                               {220.f, 80.f}, 44, palette::Ink, TextAnchor::MiddleCenter, true);
  auto* tagCoin = tag->gameObject().AddComponent<PriceTagCoin>();
  tagCoin->coin = &coin->gameObject();
  tagCoin->price = controller->txtPrice->GetComponent<RectTransform>();
  BuyOrPlay action = BuyOrPlayButtons(root, kBottomRight, {-30.f, 30.f}, {260.f, 100.f}, 46, *keys);
  controller->btnBuy = action.buy;
  controller->btnBuy->onClick.AddPersistent(controller, "Buy");
  controller->btnPlay = action.play;
  controller->btnPlay->onClick.AddPersistent(controller, "PlayLevel");
  controller->btnPlay->gameObject().SetActive(false);
  tagCoin->play = &controller->btnPlay->gameObject();

  // Confirmation, and not enough coins with a video for more.
  VehicleDialog ask = BuyDialog(root, "BuyPanel", *caption);
  ask.yes->onClick.AddPersistent(controller, "Buy_Yes");
  ask.no->onClick.AddPersistent(controller, "Buy_No");
  controller->pnlBuy = ask.panel;
  VehicleDialog poor = NotEnoughDialog(root, "NotEnoughCoins", kVideoCoins);
  poor.yes->onClick.AddPersistent(controller, "WatchVideo_Yes");
  poor.no->onClick.AddPersistent(controller, "WatchVideo_Cancel");
  controller->pnlNotEnoughCoins = poor.panel;

  // The caption follows whichever list is on show.
  caption->Add(Trucks(), garage.trucks);
  caption->Add(Helicopters(), garage.helicopters);
}

}  // namespace px::content
