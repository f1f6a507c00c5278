// Scene "MainMenu": the title, the two mode buttons as the main choice, the showroom button, the
// coin balance with its coin ad, rate / more games / privacy / exit, and over it the settings
// panel, the rate and exit dialogs, the daily reward when it is due and the consent panel on a
// first start. In the look of the level selection: meadow green, rounded translucent panels.
#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "px/content/comfort_settings.h"
#include "px/content/controls_section.h"
#include "px/content/pictures.h"
#include "px/content/scenes.h"
#include "px/content/settings_panel.h"
#include "px/content/sounds.h"
#include "px/content/ui_build.h"
#include "px/game_object.h"
#include "px/kits/daily_reward.h"
#include "px/menus/focus.h"
#include "px/menus/main_menu.h"
#include "px/services/ad_placements.h"
#include "px/shop/daily_reward.h"

namespace px::content {
namespace {

using namespace ui;

// Repeated by value from the level selection's background, so a change of colour there has to be
// made here too.
constexpr Color kMeadow{0.36f, 0.62f, 0.3f, 1.f};   // the level selection's ground
constexpr Color kShade{0.f, 0.f, 0.f, 0.22f};       // its list panel
constexpr Color kGrey{0.62f, 0.62f, 0.6f, 1.f};

// The menu's buttons are a little less round than the vehicle screens'.
constexpr float kButtonRadius = 18.f;

Image* Picture(Transform* parent, const char* name, const TexturePtr& sprite, const Vector2& anchor, const Vector2& pos,
               const Vector2& size) {
  // Pictures take no presses, so one laid over a button or a mode card leaves the press to the
  // control beneath it.
  Image* img = Panel(parent, name, anchor, pos, size, Color::White());
  img->sprite = sprite;
  img->preserveAspect = true;
  img->raycastTarget = false;
  return img;
}

// The banner kept at the top of the menu for ads: a tall card sits below it, so that its title
// shows.
constexpr float kBannerHeight = 90.f;

// A dialog on its own canvas: a dim cover that takes the presses, and a cream card, centred in
// the screen or, when it is too tall for that, just below the banner. Keys move about it alone
// while it is open.
Transform* Dialog(const char* name, int sortOrder, const Vector2& size, std::string_view title, GameObject** rootOut) {
  GameObject* root = CanvasRoot(name, sortOrder);
  root->AddComponent<FocusScope>();
  FullScreen(&root->transform(), "Cover", palette::Dim);
  const float below = std::max(0.f, kBannerHeight + 10.f - (kReferenceHeight - size.y) * 0.5f);
  Image* card = Rounded(Panel(&root->transform(), "Card", kCenter, {0.f, -below}, size, palette::Cream), 28.f);
  Label(&card->transform(), "Title", title, kTop, {0.f, -24.f}, {size.x - 60.f, 70.f}, 46, palette::Wood,
        TextAnchor::MiddleCenter, true);
  root->SetActive(false);
  *rootOut = root;
  return &card->transform();
}

// The target is held as a Ref and tested when the button is pressed, so a press does nothing if
// the target is gone by then. `show` is fixed when the listener is made: showing and hiding take
// two calls.
void ShowOnPress(Button* b, GameObject* target, bool show, Component* owner) {
  Ref<GameObject> t = target;
  b->onClick.AddListener([t, show] {
    if (t) t->SetActive(show);
  }, owner);
}

// A button of a pair that stands in the middle once the other one goes (the reward's Collect
// after its doubling is used).
class CentredWhenAlone : public Component {
 public:
  Ref<GameObject> other;
  float besideX = 0.f;  // where it stands while the other shows

