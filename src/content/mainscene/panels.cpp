// The in-level panels: the clock and the top buttons, the animal's touch controls, the truck's
// pedals and steering, the hint window with its start control, the waypoint pointer, the fade.
#include "parts.h"

#include <fmt/format.h>

#include "px/actors/vehicle_controller.h"
#include "px/state/global_value.h"
#include "px/content/ui_build.h"
#include "px/input.h"
#include "px/kits/map.h"
#include "px/menus/back_key.h"
#include "px/menus/control_names.h"
#include "px/menus/focus.h"
#include "px/kits/touch.h"
#include "px/kits/vehicle.h"
#include "px/kits/waypoint.h"
#include "px/prefs.h"

namespace px::content::mainscene {

namespace {
using namespace ui;

// See-through, the world shows beneath; dark, so the light captions read over sky, grass and
// snow alike. A held one lights up.
constexpr Color kControl{0.06f, 0.09f, 0.07f, 0.38f};
constexpr Color kControlHeld{1.f, 1.f, 1.f, 0.5f};
constexpr Color kFrame{0.13f, 0.13f, 0.16f, 0.75f};

PointerArea* PressArea(Transform* parent, const char* name, const Vector2& anchor, const Vector2& pos,
                       const Vector2& size, std::string_view caption, int captionSize = 26) {
  Image* face = Panel(parent, name, anchor, pos, size, kControl);
  if (!caption.empty()) {
    Text* label = Label(&face->transform(), "Caption", caption, kCenter, {0.f, 0.f}, size, captionSize, palette::Cream,
                        TextAnchor::MiddleCenter, true);
    label->shadowColor = palette::Shade;
    Stretch(&label->gameObject());
  }
  auto* area = face->gameObject().AddComponent<PointerArea>();
  auto* shade = face->gameObject().AddComponent<TouchShade>();
  shade->color = kControl;
  shade->heldColor = kControlHeld;
  return area;
}

// A held control feeding an axis or a key of the input layer.
GameObject* HoldButton(Transform* parent, const char* name, const Vector2& anchor, const Vector2& pos,
                       std::string_view caption, const char* axis, Key key) {
  PointerArea* area = PressArea(parent, name, anchor, pos, {130.f, 130.f}, caption);
  auto* button = area->gameObject().AddComponent<TouchButton>();
  button->area = area;
  button->axisName = axis;
  button->key = key;
  return &area->gameObject();
}

// What the level's player uses on foot: the gaits (sprint, walk or run, slow) are the ridden
// horse's; the truck's door opens for an animal to board it.
bool RidesAHorse(GamePlay::LevelType type) {
  return type == GamePlay::LevelType::Horse || type == GamePlay::LevelType::HorseCheckpoints;
}
bool LoadsTheTruck(GamePlay::LevelType type) {
  return type == GamePlay::LevelType::Horse || type == GamePlay::LevelType::Dog;
}

void BuildAnimalControls(GamePlay& gp, GameObject* panel, GamePlay::LevelType type) {
  GameObject* controls = GameObject::Create("AnimalControls", &panel->transform());
  Stretch(controls);
  controls->AddComponent<Canvas>();  // a group of its own, hidden while touch is not in use
  controls->AddComponent<ShownForTouch>();
  gp.controls.playerControls = controls;
  Transform* at = &controls->transform();

  PointerArea* stickArea = PressArea(at, "Joystick", kBottomLeft, {50.f, 50.f}, {230.f, 230.f}, "");
  stickArea->GetComponent<TouchShade>()->whileOver = false;  // a thumb may push past its rim
  Image* knob = Panel(&stickArea->transform(), "Knob", kCenter, {0.f, 0.f}, {100.f, 100.f}, {1.f, 1.f, 1.f, 0.7f});
  knob->raycastTarget = false;
  auto* stick = stickArea->gameObject().AddComponent<TouchJoystick>();
  stick->area = stickArea;
  stick->knob = knob->gameObject().GetComponent<RectTransform>();

  gp.controls.btnJump = HoldButton(at, "JumpButton", kBottomRight, {-50.f, 50.f}, "Jump", "Jump", Key::None);
  gp.controls.btnsprint = HoldButton(at, "SprintButton", kBottomRight, {-200.f, 50.f}, "Sprint", "", Key::P);
  gp.controls.btn = HoldButton(at, "WalkRunButton", kBottomRight, {-50.f, 200.f}, "Walk", "", Key::R);
  if (RidesAHorse(type)) {
    HoldButton(at, "SlowButton", kBottomRight, {-200.f, 200.f}, "Slow", "", Key::E);
  } else {
    // The level only ever hides these two; with no horse to ride they never show.
    gp.controls.btnsprint->SetActive(false);
    gp.controls.btn->SetActive(false);
  }
  // The helicopter's climb and descend take the jump and sprint buttons' places.
  gp.controls.heliup = HoldButton(at, "ClimbButton", kBottomRight, {-50.f, 50.f}, "Up", "", Key::U);
  gp.controls.helidouwn = HoldButton(at, "DescendButton", kBottomRight, {-200.f, 50.f}, "Down", "", Key::I);
  // Boost rides on the climb button, so it shows whenever the helicopter's buttons do.
  HoldButton(&gp.controls.heliup->transform(), "BoostButton", kBottom, {0.f, 150.f}, "Boost", "", Key::L);
  gp.controls.heliup->SetActive(false);
  gp.controls.helidouwn->SetActive(false);

  // While an animal walks up the ramp only forward is offered.
  GameObject* forward = HoldButton(&panel->transform(), "ForwardOnly", kBottomLeft, {100.f, 80.f}, "Go", "Vertical", Key::None);
  forward->AddComponent<Canvas>();
  forward->AddComponent<ShownForTouch>();
  forward->SetActive(false);
  gp.controls.playerControlsOnlyForward = forward;
}

// The line of help over the controls: what to do in the phase of the level the player is in, on
// foot, walking up the ramp, driving or flying, named for the keys, the pad or the screen,
// whichever the player is using now.
class PhaseHint : public Component {
 public:
  Ref<Text> text;
  bool horse = false;  // a ridden horse gallops; a dog only walks and jumps
  std::string tally;   // "Bones found" where the level is won by its pickups: how far the player is

