// The in-level panels: the clock and the top buttons, the animal's touch controls, the truck's
// pedals and steering, the hint window with its start control, the waypoint pointer, the fade.
#include "parts.h"
#include "px/input.h"
#include "px/kits/map.h"
#include "px/kits/touch.h"
#include "px/kits/vehicle.h"
#include "px/kits/waypoint.h"

namespace px::content::mainscene {

namespace {
constexpr Vector2 kTopLeft{0.f, 1.f}, kTopRight{1.f, 1.f}, kTop{0.5f, 1.f};
constexpr Vector2 kBottomLeft{0.f, 0.f}, kBottomRight{1.f, 0.f}, kCentre{0.5f, 0.5f};

PointerArea* PressArea(const std::string& name, GameObject* parent, const Vector2& anchor,
                       const Vector2& position, const Vector2& size, const std::string& label) {
  Image* face = UiImage(name, parent, anchor, position, size, kControl);
  if (!label.empty()) UiText("Label", &face->gameObject(), kCentre, {0.f, 0.f}, size, label, 26)->fontStyle = FontStyle::Bold;
  return face->gameObject().AddComponent<PointerArea>();
}

// A held control feeding an axis or a key of the input layer.
GameObject* HoldButton(const std::string& name, GameObject* parent, const Vector2& anchor,
                       const Vector2& position, const std::string& label, const std::string& axis,
                       Key key) {
  PointerArea* area = PressArea(name, parent, anchor, position, {130.f, 130.f}, label);
  auto* button = area->gameObject().AddComponent<TouchButton>();
  button->area = area;
  button->axisName = axis;
  button->key = key;
  return &area->gameObject();
}

void BuildAnimalControls(GamePlay& gp, GameObject* panel) {
  GameObject* controls = UiBox("AnimalControls", panel, kCentre, {0.f, 0.f}, {kReferenceWidth, kReferenceHeight});
  gp.playerControls = controls;

  PointerArea* stickArea = PressArea("Joystick", controls, kBottomLeft, {50.f, 50.f}, {230.f, 230.f}, "");
  Image* knob = UiImage("Knob", &stickArea->gameObject(), kCentre, {0.f, 0.f}, {100.f, 100.f}, {1.f, 1.f, 1.f, 0.7f});
  knob->raycastTarget = false;
  auto* stick = stickArea->gameObject().AddComponent<TouchJoystick>();
  stick->area = stickArea;
  stick->knob = knob->gameObject().GetComponent<RectTransform>();

  gp.btnJump = HoldButton("JumpButton", controls, kBottomRight, {-50.f, 50.f}, "Jump", "Jump", Key::None);
  gp.btnsprint = HoldButton("SprintButton", controls, kBottomRight, {-200.f, 50.f}, "Sprint", "", Key::P);
  gp.btn = HoldButton("WalkRunButton", controls, kBottomRight, {-50.f, 200.f}, "Walk", "", Key::R);
  HoldButton("SlowButton", controls, kBottomRight, {-200.f, 200.f}, "Slow", "", Key::E);
  gp.heliup = HoldButton("ClimbButton", controls, kBottomRight, {-50.f, 50.f}, "Up", "", Key::U);
  gp.helidouwn = HoldButton("DescendButton", controls, kBottomRight, {-200.f, 50.f}, "Down", "", Key::I);
  gp.heliup->SetActive(false);
  gp.helidouwn->SetActive(false);

  // While an animal walks up the ramp only forward is offered.
  GameObject* forward = HoldButton("ForwardOnly", panel, kBottomLeft, {100.f, 80.f}, "Go", "Vertical", Key::None);
  forward->SetActive(false);
  gp.playerControlsOnlyForward = forward;
}

void BuildVehicleControls(GamePlay& gp) {
  GameObject* root = UiRoot("VehicleControls", 11);
  gp.vehicleControls = root;
  auto* pedals = root->AddComponent<VehiclePedals>();
  pedals->gas = PressArea("Gas", root, kBottomRight, {-40.f, 40.f}, {130.f, 200.f}, "Gas");
  pedals->brake = PressArea("Brake", root, kBottomRight, {-190.f, 40.f}, {130.f, 130.f}, "Brake");
  pedals->handbrake = PressArea("Handbrake", root, kBottomRight, {-190.f, 190.f}, {130.f, 90.f}, "Hand");

  GameObject* buttons = UiBox("SteerButtons", root, kBottomLeft, {40.f, 40.f}, {330.f, 150.f});
  pedals->buttonsGroup = buttons;
  pedals->left = PressArea("Left", buttons, kBottomLeft, {0.f, 0.f}, {150.f, 150.f}, "<");
  pedals->right = PressArea("Right", buttons, kBottomRight, {0.f, 0.f}, {150.f, 150.f}, ">");

  GameObject* wheel = UiBox("SteerWheel", root, kBottomLeft, {40.f, 40.f}, {260.f, 260.f});
  pedals->wheelGroup = wheel;
  pedals->steeringWheel = PressArea("Wheel", wheel, kCentre, {0.f, 0.f}, {260.f, 260.f}, "");
  pedals->wheelGraphic = UiImage("Spokes", &pedals->steeringWheel->gameObject(), kCentre, {0.f, 0.f},
                                 {240.f, 30.f}, {1.f, 1.f, 1.f, 0.8f})->gameObject().GetComponent<RectTransform>();

  GameObject* tilt = UiBox("SteerTilt", root, kBottomLeft, {40.f, 40.f}, {330.f, 60.f});
  pedals->tiltGroup = tilt;
  UiText("Hint", tilt, kCentre, {0.f, 0.f}, {330.f, 60.f}, "Tilt to steer", 26);
}

void BuildHintWindow(GamePlay& gp) {
  GameObject* root = UiRoot("HintWindow", 20);
  UiCover("Dim", root, {0.f, 0.f, 0.f, 0.35f});
  Image* panel = UiImage("Panel", root, kCentre, {0.f, 0.f}, {760.f, 380.f}, kPanelColor);
  GameObject* box = &panel->gameObject();
  UiText("Title", box, kTop, {0.f, -20.f}, {700.f, 60.f}, "Your task", 40)->fontStyle = FontStyle::Bold;
  Text* message = UiText("Instruction", box, kCentre, {0.f, 20.f}, {680.f, 170.f}, "", 32,
                         TextAnchor::UpperCenter);
  gp.instructionText = message;
  Button* start = UiButton("StartButton", box, {0.5f, 0.f}, {0.f, 30.f}, {300.f, 90.f}, kGreen, "Start", 38);
  start->onClick.AddPersistent(&gp, "StartGame");
  // The start control closes its own window as play begins.
  Ref<GameObject> window = root;
  start->onClick.AddListener([window] {
    if (window) window->SetActive(false);
  }, root);
  root->SetActive(false);
  gp.HintWindow = root;
}
}  // namespace

void BuildPanels(Parts& parts) {
  GamePlay& gp = *parts.gp;

  GameObject* main = UiRoot("MainCanvas", 10);
  gp.mainCanvas = main->GetComponent<Canvas>();
  Image* clock = UiImage("TimeFrame", main, kTop, {0.f, -16.f}, {220.f, 70.f}, kPanelColor);
  gp.timeImage = &clock->gameObject();
  gp.timeText = UiText("TimeText", &clock->gameObject(), kCentre, {0.f, 0.f}, {220.f, 70.f}, "00:00", 42);
  gp.timeText->fontStyle = FontStyle::Bold;

  gp.btnPause = UiButton("PauseButton", main, kTopRight, {-20.f, -20.f}, {90.f, 90.f}, kBlue, "II", 36);
  gp.ReInstentiateBtn = UiButton("PutBackButton", main, kTopRight, {-20.f, -125.f}, {90.f, 90.f}, kOrange, "Reset", 22);
  gp.ReInstentiateBtn->onClick.AddPersistent(&gp, "reinstentiate");
  gp.btnDoor = UiButton("DoorButton", main, {1.f, 0.5f}, {-40.f, 0.f}, {200.f, 90.f}, kOrange, "Open door", 28);
  gp.btnDoor->onClick.AddPersistent(&gp, "DoorButtonClick");
  gp.btnDoor->gameObject().SetActive(false);

  GameObject* map = UiBox("Minimap", main, kTopLeft, {20.f, -20.f}, {220.f, 220.f});
  map->AddComponent<Image>()->color = {0.3f, 0.5f, 0.3f, 0.75f};
  map->AddComponent<RectMask>();
  map->AddComponent<Minimap>();

  BuildAnimalControls(gp, main);

  GameObject* tutorial = UiBox("TutorialOverlay", main, {0.5f, 0.f}, {0.f, 300.f}, {600.f, 60.f});
  UiText("Tip", tutorial, kCentre, {0.f, 0.f}, {600.f, 60.f}, "Move with the stick, jump with the button", 26);
  gp.tutorialCanvas = tutorial;

  BuildVehicleControls(gp);
  BuildHintWindow(gp);

  GameObject* pointer = UiRoot("WaypointPointer", 12);
  gp.NavigationIndicatorCanvas = pointer->GetComponent<Canvas>();
  Image* arrow = UiImage("Arrow", pointer, kTop, {0.f, -110.f}, {60.f, 90.f}, kOrange);
  auto* waypoint = pointer->AddComponent<WaypointPointer>();
  waypoint->arrow = arrow->gameObject().GetComponent<RectTransform>();
  waypoint->distanceText = UiText("Distance", pointer, kTop, {0.f, -200.f}, {200.f, 40.f}, "", 24);
  gp.NavigationIndicatorCanvas->SetEnabled(false);

  GameObject* fade = UiRoot("Fade", 40);
  UiCover("Black", fade, Color::Black())->raycastTarget = false;
  gp.FadeCanvas = fade->GetComponent<Canvas>();
  gp.FadeCanvas->SetEnabled(false);

  gp.BannerAd = GameObject::Create("BannerAd");  // carries the banner placement
}

}  // namespace px::content::mainscene
