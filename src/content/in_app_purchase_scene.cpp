// Scene "InAppPurchase": the showroom. The garage's stand on the left shows the vehicle whose
// picture is up; on the right its price, its figure bars, buy, play and a video for showroom
// coins; along the bottom the season maps, unlocked by videos and chosen for the levels.
#include <fmt/format.h>

#include <cmath>

#include "garage.h"
#include "px/menus/back_key.h"
#include "px/state/global_value.h"
#include "px/state/mode.h"
#include "px/menus/focus.h"
#include "px/ads.h"
#include "px/application.h"
#include "px/content/scenes.h"
#include "px/content/sounds.h"
#include "px/content/ui_build.h"
#include "px/content/vehicles.h"
#include "px/prefs.h"
#include "px/scene.h"
#include "px/services/ad_placements.h"
#include "px/shop/purchase.h"

namespace px::content {
namespace {

// Parks on the stand the vehicle whose picture the showroom has up.
class PictureStand final : public Component {
 public:
  Ref<Image> picture;
  std::vector<Ref<GameObject>> vehicles;  // named as the pictures
  void Update() override {
    const std::string shown = picture && picture->sprite ? picture->sprite->name : std::string();
    for (auto& v : vehicles)
      if (v && v->ActiveSelf() != (v->Name() == shown)) v->SetActive(v->Name() == shown);
  }
};

// Keeps the garage's picture in the part of the window left of the side panel, whatever the
// window's shape: the camera draws there only, widening its view on a narrow window so the
// whole truck shows, and the browse arrows stay at that part's edges, clear of the truck.
class StandView final : public Component {
 public:
  Ref<Camera> camera;
  Ref<RectTransform> panel;  // the side panel; the view ends a little left of it
  Ref<RectTransform> backdrop;  // fills the window right of the view, behind the panel
  float baseFov = 38.f;       // vertical, on a 16:9 window's share
  void LateUpdate() override {
    if (!camera || !panel || Screen::Width() <= 0 || Screen::Height() <= 0) return;
    px::ui::ScreenPoint(*panel);
    const float share = mathf::Clamp01((panel->ScreenMin().x - 12.f) / float(Screen::Width()));
    if (share <= 0.f) return;
    camera->rect = {0.f, 0.f, share, 1.f};
    if (backdrop && backdrop->anchorMin.x != share) {
      backdrop->anchorMin = {share, 0.f};
      backdrop->anchorMax = {1.f, 1.f};
      backdrop->sizeDelta = {0.f, 0.f};
      backdrop->anchoredPosition = {0.f, 0.f};
    }
    // At least the width the view has on a 16:9 window.
    const float aspect = share * float(Screen::Width()) / float(Screen::Height());
    const float wanted = 0.62f * 16.f / 9.f;
    const float half = std::tan(baseFov * 0.5f * mathf::Deg2Rad);
    const float fov = aspect >= wanted ? baseFov : 2.f * std::atan(half * wanted / aspect) * mathf::Rad2Deg;
    if (camera->fieldOfView != fov) camera->fieldOfView = fov;
  }
};

// The scene's side of the showroom: the rewarded video between a watch button and the reward,
// the season chosen for the levels, the way on to the level selection, closing panels.
class ShowroomLinks final : public Component {
 public:
  std::vector<Ref<Image>> seasonFrames;  // summer, autumn, winter: the chosen one is lit
  std::vector<Ref<GameObject>> seasonTicks;  // and ticked