  void Update() override {
    GamePlay* gp = GamePlay::ins.Get();
    if (!gp || !text) return;
    const char* hint = horse ? "Ride: {move}. Jump: {jump}. Gallop: {sprint}." : "Walk: {move}. Jump: {jump}.";
    const GamePlay::Levels& level = gp->table.CurrentLevel();
    if (level.isTraining && Shown(level.trainingOj))
      hint = horse ? "Ride through the golden rings: {move}. The arrow shows the next." : "Walk through the golden rings: {move}. The arrow shows the next.";
    if (Shown(gp->cameras.helicamera)) hint = "Fly: {move}. Climb: {climb}, down: {descend}, boost: {boost}.";
    else if (Shown(gp->cameras.vehicleCam)) hint = "Drive: {gas}, brake: {brake}, steer: {steer}.";
    else if (Shown(gp->cameras.SideCamera)) hint = "Up the ramp into the truck: {forward}.";
    else if (NearTheClosedTruck(*gp)) hint = "The truck's door: {door}, or walk right up to its back.";
    const InputSource device = Input::DeviceInUse();
    const int taken = Taken(level);
    if (hint == shown_ && device == device_ && taken == taken_) return;
    shown_ = hint;
    device_ = device;
    taken_ = taken;
    std::string line = menus::NameControls(hint, device);
    if (taken >= 0) line = fmt::format("{}: {} of {}. {}", tally, taken, level.checkpointsCount.size(), line);
    text->SetText(line);
  }

