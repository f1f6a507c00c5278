// Scene "Shop": the garage with the vehicle on its turning stand, and over it the shop's
// controls: home, the coin balance, the vehicle's name and figures, previous and next, its
// price or "Owned", buy or play, and the two panels (confirm the purchase; not enough coins,
// with a rewarded video for 1000 coins). Trucks are on sale before truck levels, helicopters
// before helicopter levels.
#include "garage.h"
#include "px/menus/back_key.h"
#include "px/menus/focus.h"
#include "px/audio.h"
#include "px/content/scenes.h"
#include "px/content/sounds.h"
#include "px/content/ui_build.h"
#include "px/content/vehicles.h"
#include "px/services/ad_placements.h"
#include "px/shop/shop.h"

namespace px::content {
namespace {

// White leaves the sprite's own colours untinted. The icon ignores the pointer, so it can sit on a
// control without taking its presses.
Image* Icon(Transform* parent, const char* name, const TexturePtr& sprite, const Vector2& anchor, const Vector2& pos,
            float size) {
  Image* img = ui::Panel(parent, name, anchor, pos, {size, size}, Color::White());
  img->sprite = sprite;
  img->raycastTarget = false;
  return img;
}

// Hands the same image back so that it can wrap a Panel call in one expression.
Image* Rounded(Image* img, float radius) {
  px::ui::MakeRounded(*img, radius);
  return img;
}

// Relies on MakeButton putting the face Image on the button's own object, since the result of
// GetComponent is used without a check.
Button* RoundButton(Transform* parent, const char* name, std::string_view caption, const Vector2& anchor,
                    const Vector2& pos, const Vector2& size, const Color& face, const Color& ink, int fontSize) {
  Button* b = ui::MakeButton(parent, name, caption, anchor, pos, size, face, ink, fontSize);
  px::ui::MakeRounded(*b->GetComponent<Image>(), 20.f);
  return b;
}

// A dimmed screen with a cream card in the middle; returns the card.
Transform* Dialog(Transform* root, const char* name, const Vector2& size, GameObject*& panel) {
  using namespace ui;
  // Two objects come out of this: `panel` is the whole dimmed screen, the one to show or hide, and
  // the returned card is the parent for the dialog's contents. The panel is left active, so the
  // caller hides it once it is filled.
  Image* dim = FullScreen(root, name, palette::Dim);
  panel = &dim->gameObject();
  panel->AddComponent<FocusScope>();  // keys stay inside while it shows
  Image* card = Rounded(Panel(&dim->transform(), "Card", kCenter, {0.f, 0.f}, size, palette::Cream), 28.f);
  return &card->transform();
}

}  // namespace

// The garage comes first because the controller and the caption both keep pointers to its camera
// and models. The controls are then made on one canvas and wired to the `shop` component, which
// handles the presses, while StandCaption receives the labels, bars and figures that describe the
// vehicles.
void BuildShopScene() {
  using namespace ui;
  Garage garage = BuildGarage({0.f, 0.f, 1.f, 1.f}, 0.f);

  GameObject* canvas = CanvasRoot("ShopCanvas");
  Transform* root = &canvas->transform();
  auto* controller = canvas->AddComponent<shop>();
  // The source is only set up here, not played; the controller receives it as BGSound. The click
  // sound is passed as a bare clip instead.
  auto* music = canvas->AddComponent<AudioSource>();
  music->clip = sounds::Music();
  music->loop = true;
  music->group = AudioGroup::Music;
  controller->BGSound = music;
  controller->Sound_Touch = sounds::Click();
  controller->MainCamera = garage.camera;

  // Emptied first so that the list holds exactly the kinds on sale, whatever the component started
  // with.
  controller->Players.clear();
  for (std::size_t i = 0; i < Trucks().size(); ++i) {
    const VehicleKind& k = Trucks()[i];
    shop::IAP v;
    // Model and figures are paired by index, so the garage must hold its trucks in the order of
    // Trucks(), with at least as many entries.
    v.item = garage.trucks[i];
    v.p_Price = k.price;
    v.p_LoadableNumber = k.loadable;
    v.speed = k.topSpeedKmh;
    v.Enginepower = k.engineForce;
    controller->Players.push_back(v);
  }
  // Helicopters go into a list of their own, so their indices start again at 0. Their Enginepower
  // is lift rather than driving force.
  controller->heliPlayers.clear();
  for (std::size_t i = 0; i < Helicopters().size(); ++i) {
    const VehicleKind& k = Helicopters()[i];
    shop::heliIAP2 v;
    v.item = garage.helicopters[i];
    v.p_Price = k.price;
    v.p_LoadableNumber = k.loadable;
    v.speed = k.topSpeedKmh;
    v.Enginepower = k.engineForce;
    controller->heliPlayers.push_back(v);
  }

  // Top bar: home on the left, the balance on the right, the vehicle's name between them.
  Button* home = RoundButton(root, "Home", "Home", kTopLeft, {30.f, -26.f}, {170.f, 76.f}, palette::Stop, palette::Cream, 32);
  // Handlers are given by name as strings, here and for the other buttons, so renaming a method of
  // `shop` means changing the string as well.
  home->onClick.AddPersistent(controller, "HomeButton");
  // Esc or a pad's back button goes home, as the home control does.
  root->gameObject().AddComponent<BackKey>()->control = home;
  // Its `first` list is filled further down, once the Buy and Play buttons exist.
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
    // Rows start at -22, -62 and -102. The last is 36 high and ends at -138, just above the top
    // speed line, whose upper edge is at -140 in the 190 high card.
    const float y = -22.f - 40.f * float(i);
    Label(f, rows[i], rows[i], kTopLeft, {18.f, y}, {120.f, 36.f}, 26, palette::Cream, TextAnchor::MiddleLeft, true);
    // The bar is 28 high beside a 36 high label, so lowering it by 4 centres it on the row.
    bars[i] = Bar(f, "Bar", kTopLeft, {140.f, y - 4.f}, {220.f, 28.f}, palette::Accent, 0.f);
  }
  // These follow the order of `rows`; reordering the captions without these lines would put a
  // figure under the wrong name.
  caption->powerBar = bars[0];
  caption->weightBar = bars[1];
  caption->gripBar = bars[2];
  caption->speedText = Label(f, "TopSpeed", "", kBottomLeft, {18.f, 14.f}, {340.f, 36.f}, 26, palette::Cream,
                             TextAnchor::MiddleLeft, false);
  // The name plate at the top of the screen is filled by the caption, not by the controller, which
  // is never given that label.
  caption->nameText = name;