  void PlayVideo() {
    // As everywhere in the game: the reward first, then the video; none available, nothing.
    Ads::GrantAndShowRewarded([] {
      if (Purchase::pp) Purchase::pp->AfterWatchVideo();
    });
  }
  void ChooseSeason(int season) { PlayerPrefs::Set(keys::SeasonMap, season); }
  void ToLevels() {
    // The showroom's trucks are the simple mode's: a first visit with no mode chosen yet goes
    // there, rather than to a level list whose buttons lead nowhere.
    if (!SavedMode()) SaveMode(Mode::Free);
    SceneManager::LoadScene("LevelSelection");
  }
  void Hide(Ref<GameObject> panel) {
    if (panel) panel->SetActive(false);
  }
  void Update() override {
    const int chosen = PlayerPrefs::Get(keys::SeasonMap);
    for (std::size_t i = 0; i < seasonFrames.size(); ++i)
      if (seasonFrames[i]) seasonFrames[i]->color = int(i) == chosen ? ui::palette::Accent : Color{0.f, 0.f, 0.f, 0.f};
    for (std::size_t i = 0; i < seasonTicks.size(); ++i)
      if (seasonTicks[i] && seasonTicks[i]->ActiveSelf() != (int(i) == chosen)) seasonTicks[i]->SetActive(int(i) == chosen);
  }
  static void Bind(BindTable& t) {
    t.Op("PlayVideo", &ShowroomLinks::PlayVideo);
    t.Op("ChooseSeason", &ShowroomLinks::ChooseSeason);
    t.Op("ToLevels", &ShowroomLinks::ToLevels);
    t.Op("Hide", &ShowroomLinks::Hide);
  }
};

// A picture that lets the stand behind it show through, named by the vehicle's lock key.
TexturePtr Picture(const char* key) {
  auto tex = Texture::Create(4, 4, 0u);
  tex->name = key;
  return tex;
}

}  // namespace

void BuildInAppPurchaseScene() {
  using namespace ui;
  // The stand is drawn left of the panel on the right (StandView keeps it there).
  Garage garage = BuildGarage({0.f, 0.f, 0.62f, 1.f}, 0.f);

  GameObject* canvas = CanvasRoot("ShowroomCanvas");
  Transform* root = &canvas->transform();
  auto* showroom = canvas->AddComponent<Purchase>();
  auto* links = canvas->AddComponent<ShowroomLinks>();
  auto* stand = canvas->AddComponent<PictureStand>();
  auto* caption = canvas->AddComponent<StandCaption>();
  // The garage's wall colour right of the stand's view, behind the side panel.
  Image* backdrop = Panel(root, "Backdrop", kBottomLeft, {0.f, 0.f}, {0.f, 0.f}, {0.3f, 0.12f, 0.1f, 1.f});
  backdrop->raycastTarget = false;
  showroom->Sound_Touch = sounds::Click();
  showroom->AdsToWatch = 5;
  showroom->videoCoins = kVideoCoins;
  for (const VehicleKind& k : Trucks()) {
    showroom->PlayerShow.push_back(Picture(k.key));
    showroom->PlayerPrice.push_back(k.price);
  }
  stand->vehicles = garage.trucks;
  caption->Add(Trucks(), garage.trucks);

  // The picture over the stand, with the browse arrows and the owned badge.
  Image* picture = Panel(root, "VehiclePicture", kTopLeft, {20.f, -20.f}, {760.f, 520.f}, Color::White());
  picture->raycastTarget = false;
  // From the window's left edge to the side panel, above the season maps.
  picture->GetComponent<RectTransform>()->Stretch(20.f, 24.f + 440.f + 20.f, 20.f + 150.f + 20.f, 20.f);
  showroom->iapBikeImage = picture;
  stand->picture = picture;
  Transform* pic = &picture->transform();
  RoundButton(pic, "Prev", "<", kLeft, {10.f, 0.f}, {100.f, 120.f}, palette::Accent, palette::Ink, 64)
      ->onClick.AddPersistent(showroom, "Prev");
  RoundButton(pic, "Next", ">", kRight, {-10.f, 0.f}, {100.f, 120.f}, palette::Accent, palette::Ink, 64)
      ->onClick.AddPersistent(showroom, "Next");
  // The badge and the home button sit below the banner kept at the top left for ads.
  Image* badge = Rounded(Panel(pic, "Owned", kTop, {0.f, -100.f}, {200.f, 60.f}, palette::Go), 18.f);
  badge->raycastTarget = false;
  Label(&badge->transform(), "Caption", "OWNED", kCenter, {0.f, 0.f}, {200.f, 60.f}, 32, palette::Cream,
        TextAnchor::MiddleCenter, true);
  showroom->purchasedImg = &badge->gameObject();

  Button* home = RoundButton(root, "Home", "Home", kTopLeft, {30.f, -110.f}, {170.f, 76.f}, palette::Stop, palette::Cream, 32);
  home->onClick.AddPersistent(showroom, "HomeButton");
  // Esc or a pad's back button goes home, as the home control does.
  root->gameObject().AddComponent<BackKey>()->control = home;
  auto* keys = canvas->AddComponent<FocusScope>();
  GameObject::Create("BannerAd")->AddComponent<ShowBannerAd>()->bannerTopLeft = true;

  // The panel on the right.
  Image* side = Rounded(Panel(root, "Panel", kRight, {-24.f, 0.f}, {440.f, 672.f}, {0.99f, 0.96f, 0.88f, 0.94f}), 28.f);
  auto* view = canvas->AddComponent<StandView>();
  view->camera = garage.camera;
  view->panel = side->GetComponent<RectTransform>();
  view->backdrop = backdrop->GetComponent<RectTransform>();
  Transform* p = &side->transform();
  Label(p, "Title", "SHOWROOM", kTop, {0.f, -14.f}, {420.f, 50.f}, 30, palette::Wood, TextAnchor::MiddleCenter, true);
  Image* purse = Rounded(Panel(p, "Coins", kTop, {0.f, -70.f}, {240.f, 60.f}, {0.f, 0.f, 0.f, 0.6f}), 20.f);
  Icon(&purse->transform(), "Coin", CoinSprite(), kLeft, {8.f, 0.f}, 46.f);
  showroom->ScoreMenu = Label(&purse->transform(), "Balance", "0", kRight, {-16.f, 0.f}, {170.f, 56.f}, 34,
                              palette::Cream, TextAnchor::MiddleRight, true);
  caption->nameText = Label(p, "Name", "", kTop, {0.f, -140.f}, {420.f, 60.f}, 42, palette::Ink, TextAnchor::MiddleCenter, true);
  showroom->Score_Txt = Label(p, "Price", "", kTop, {0.f, -192.f}, {420.f, 50.f}, 36, palette::Wood, TextAnchor::MiddleCenter, true);
  const char* rows[] = {"Power", "Weight", "Grip", "Nitro"};
  const Color fills[] = {palette::Stop, palette::Wood, palette::Go, palette::Sky};
  Image* bars[4];
  for (int i = 0; i < 4; ++i) {
    const float y = -250.f - 44.f * float(i);
    Label(p, rows[i], rows[i], kTopLeft, {26.f, y}, {120.f, 36.f}, 26, palette::Ink, TextAnchor::MiddleLeft, true);
    bars[i] = Bar(p, "Bar", kTopLeft, {150.f, y - 2.f}, {262.f, 30.f}, fills[i], 0.f);
  }
  showroom->power_br = bars[0];
  showroom->weight_bar = bars[1];
  showroom->grip_bar = bars[2];
  showroom->nitro_bar = bars[3];

  BuyOrPlay action = BuyOrPlayButtons(p, kBottom, {0.f, 106.f}, {380.f, 86.f}, 42, *keys);
  action.buy->onClick.AddPersistent(showroom, "ItemShow");
  action.buy->gameObject().SetActive(false);
  showroom->BuyButton = &action.buy->gameObject();
  action.play->onClick.AddPersistent(showroom, "PlayLevel");
  action.play->onClick.AddPersistent(links, "ToLevels");
  showroom->PlayButton = &action.play->gameObject();
  Button* coins = RoundButton(p, "WatchForCoins", fmt::format("Video: +{} coins", kVideoCoins), kBottom, {0.f, 22.f}, {380.f, 70.f}, palette::Sky,
                              palette::Ink, 30);
  coins->onClick.AddPersistent(showroom, "WatchVideo", 1);
  coins->onClick.AddPersistent(links, "PlayVideo");
  showroom->BikesWatchVideo = &coins->gameObject();

  // The season maps along the bottom: summer always, autumn and winter once a video unlocked them.
  Image* maps = Rounded(Panel(root, "SeasonMaps", kBottomLeft, {24.f, 20.f}, {760.f, 150.f}, {0.f, 0.f, 0.f, 0.55f}), 24.f);
  Transform* m = &maps->transform();
  Label(m, "Caption", "Season maps", kTopLeft, {18.f, -6.f}, {300.f, 34.f}, 24, palette::Cream, TextAnchor::MiddleLeft, true);
  showroom->adsWatched_txt = Label(m, "Videos", std::to_string(PlayerPrefs::Get(keys::AdsWatched)), kTopRight,
                                   {-18.f, -6.f}, {60.f, 34.f}, 24, palette::Cream, TextAnchor::MiddleRight, true);
  Label(m, "VideosCaption", "videos watched:", kTopRight, {-80.f, -6.f}, {240.f, 34.f}, 22, palette::Cream,
        TextAnchor::MiddleRight, false);
  const char* seasons[] = {"Summer", "Autumn", "Winter"};
  const Color faces[] = {{0.45f, 0.72f, 0.32f, 1.f}, {0.93f, 0.55f, 0.18f, 1.f}, {0.85f, 0.92f, 1.f, 1.f}};
  const TexturePtr lock = LockSprite();
  for (int i = 0; i < 3; ++i) {
    const Vector2 at{22.f + 245.f * float(i), 14.f};
    Image* frame = Rounded(Panel(m, "Chosen", kBottomLeft, {at.x - 5.f, at.y - 5.f}, {230.f, 100.f}, {0.f, 0.f, 0.f, 0.f}), 22.f);
    frame->raycastTarget = false;
    links->seasonFrames.emplace_back(frame);
    Button* b = RoundButton(m, seasons[i], "", kBottomLeft, at, {220.f, 90.f}, faces[i], palette::Ink, 30);
    b->onClick.AddPersistent(links, "ChooseSeason", i);
    links->seasonTicks.emplace_back(&ChosenTick(&b->transform())->gameObject());
    Label(&b->transform(), "Name", seasons[i], kTop, {0.f, -4.f}, {210.f, 44.f}, 30, palette::Ink, TextAnchor::MiddleCenter, true);
    if (i == 0) continue;
    b->interactable = false;
    // A locked map: its lock, and the video that unlocks it (they go together).
    Image* padlock = Icon(&b->transform(), "Lock", lock, kBottomLeft, {10.f, 6.f}, 36.f);
    Button* unlock = RoundButton(&padlock->transform(), "Unlock", "Watch video", kBottomLeft, {44.f, 0.f}, {150.f, 38.f},
                                 palette::Sky, palette::Ink, 20);
    unlock->onClick.AddPersistent(showroom, "WatchVideo", i == 1 ? 3 : 4);
    unlock->onClick.AddPersistent(links, "PlayVideo");
    if (i == 1) {
      showroom->autumnBtn = b;
      showroom->autumnLock = padlock;
    } else {
      showroom->winterBtn = b;
      showroom->winterLock = padlock;
    }
  }

  // Panels: confirm, not enough coins, and thanks once enough videos have been watched.
  VehicleDialog ask = BuyDialog(root, "BuyCanvas", *caption);
  ask.yes->onClick.AddPersistent(showroom, "Buy_item");
  ask.no->onClick.AddPersistent(showroom, "No_Buy");
  showroom->BuyCanvas = ask.panel;
  VehicleDialog poor = NotEnoughDialog(root, "NotEnough", kVideoCoins);
  poor.yes->onClick.AddPersistent(showroom, "WatchVideo", 1);
  poor.yes->onClick.AddPersistent(links, "PlayVideo");
  poor.no->onClick.AddPersistent(showroom, "CloseNotEnough");
  showroom->NotEnough = poor.panel;

  VehicleDialog thanks = MakeCardDialog(root, "UnlockConfirmation", {600.f, 280.f});
  Transform* t = thanks.card;
  Label(t, "Title", "Thank you!", kTop, {0.f, -28.f}, {560.f, 70.f}, 46, palette::Go, TextAnchor::MiddleCenter, true);
  Label(t, "Text", fmt::format("You have watched {} videos in the showroom.", showroom->AdsToWatch), kCenter,
        {0.f, 10.f}, {560.f, 60.f}, 28, palette::Ink);
  Button* ok = RoundButton(t, "Ok", "OK", kBottom, {0.f, 26.f}, {220.f, 80.f}, palette::Accent, palette::Ink, 36);
  ok->onClick.AddPersistent(links, "Hide", Ref<GameObject>(thanks.panel));
  thanks.panel->GetComponent<FocusScope>()->back = ok;
  showroom->UnlockConfirmation = thanks.panel;
}

}  // namespace px::content