 private:
  static bool Shown(const Ref<GameObject>& camera) { return camera && camera->ActiveInHierarchy(); }
  static bool NearTheClosedTruck(const GamePlay& gp) {
    if (!gp.controls.btnDoor || !gp.controls.btnDoor->gameObject().ActiveInHierarchy()) return false;
    const GameObject* animal = gp.ChosenAnimal();
    const GameObject* truck = gp.ChosenVehicle();
    return animal && truck && glm::length(animal->transform().Position() - truck->transform().Position()) < 25.f;
  }
  // The pickups taken so far, on foot in a level they win; -1 elsewhere.
  int Taken(const GamePlay::Levels& level) const {
    if (tally.empty() || level.checkpointsCount.empty() || !Shown(gp()->cameras.playerCam)) return -1;
    int left = 0;
    for (const auto& pickup : level.checkpointsCount) left += pickup ? 1 : 0;
    return int(level.checkpointsCount.size()) - left;
  }
  static GamePlay* gp() { return GamePlay::ins.Get(); }
  const char* shown_ = nullptr;
  InputSource device_ = InputSource::Count;
  int taken_ = -1;
};

// What the tally of a level won by its pickups calls them.
std::string TallyOf(const LevelRecord& level) {
  if (level.pickups.empty()) return {};
  const std::string& kind = level.pickupKind;
  if (kind == "bone") return "Bones found";
  if (kind == "arch") return "Arches passed";
  if (kind == "hoop") return "Hoops passed";
  if (kind == "ring") return "Rings passed";
  return "Stars found";
}

void BuildVehicleControls(GamePlay& gp) {
  GameObject* root = CanvasRoot("VehicleControls", 11);
  gp.controls.vehicleControls = root;  // the level shows and hides this canvas by its phase
  GameObject* group = GameObject::Create("TouchControls", &root->transform());
  Stretch(group);
  group->AddComponent<Canvas>();  // and this one shows it only while touch is in use
  group->AddComponent<ShownForTouch>();
  Transform* at = &group->transform();
  auto* pedals = root->AddComponent<VehiclePedals>();
  pedals->gas = PressArea(at, "Gas", kBottomRight, {-40.f, 40.f}, {130.f, 200.f}, "Gas");
  pedals->brake = PressArea(at, "Brake", kBottomRight, {-190.f, 40.f}, {130.f, 130.f}, "Brake");
  pedals->handbrake = PressArea(at, "Handbrake", kBottomRight, {-190.f, 190.f}, {130.f, 90.f}, "Hand");

  Image* buttons = Panel(at, "SteerButtons", kBottomLeft, {40.f, 40.f}, {330.f, 150.f}, Color::Clear());
  buttons->raycastTarget = false;
  pedals->buttonsGroup = &buttons->gameObject();
  // The arrows are the buttons' only words: big enough to see at a glance on a phone.
  pedals->left = PressArea(&buttons->transform(), "Left", kBottomLeft, {0.f, 0.f}, {150.f, 150.f}, "<", 72);
  pedals->right = PressArea(&buttons->transform(), "Right", kBottomRight, {0.f, 0.f}, {150.f, 150.f}, ">", 72);

  PointerArea* wheel = PressArea(at, "SteerWheel", kBottomLeft, {40.f, 40.f}, {260.f, 260.f}, "");
  wheel->GetComponent<TouchShade>()->whileOver = false;  // turned by dragging, on it or not
  pedals->wheelGroup = &wheel->gameObject();
  pedals->steeringWheel = wheel;
  Image* spokes = Panel(&wheel->transform(), "Spokes", kCenter, {0.f, 0.f}, {240.f, 30.f}, {1.f, 1.f, 1.f, 0.8f});
  spokes->raycastTarget = false;
  pedals->wheelGraphic = spokes->gameObject().GetComponent<RectTransform>();

  Text* tilt = Label(at, "SteerTilt", "Tilt to steer", kBottomLeft, {40.f, 40.f}, {330.f, 60.f}, 26, palette::Cream);
  tilt->shadowColor = palette::Shade;
  pedals->tiltGroup = &tilt->gameObject();
}

void BuildHintWindow(GamePlay& gp) {
  GameObject* root = CanvasRoot("HintWindow", 20);
  FullScreen(&root->transform(), "Dim", {0.f, 0.f, 0.f, 0.35f});
  // A rounded card and button, as the menus and the level's other screens have.
  Image* panel = Rounded(Panel(&root->transform(), "Panel", kCenter, {0.f, 0.f}, {760.f, 380.f}, palette::Cream), 28.f);
  Transform* at = &panel->transform();
  Label(at, "Title", "Your task", kTop, {0.f, -20.f}, {700.f, 60.f}, 40, palette::Wood, TextAnchor::MiddleCenter, true);
  gp.panels.instructionText = Label(at, "Instruction", "", kCenter, {0.f, 20.f}, {680.f, 170.f}, 32, palette::Ink,
                             TextAnchor::UpperCenter);
  Button* start = RoundButton(at, "StartButton", "Start", kBottom, {0.f, 30.f}, {300.f, 90.f}, palette::Go,
                              palette::Cream, 38, 18.f);
  start->onClick.AddPersistent(&gp, "StartGame");
  // The start control closes its own window as play begins.
  root->AddComponent<FocusScope>();
  Ref<GameObject> window = root;
  start->onClick.AddListener([window] {
    if (window) window->SetActive(false);
  }, root);
  // The level can be paused (and left) from its start panel too, where the play's own pause
  // control is not shown yet; wired with the pause screen, which brings the panel back.
  MakeButton(&root->transform(), "HintPauseButton", "II", kTopRight, {-20.f, -20.f}, {90.f, 90.f}, palette::Sky,
             palette::Ink, 36);
  root->SetActive(false);
  gp.panels.HintWindow = root;
}
}  // namespace

void BuildPanels(Parts& parts) {
  GamePlay& gp = *parts.gp;

  GameObject* main = CanvasRoot("MainCanvas", 10);
  Transform* at = &main->transform();
  gp.panels.mainCanvas = main->GetComponent<Canvas>();
  Image* clock = Panel(at, "TimeFrame", kTop, {0.f, -16.f}, {220.f, 70.f}, kFrame);
  gp.clock.timeImage = &clock->gameObject();
  gp.clock.timeText = Label(&clock->transform(), "TimeText", "00:00", kCenter, {0.f, 0.f}, {220.f, 70.f}, 42,
                      palette::Cream, TextAnchor::MiddleCenter, true);

  gp.controls.btnPause = MakeButton(at, "PauseButton", "II", kTopRight, {-20.f, -20.f}, {90.f, 90.f}, palette::Sky, palette::Ink, 36);
  gp.controls.ReInstentiateBtn = MakeButton(at, "PutBackButton", "Reset", kTopRight, {-20.f, -125.f}, {90.f, 90.f},
                                   palette::Accent, palette::Ink, 22);
  gp.controls.ReInstentiateBtn->onClick.AddPersistent(&gp, "reinstentiate");
  // Beside the Slow and Walk buttons rather than above them, clear of the stick. Only where an
  // animal boards the truck, and only until its door is down: elsewhere the level has no door
  // button at all.
  const GamePlay::LevelType type = parts.current->type;
  // A level won by its pickups ends before any boarding: no door to open there.
  if (LoadsTheTruck(type) && parts.current->pickups.empty()) {
    gp.controls.btnDoor = MakeButton(at, "DoorButton", "Open door", kBottomRight, {-350.f, 200.f}, {200.f, 90.f},
                            palette::Accent, palette::Ink, 28);
    gp.controls.btnDoor->onClick.AddPersistent(&gp, "DoorButtonClick");
    auto* doorKey = gp.controls.btnDoor->gameObject().AddComponent<ActionKey>();
    doorKey->control = gp.controls.btnDoor;
    doorKey->buttonName = "Door";
    gp.controls.btnDoor->gameObject().SetActive(false);
    Ref<GameObject> shown = &gp.controls.btnDoor->gameObject();
    for (const Ref<GameObject>& vehicle : parts.vehicles)
      if (auto* truck = vehicle ? vehicle->GetComponent<VehicleController>() : nullptr)
        truck->doorOpenEvent.AddListener([shown] {
          if (shown) shown->SetActive(false);
        }, shown.Get());
  }

  Image* map = Panel(at, "Minimap", kTopLeft, {20.f, -20.f}, {220.f, 220.f}, {0.3f, 0.5f, 0.3f, 0.75f});
  map->gameObject().AddComponent<RectMask>();
  // The player's choice, from the settings: the map turns with the player unless north stays up.
  auto* minimap = map->gameObject().AddComponent<Minimap>();
  minimap->rotateWithFollowed = PlayerPrefs::Get(keys::MinimapNorthUp) != 1;
  minimap->playerIcon = MinimapIcon(MapIcon::Arrow);
  Text* north = Label(&map->transform(), "North", "N", kCenter, {0.f, 0.f}, {28.f, 28.f}, 22, palette::Cream,
                      TextAnchor::MiddleCenter, true);
  north->raycastTarget = false;
  minimap->northMark = north->GetComponent<RectTransform>();
  parts.minimap = minimap;

  BuildAnimalControls(gp, main, type);

  // At the bottom between the stick and the buttons, under the animal, the truck or the
  // helicopter rather than over it.
  Text* tip = Label(at, "TutorialOverlay", "", kBottom, {0.f, 12.f}, {560.f, 180.f}, 26, palette::Cream,
                    TextAnchor::LowerCenter);
  tip->raycastTarget = false;  // a press through it reaches the controls beside it
  tip->shadowColor = palette::Shade;  // read over road paint, sky and snow
  auto* hint = tip->gameObject().AddComponent<PhaseHint>();
  hint->text = tip;
  hint->horse = RidesAHorse(type);
  hint->tally = TallyOf(*parts.current);
  gp.panels.tutorialCanvas = &tip->gameObject();

  BuildVehicleControls(gp);
  BuildHintWindow(gp);

  GameObject* pointer = CanvasRoot("WaypointPointer", 12);
  gp.panels.NavigationIndicatorCanvas = pointer->GetComponent<Canvas>();
  // An arrowhead on the right under the top buttons, clear of the clock, the lessons and the
  // parking bar in the middle.
  Image* arrow = Panel(&pointer->transform(), "Arrow", kTopRight, {-20.f, -240.f}, {90.f, 90.f}, palette::Accent);
  arrow->sprite = MinimapIcon(MapIcon::Pointer);
  arrow->preserveAspect = true;
  arrow->raycastTarget = false;
  // It turns about its middle, so pointing back or aside it stays where it was, on screen.
  RectTransform* turns = arrow->gameObject().GetComponent<RectTransform>();
  turns->pivot = {0.5f, 0.5f};
  turns->anchoredPosition += Vector2(-45.f, -45.f);
  auto* waypoint = pointer->AddComponent<WaypointPointer>();
  // It points where the map marks the way: the rings, the truck, the next gate, the pad.
  waypoint->map = parts.minimap;
  waypoint->arrow = arrow->gameObject().GetComponent<RectTransform>();
  waypoint->distanceText = Label(&pointer->transform(), "Distance", "", kTopRight, {-5.f, -335.f}, {120.f, 40.f}, 24, palette::Cream);
  waypoint->distanceText->shadowColor = palette::Shade;
  // Above the arrow, for the helicopter: how far the next ring or the pad lies above or below.
  waypoint->heightText = Label(&pointer->transform(), "Height", "", kTopRight, {-5.f, -200.f}, {170.f, 40.f}, 24, palette::Cream);
  waypoint->heightText->shadowColor = palette::Shade;
  if (parts.vehicles.size() > 2) waypoint->heightFor = parts.vehicles[2];
  gp.panels.NavigationIndicatorCanvas->SetEnabled(false);

  GameObject* fade = CanvasRoot("Fade", 40);
  FullScreen(&fade->transform(), "Black", Color::Black())->raycastTarget = false;
  gp.panels.FadeCanvas = fade->GetComponent<Canvas>();
  gp.panels.FadeCanvas->SetEnabled(false);

  gp.panels.BannerAd = GameObject::Create("BannerAd");  // carries the banner placement
}

}  // namespace px::content::mainscene