  void LateUpdate() override {
    auto* rect = GetComponent<RectTransform>();
    if (!rect || !other) return;
    rect->anchoredPosition.x = other->ActiveSelf() ? besideX : 0.f;
  }
};

// A ring around (0, -0.1) between the radii 0.5 and 0.85, with a gap cut out at the bottom. The
// point (0, 0.6) is 0.7 from the centre and inside; (0, -0.8) is just as far away but falls in the
// gap.
bool Horseshoe(float x, float y) {
  const float r = std::sqrt(x * x + (y + 0.1f) * (y + 0.1f));
  return r > 0.5f && r < 0.85f && !(y < -0.35f && std::fabs(x) < 0.42f);
}

// Turns the point by 45 degrees and tests two upright crossing bars, which gives an X. The point
// (0.5, 0.5) turns into (0.71, 0) and lies on a blade, while (0.5, 0) turns into (0.35, -0.35) and
// lies between them. The last test adds a round hub with a radius of about 0.24.
bool Rotor(float x, float y) {
  const float c = 0.7071f;
  const float u = c * (x + y), v = c * (y - x);
  const bool blades = (std::fabs(u) < 0.1f && std::fabs(v) < 0.95f) || (std::fabs(v) < 0.1f && std::fabs(u) < 0.95f);
  return blades || x * x + y * y < 0.06f;
}

// One mode card: a big pressable tile with a picture, the mode's name and what it is about.
Button* ModeCard(Transform* parent, const char* name, float x, std::string_view title, std::string_view blurb,
                 const TexturePtr& picture, const Color& face) {
  Button* b = RoundButton(parent, name, "", kCenter, {x, 0.f}, {440.f, 290.f}, face, palette::Ink, 40, kButtonRadius);
  Picture(&b->transform(), "Picture", picture, kTop, {0.f, -24.f}, {140.f, 140.f});
  Label(&b->transform(), "Title", title, kBottom, {0.f, 74.f}, {420.f, 60.f}, 44, palette::Ink, TextAnchor::MiddleCenter, true);
  Label(&b->transform(), "About", blurb, kBottom, {0.f, 30.f}, {420.f, 40.f}, 26, palette::Wood);
  return b;
}

// ---------------------------------------------------------------------------------------------
// Settings sections

void SoundSection(Transform* body, MenuParts& parts) {
  GameStart& menu = *parts.menu;
  // One control at a time: "on" turns the sound off, "off" turns it on.
  Button* on = RoundButton(body, "SoundOn", "Sound: on", kCenter, {0.f, 0.f}, {300.f, 70.f}, palette::Go, palette::Cream, 34, kButtonRadius);
  Button* off = RoundButton(body, "SoundOff", "Sound: off", kCenter, {0.f, 0.f}, {300.f, 70.f}, kGrey, palette::Ink, 34, kButtonRadius);
  on->onClick.AddPersistent(&menu, "BTNSoundOFF");
  off->onClick.AddPersistent(&menu, "BTNSoundON");
  ShowOnPress(on, &on->gameObject(), false, &menu);
  ShowOnPress(on, &off->gameObject(), true, &menu);
  ShowOnPress(off, &off->gameObject(), false, &menu);
  ShowOnPress(off, &on->gameObject(), true, &menu);
  on->gameObject().SetActive(false);  // the menu shows the one that fits at its start
  off->gameObject().SetActive(false);
  menu.VolumeOff = &on->gameObject();
  menu.VolumeOn = &off->gameObject();
}

void MusicSection(Transform* body, MenuParts& parts) {
  GameStart& menu = *parts.menu;
  // Takes the parent of `body`, so this builder needs a body that sits inside a section object.
  menu.MusicSliderPanel = &body->Parent()->gameObject();  // the whole section hides with the sound off
  Slider* slider = MakeSlider(body, "MusicSlider", {520.f, 40.f}, palette::Accent);
  // No listener is attached here; the menu gets at the slider through this field alone.
  menu.BGSlider = slider;
}

void SteeringSection(Transform* body, MenuParts& parts) {
  GameStart& menu = *parts.menu;
  auto* marks = body->gameObject().AddComponent<SteeringStyleMarks>();
  struct Style {
    const char* name;
    const char* caption;
    const char* op;
    bool (*shape)(float, float);
  };
  const Style styles[] = {{"Buttons", "Buttons", "Buttons", pictures::Arrows},
                          {"SteeringWheel", "Wheel", "Stearing", pictures::Wheel},
                          {"Tilt", "Tilt", "Tilt", pictures::Tilt}};
  float x = -200.f;
  for (const Style& s : styles) {
    Button* tile = RoundButton(body, s.name, "", kCenter, {x, 16.f}, {130.f, 110.f}, palette::Ink, palette::Cream, 26, kButtonRadius);
    tile->onClick.AddPersistent(&menu, s.op);
    Picture(&tile->transform(), "Picture", pictures::Draw(96, Color::White(), s.shape), kCenter, {0.f, 0.f}, {84.f, 84.f});
    Label(body, "Caption", s.caption, kCenter, {x, -66.f}, {170.f, 40.f}, 26, palette::Ink, TextAnchor::MiddleCenter, true);
    marks->frames.emplace_back(tile->GetComponent<Image>());
    marks->ticks.emplace_back(&ChosenTick(&tile->transform())->gameObject());
    x += 200.f;
  }
}

// ---------------------------------------------------------------------------------------------
// Daily reward

void BuildDailyReward(GameStart& menu) {
  GameObject* root = nullptr;
  Transform* card = Dialog("Daily Reward Canvas", 30, {1080.f, 600.f}, "Daily reward", &root);
  auto* calendar = root->AddComponent<DailyRewardCalendar>();
  auto* screen = root->AddComponent<DailyRewardScreen>();
  screen->calendar = calendar;
  calendar->hideWhenNothingDue = root;
  Label(card, "Hint", "Come back every day: each day gives more coins.", kTop, {0.f, -92.f}, {900.f, 40.f}, 28,
        palette::Ink);

  const TexturePtr tick = pictures::Draw(96, {0.12f, 0.45f, 0.16f, 1.f}, pictures::Tick);
  calendar->waitingColor = {0.93f, 0.87f, 0.72f, 1.f};
  calendar->todayColor = {0.62f, 0.82f, 0.98f, 1.f};  // sky blue: the gold coins stand out on it
  for (int day = 1; day <= DailyRewardCalendar::kDays; ++day) {
    const float x = float(day - 4) * 142.f;
    Image* face = Rounded(Panel(card, ("Day" + std::to_string(day)).c_str(), kCenter, {x, 30.f}, {126.f, 210.f}, palette::Cream), 18.f);
    face->raycastTarget = false;
    Label(&face->transform(), "Day", "Day " + std::to_string(day), kTop, {0.f, -8.f}, {120.f, 36.f}, 26, palette::Wood,
          TextAnchor::MiddleCenter, true);
    Picture(&face->transform(), "Coins", pictures::Draw(96, palette::Accent, pictures::CoinStack(day)), kCenter, {0.f, 4.f},
            {84.f, 84.f});
    Text* caption = Label(&face->transform(), "Amount", "", kBottom, {0.f, 10.f}, {120.f, 36.f}, 28, palette::Ink,
                          TextAnchor::MiddleCenter, true);
    Image* mark = Picture(&face->transform(), "Claimed", tick, kCenter, {0.f, 4.f}, {96.f, 96.f});
    mark->gameObject().SetActive(false);
    // Today's tile wears a ribbon over its top edge, besides its colour.
    Image* ribbon = Rounded(Panel(&face->transform(), "Today", kTop, {0.f, 30.f}, {116.f, 34.f}, palette::Stop), 12.f);
    ribbon->raycastTarget = false;
    Label(&ribbon->transform(), "Caption", "TODAY", kCenter, {0.f, 0.f}, {116.f, 34.f}, 22, palette::Cream,
          TextAnchor::MiddleCenter, true);
    ribbon->gameObject().SetActive(false);
    calendar->tiles.push_back({face, caption, &mark->gameObject(), &ribbon->gameObject()});
    screen->dayPictures.push_back(pictures::Draw(160, palette::Accent, pictures::CoinStack(day)));
  }

  Button* claim = RoundButton(card, "Claim", "Claim", kBottom, {-190.f, 40.f}, {300.f, 96.f}, palette::Go, palette::Cream, 40, kButtonRadius);
  claim->onClick.AddPersistent(calendar, "Claim");
  Button* twice = RoundButton(card, "ClaimTwice", "Claim x2 (ad)", kBottom, {190.f, 40.f}, {340.f, 96.f}, palette::Accent,
                              palette::Ink, 36, kButtonRadius);
  twice->onClick.AddPersistent(screen, "DoubleRewardButton");
  calendar->claimButton = claim;
  Button* later = RoundButton(card, "Later", "Later", kTopRight, {-20.f, -20.f}, {150.f, 64.f}, kGrey, palette::Ink, 28, kButtonRadius);
  ShowOnPress(later, root, false, &menu);
  auto* keys = root->GetComponent<FocusScope>();
  keys->first = {claim};
  keys->back = later;

  // The reward panel over the calendar once a claim is made.
  GameObject* reward = GameObject::Create("Reward", card);
  Stretch(reward);
  Rounded(reward->AddComponent<Image>(), 28.f)->color = palette::Cream;
  screen->rewardPanel = reward;
  // It covers the calendar's title: its own keeps the card from opening on an empty top.
  Label(&reward->transform(), "Title", "Daily reward", kTop, {0.f, -24.f}, {1020.f, 70.f}, 46, palette::Wood,
        TextAnchor::MiddleCenter, true);
  screen->rewardPicture = Picture(&reward->transform(), "Picture", screen->dayPictures[0], kCenter, {0.f, 70.f}, {200.f, 200.f});
  screen->rewardText = Label(&reward->transform(), "Message", "", kCenter, {0.f, -40.f}, {1020.f, 70.f}, 44, palette::Wood,
                             TextAnchor::MiddleCenter, true);
  Button* ok = RoundButton(&reward->transform(), "Collect", "Collect", kBottom, {-190.f, 40.f}, {300.f, 96.f}, palette::Go,
                           palette::Cream, 40, kButtonRadius);
  ShowOnPress(ok, root, false, &menu);
  auto* rewardKeys = reward->AddComponent<FocusScope>();
  rewardKeys->first = {ok};
  rewardKeys->back = ok;
  Button* doubleIt = RoundButton(&reward->transform(), "DoubleIt", "Double it (ad)", kBottom, {190.f, 40.f}, {340.f, 96.f},
                                 palette::Accent, palette::Ink, 36, kButtonRadius);
  // The doubling after a single claim goes through the doubler's own button once an ad shows.
  GameObject* relay = GameObject::Create("DoubleRewardRelay", &reward->transform());
  auto* relayButton = relay->AddComponent<Button>();
  Place(relay, kCenter, {0.f, 0.f}, {0.f, 0.f});  // pressed from code only: no place on screen to take a press
  auto* doubler = relay->AddComponent<DailyRewardDoubleReward>();
  doubler->btn = relayButton;
  doubler->screen = screen;
  screen->doubler = doubler;
  screen->doubleButton = &doubleIt->gameObject();
  auto* alone = ok->gameObject().AddComponent<CentredWhenAlone>();
  alone->other = &doubleIt->gameObject();
  alone->besideX = -190.f;
  doubleIt->onClick.AddPersistent(screen, "DoubleLastReward");
  reward->SetActive(false);
  menu.DailyRewardCanvas = root;
}

// ---------------------------------------------------------------------------------------------

void BuildConsent() {
  GameObject* root = nullptr;
  Transform* card = Dialog("Consent Canvas", 40, {820.f, 460.f}, "Your privacy", &root);
  Label(card, "Text",
        "Paddock Express keeps your progress and settings on this device. Please read our privacy policy and agree "
        "to go on.",
        kCenter, {0.f, 30.f}, {700.f, 160.f}, 30, palette::Ink);
  auto* consent = root->AddComponent<privacy>();
  consent->priv_Policy = root;
  Button* agree = RoundButton(card, "Agree", "Agree", kBottom, {0.f, 40.f}, {260.f, 96.f}, palette::Go, palette::Cream, 40, kButtonRadius);
  root->GetComponent<FocusScope>()->first = {agree};
  agree->onClick.AddPersistent(consent, "Agree");
  ShowOnPress(agree, root, false, consent);
  RoundButton(card, "PrivacyPolicy", "Privacy policy", kBottom, {-270.f, 48.f}, {240.f, 80.f}, palette::Sky, palette::Ink, 28, kButtonRadius)
      ->onClick.AddPersistent(consent, "link");
  RoundButton(card, "Exit", "Exit", kBottom, {270.f, 48.f}, {200.f, 80.f}, kGrey, palette::Ink, 30, kButtonRadius)
      ->onClick.AddPersistent(consent, "Exit");
  // Built active so that its check runs at the scene's start; it hides itself once agreed.
  root->SetActive(true);
}

}  // namespace

// Returns the list itself, not a copy: a change made before the menu is built shows up in the
// settings, and it stays for later builds of the scene too. Each entry has an object name, a
// heading, a height and the function that fills it. The first seven heights already add up to 886,
// against the 400 that the panel below allows for.
std::vector<SettingsSection>& SettingsSections() {
  static std::vector<SettingsSection> sections = {
      {"SoundSection", "Sound", 116.f, SoundSection},
      {"MusicSection", "Music", 100.f, MusicSection},
      {"EffectsSection", "Sound effects", 100.f, EffectsVolumeSection},
      {"TextSizeSection", "Text size", 120.f, TextSizeSection},
      {"SteeringSection", "Steering", 210.f, SteeringSection},
      {"FlashEffectsSection", "Flashing effects", 120.f, FlashEffectsSection},
      {"MapSection", "Map", 120.f, MapSection},
      {"ControlsSection", "Controls", kControlsSectionHeight, ControlsSection},
  };
  return sections;
}

void BuildMainMenuScene() {
  GameObject* canvas = CanvasRoot("Menu Canvas");
  Transform* root = &canvas->transform();
  FullScreen(root, "Background", kMeadow);
  // The title and the modes sit below the banner kept at the top for ads.
  Label(root, "Title", "PADDOCK EXPRESS", kTop, {0.f, -100.f}, {700.f, 90.f}, 60, Color::White(), TextAnchor::MiddleCenter, true);
  GameObject::Create("BannerAd")->AddComponent<ShowBannerAd>()->bannerTop = true;
  auto* menu = canvas->AddComponent<GameStart>();
  auto* music = sounds::Looping(*canvas, sounds::Music(), 0.4f, AudioGroup::Music);
  menu->BGSound = music;

  // Coins, top left: the balance and the coin ad.
  Image* purse = Rounded(Panel(root, "Coins", kTopLeft, {30.f, -30.f}, {260.f, 80.f}, kShade), 22.f);  // clear of the title
  Picture(&purse->transform(), "Coin", pictures::Draw(64, palette::Accent, pictures::Coin), kLeft, {14.f, 0.f}, {56.f, 56.f});
  menu->coins = Label(&purse->transform(), "Balance", "0", kLeft, {80.f, 0.f}, {170.f, 60.f}, 40, Color::White(),
                      TextAnchor::MiddleLeft, true);
  auto* keys = canvas->AddComponent<FocusScope>();
  RoundButton(root, "CoinVideo", "+500 coins (ad)", kTopLeft, {30.f, -118.f}, {260.f, 52.f}, palette::Go, palette::Cream, 26, kButtonRadius)
      ->onClick.AddPersistent(menu, "WatchVideoCoins");

  // The main choice: the two modes.
  Image* shade = Rounded(Panel(root, "Modes", kCenter, {0.f, -20.f}, {1040.f, 350.f}, kShade), 28.f);
  shade->raycastTarget = false;
  Button* simple = ModeCard(&shade->transform(), "SimpleMode", -250.f, "Simple mode", "Ride, load, drive and park",
                            pictures::Draw(160, palette::Wood, Horseshoe), palette::Cream);
  simple->onClick.AddPersistent(menu, "btnsimplemode");
  keys->first = {simple};
  ModeCard(&shade->transform(), "HelicopterMode", 250.f, "Helicopter mode", "Fly the animals home",
           pictures::Draw(160, palette::Ink, Rotor), palette::Cream)
      ->onClick.AddPersistent(menu, "btnhelicoptermode");

  // Along the bottom: the showroom in the middle, the pages and the way out on the sides.
  RoundButton(root, "Showroom", "Vehicles", kBottom, {0.f, 36.f}, {300.f, 96.f}, palette::Accent, palette::Ink, 42, kButtonRadius)
      ->onClick.AddPersistent(menu, "PlayLevel");
  RoundButton(root, "Rate", "Rate", kBottom, {-505.f, 40.f}, {170.f, 80.f}, palette::Cream, palette::Ink, 30, kButtonRadius)
      ->onClick.AddPersistent(menu, "Rate");
  RoundButton(root, "More", "More games", kBottom, {-295.f, 40.f}, {230.f, 80.f}, palette::Cream, palette::Ink, 28, kButtonRadius)
      ->onClick.AddPersistent(menu, "More");
  RoundButton(root, "Privacy", "Privacy", kBottom, {295.f, 40.f}, {230.f, 80.f}, palette::Cream, palette::Ink, 28, kButtonRadius)
      ->onClick.AddPersistent(menu, "PrivacyPolicyLink");
  keys->back = RoundButton(root, "Exit", "Exit", kBottom, {505.f, 40.f}, {170.f, 80.f}, palette::Stop, palette::Cream, 30, kButtonRadius);
  keys->back->onClick.AddPersistent(menu, "Exit");

  // Settings: its own canvas, opened with the gear at the top right.
  GameObject* settings = nullptr;
  Transform* card = Dialog("Settings Canvas", 10, {860.f, 610.f}, "Settings", &settings);
  Button* gear = RoundButton(root, "Settings", "", kTopRight, {-30.f, -30.f}, {90.f, 80.f}, palette::Cream, palette::Ink, 30, kButtonRadius);
  Picture(&gear->transform(), "Gear", pictures::Draw(64, palette::Ink, pictures::Gear), kCenter, {0.f, 0.f}, {60.f, 60.f});
  ShowOnPress(gear, settings, true, menu);
  MenuParts parts{menu};
  BuildSettingsSections(card, {800.f, 400.f}, SettingsSections(), parts);
  // Each opening starts at the top of the list, where the focus starts too.
  Ref<ScrollRect> sections = card->Find("Sections")->gameObject().GetComponent<ScrollRect>();
  gear->onClick.AddListener([sections] {
    if (sections) sections->SetVerticalNormalizedPosition(1.f);
  }, menu);
  Button* done = RoundButton(card, "Close", "Done", kBottom, {0.f, 24.f}, {240.f, 80.f}, palette::Go, palette::Cream, 34, kButtonRadius);
  ShowOnPress(done, settings, false, menu);
  settings->GetComponent<FocusScope>()->back = done;

  // Rate, then exit.
  GameObject* rate = nullptr;
  Transform* rateCard = Dialog("Rate Canvas", 50, {760.f, 400.f}, "Enjoying the ride?", &rate);
  Label(rateCard, "Text", "A rating helps other players find the game.", kCenter, {0.f, 20.f}, {680.f, 80.f}, 30, palette::Ink);
  RoundButton(rateCard, "RateNow", "Rate now", kBottom, {-150.f, 40.f}, {260.f, 90.f}, palette::Go, palette::Cream, 36, kButtonRadius)
      ->onClick.AddPersistent(menu, "RateNow");
  Button* rateLater = RoundButton(rateCard, "Later", "Later", kBottom, {150.f, 40.f}, {260.f, 90.f}, kGrey, palette::Ink, 36, kButtonRadius);
  rateLater->onClick.AddPersistent(menu, "RateLater");
  rate->GetComponent<FocusScope>()->back = rateLater;
  menu->RateWind = rate;
  GameObject* exitWind = nullptr;
  Transform* exitCard = Dialog("Exit Canvas", 51, {700.f, 360.f}, "Leave the game?", &exitWind);
  Label(exitCard, "Text", "Your progress is saved.", kCenter, {0.f, 10.f}, {600.f, 60.f}, 30, palette::Ink);
  RoundButton(exitCard, "Yes", "Leave", kBottom, {-140.f, 40.f}, {240.f, 90.f}, palette::Stop, palette::Cream, 36, kButtonRadius)
      ->onClick.AddPersistent(menu, "ExitNow");
  Button* stay = RoundButton(exitCard, "No", "Stay", kBottom, {140.f, 40.f}, {240.f, 90.f}, palette::Go, palette::Cream, 36, kButtonRadius);
  stay->onClick.AddPersistent(menu, "ExitLater");
  auto* exitKeys = exitWind->GetComponent<FocusScope>();
  exitKeys->first = {stay};  // staying is the safe choice
  exitKeys->back = stay;
  menu->ExitWind = exitWind;

  BuildDailyReward(*menu);
  BuildConsent();
}

}  // namespace px::content