  // Price and the one action that applies: buy while locked, play once owned.
  Image* tag = Rounded(Panel(root, "PriceTag", kBottom, {0.f, 40.f}, {300.f, 84.f}, palette::Cream), 26.f);
  Icon(&tag->transform(), "Coin", CoinSprite(), kLeft, {16.f, 0.f}, 52.f);
  // Moved 26 right of the tag's centre to make room for the coin at its left.
  controller->txtPrice = Label(&tag->transform(), "Price", "", kCenter, {26.f, 0.f}, {220.f, 80.f}, 44, palette::Ink,
                               TextAnchor::MiddleCenter, true);
  controller->btnBuy = RoundButton(root, "Buy", "Buy", kBottomRight, {-30.f, 30.f}, {260.f, 100.f}, palette::Accent,
                                   palette::Ink, 46);
  controller->btnBuy->onClick.AddPersistent(controller, "Buy");
  // Has the same place and size as Buy, so only one of the two should be active at a time. Buy is
  // the one showing until the controller decides otherwise.
  controller->btnPlay = RoundButton(root, "Play", "Play", kBottomRight, {-30.f, 30.f}, {260.f, 100.f}, palette::Go,
                                    palette::Cream, 46);
  controller->btnPlay->onClick.AddPersistent(controller, "PlayLevel");
  controller->btnPlay->gameObject().SetActive(false);
  keys->first = {controller->btnPlay, controller->btnBuy};

  // Confirmation.
  GameObject* buyPanel = nullptr;
  // `buyPanel` is set inside Dialog and must not be used before this call.
  Transform* ask = Dialog(root, "BuyPanel", {600.f, 320.f}, buyPanel);
  caption->question = Label(ask, "Question", "", kTop, {0.f, -30.f}, {560.f, 70.f}, 40, palette::Ink,
                            TextAnchor::MiddleCenter, true);
  Icon(ask, "Coin", CoinSprite(), kCenter, {-90.f, 20.f}, 50.f);
  caption->questionPrice = Label(ask, "Cost", "", kCenter, {30.f, 20.f}, {220.f, 60.f}, 38, palette::Wood,
                                 TextAnchor::MiddleLeft, true);
  // With the card 600 wide, this button spans -255 to -25 from the centre and No spans 25 to 255,
  // which leaves a gap of 50 between accepting and refusing.
  RoundButton(ask, "Yes", "Buy", kBottom, {-140.f, 30.f}, {230.f, 90.f}, palette::Go, palette::Cream, 40)
      ->onClick.AddPersistent(controller, "Buy_Yes");
  Button* no = RoundButton(ask, "No", "No", kBottom, {140.f, 30.f}, {230.f, 90.f}, palette::Stop, palette::Cream, 40);
  no->onClick.AddPersistent(controller, "Buy_No");
  // Going back from the dialog means No, so the back key cannot confirm a purchase.
  buyPanel->GetComponent<FocusScope>()->back = no;
  // Hidden only after its contents are made and wired; the controller gets the pointer to show it
  // with.
  buyPanel->SetActive(false);
  controller->pnlBuy = buyPanel;

  // Not enough coins: a video for 1000 more.
  GameObject* poorPanel = nullptr;
  Transform* poor = Dialog(root, "NotEnoughCoins", {640.f, 340.f}, poorPanel);
  Label(poor, "Title", "Not enough coins", kTop, {0.f, -28.f}, {600.f, 70.f}, 44, palette::Stop, TextAnchor::MiddleCenter, true);
  // The 1000 is only wording: no amount is passed to the controller from here, so a change to the
  // reward has to be repeated in this text.
  Label(poor, "Offer", "Watch a video and get 1000 coins!", kCenter, {0.f, 16.f}, {600.f, 60.f}, 32, palette::Ink);
  RoundButton(poor, "Watch", "Watch video", kBottom, {-150.f, 30.f}, {270.f, 90.f}, palette::Go, palette::Cream, 36)
      ->onClick.AddPersistent(controller, "WatchVideo_Yes");
  Button* cancel = RoundButton(poor, "Cancel", "Cancel", kBottom, {150.f, 30.f}, {230.f, 90.f}, palette::Stop, palette::Cream, 36);
  cancel->onClick.AddPersistent(controller, "WatchVideo_Cancel");
  poorPanel->GetComponent<FocusScope>()->back = cancel;
  // The corner X has a handler of its own, separate from Cancel's, so a change to how this panel
  // closes may concern both methods.
  RoundButton(poor, "Close", "X", kTopRight, {-14.f, -14.f}, {60.f, 60.f}, palette::Ink, palette::Cream, 32)
      ->onClick.AddPersistent(controller, "oknotcoins");
  poorPanel->SetActive(false);
  controller->pnlNotEnoughCoins = poorPanel;

  // The caption follows whichever list is on show.
  for (std::size_t i = 0; i < Trucks().size(); ++i) {
    const VehicleKind& k = Trucks()[i];
    // The caption's seven lists run in parallel: entry n of each describes the same vehicle. A
    // push left out for one vehicle would shift that figure for those after it.
    caption->vehicles.push_back(garage.trucks[i]);
    caption->names.emplace_back(k.name);
    caption->power.push_back(k.power);
    caption->weight.push_back(k.weight);
    caption->grip.push_back(k.grip);
    caption->topSpeed.push_back(k.topSpeedKmh);
    caption->prices.push_back(k.price);
  }
  // Appended after the trucks, so with five trucks the first helicopter is entry 5 here but entry
  // 0 in the controller's heliPlayers. An index from one cannot be used in the other without that
  // offset.
  for (std::size_t i = 0; i < Helicopters().size(); ++i) {
    const VehicleKind& k = Helicopters()[i];
    caption->vehicles.push_back(garage.helicopters[i]);
    caption->names.emplace_back(k.name);
    caption->power.push_back(k.power);
    caption->weight.push_back(k.weight);
    caption->grip.push_back(k.grip);
    caption->topSpeed.push_back(k.topSpeedKmh);
    caption->prices.push_back(k.price);
  }
}

}  // namespace px::content
