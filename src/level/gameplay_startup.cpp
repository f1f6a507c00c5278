// Level start-up: from the creation of "MainScene" until the player presses start. Picks the
// slot, the vehicle and the animals, switches the level's objects, places the player, chooses
// the camera and the panels, types the instructions. Reads the preference store only.
#include <fmt/format.h>

#include <string>
#include <vector>

#include "px/audio.h"
#include "px/kits/map.h"
#include "px/kits/vehicle.h"
#include "px/level/gameplay.h"
#include "px/log.h"
#include "px/prefs.h"
#include "px/random.h"
#include "px/render.h"
#include "px/services/analytics_manager.h"
#include "px/state/global_value.h"
#include "px/state/mode.h"
#include "px/time.h"

namespace {
using LevelType = GamePlay::LevelType;

// Bytes of the UTF-8 character that starts at `lead`, so a hint types whole letters.
std::size_t CharLength(unsigned char lead) {
  if (lead >= 0xF0) return 4;
  if (lead >= 0xE0) return 3;
  if (lead >= 0xC0) return 2;
  return 1;
}
}  // namespace

void GamePlay::Bind(px::BindTable& t) {
  // Start-up
  t.Op("LevelTypeHandler", &GamePlay::LevelTypeHandler);
  t.Op("ActivePlayerVehicle", &GamePlay::ActivePlayerVehicle);
  t.Op("ActiveMapIcon", &GamePlay::ActiveMapIcon);
  t.Op("LevelInstructions", &GamePlay::LevelInstructions);
  t.Op("StartGame", &GamePlay::StartGame);
  t.Op("SetTutorial", &GamePlay::SetTutorial);
  // Clock and outcome
  t.Op("LevelUpFunc", &GamePlay::LevelUpFunc);
  t.Op("LevelFail", &GamePlay::LevelFail);
  t.Op("NextLevel", &GamePlay::NextLevel);
  t.Op("Restart", &GamePlay::Restart);
  t.Op("LoadScene", &GamePlay::LoadScene);
  t.Op("Pause", &GamePlay::Pause);
  t.Op("Resume", &GamePlay::Resume);
  t.Op("AfterRateCanvas", &GamePlay::AfterRateCanvas);
  t.Op("RateNow", &GamePlay::RateNow);
  t.Op("RateLatter", &GamePlay::RateLatter);
  t.Op("Rate", &GamePlay::Rate);
  t.Op("WatchVideoCoins", &GamePlay::WatchVideoCoins);
  t.Op("DoubleReward", &GamePlay::DoubleReward);
  t.Op("reinstentiate", &GamePlay::reinstentiate);
  t.Op("delayinReinstentiateBtn", &GamePlay::delayinReinstentiateBtn);
  t.Op("NativeDestroy", &GamePlay::NativeDestroy);
  // Controls and sounds
  t.Op("changecontrolls", &GamePlay::changecontrolls);
  t.Op("DoorButtonClick", &GamePlay::DoorButtonClick);
  t.Op("PlaySFX", &GamePlay::PlaySFXNamed);
  t.Op("pickupsoundplay", &GamePlay::pickupsoundplay);
  t.Op("PlaySound", &GamePlay::PlaySound);
  t.Op("JumpButton", &GamePlay::JumpButton);
}

GamePlay::Levels& GamePlay::LevelTable::CurrentLevel() {
  if (indexLevel < 0 || indexLevel >= static_cast<int>(levels.size()))
    throw px::SceneError(fmt::format("levels[{}] is out of range: the level table has {} slots",
                                     indexLevel, levels.size()));
  return levels[static_cast<std::size_t>(indexLevel)];
}

px::GameObject& GamePlay::Entry(const ObjectList& list, int index, const char* listName) const {
  if (index < 0 || index >= static_cast<int>(list.size()))
    throw px::SceneError(fmt::format("{}[{}] is out of range: {} has {} entries", listName, index,
                                     listName, list.size()));
  px::GameObject* object = list[static_cast<std::size_t>(index)].Get();
  if (!object) throw px::SceneError(fmt::format("{}[{}] is not set", listName, index));
  return *object;
}

void GamePlay::Controls::SetVehicleControlsShown(bool shown) {
  auto* canvas = vehicleControls->GetComponent<px::Canvas>();
  if (!canvas) throw px::SceneError("vehicleControls has no Canvas");
  canvas->SetEnabled(shown);
}

// ---------------------------------------------------------------------------------------------
// Engine steps

void GamePlay::Awake() {
  ins = this;
  outcome.isLevelUp = false;  // a complete screen still pending belongs to a level that was left
  px::PlayerPrefs::Set(keys::isgamestart, 0);
  controls.CanDrive = false;

  // Level slot: each rule overwrites the one before.
  if (table.isTestLevel) table.indexLevel = table.testLevel + 1;
  const std::optional<Mode> mode = SavedMode();
  if (mode == Mode::Free) table.indexLevel = px::PlayerPrefs::Get(keys::CurrentLevel) - 1;
  if (mode == Mode::helicopter) {
    controls.ReInstentiateBtn->gameObject().SetActive(false);  // no checkpoint course to be put back on
    table.indexLevel = px::PlayerPrefs::Get(keys::CurrentLevel) + table.helicopterSlotOffset;
  }
  panels.mapTarget = 0;
  TellAds("level", false);  // not in play until the player presses start

  // Vehicle: the level type decides, except where the showroom's choice stands.
  Levels& level = table.CurrentLevel();
  switch (level.levelType) {
    case LevelType::Horse: GlobalValue::VehicleIndex(0); break;
    case LevelType::Dog: GlobalValue::VehicleIndex(1); break;
    case LevelType::Vehicle:
      level.isTraining = false;  // a truck level has no training part
      GlobalValue::VehicleIndex(level.vehicleDropType == VehicleDropType::Dog ? 1 : 0);
      break;
    case LevelType::helicopter: GlobalValue::VehicleIndex(2); break;
    case LevelType::Race:
    case LevelType::HorseCheckpoints:
    case LevelType::DogCheckpoints: break;
  }
  players.vehicleIndex = GlobalValue::VehicleIndex();
  // Where the showroom's choice stands the player drives a truck (each truck wears the truck
  // chosen in the shop or the showroom, with its handling): any other index, the helicopter's or
  // one of an old save, takes the first truck rather than a vehicle the level cannot be won in.
  const bool showroomChoice = level.levelType == LevelType::Race || level.levelType == LevelType::HorseCheckpoints ||
                              level.levelType == LevelType::DogCheckpoints;
  int& vehicle = players.vehicleIndex;
  if (showroomChoice && (vehicle < 0 || vehicle > 1 || vehicle >= static_cast<int>(players.PlayerVehicle.size()) ||
                         !players.PlayerVehicle[static_cast<std::size_t>(vehicle)]))
    vehicle = 0;

  px::Time::SetTimeScale(1.f);
  controls.SetVehicleControlsShown(true);
  DisableAllComponents();

  players.dogIndex = px::Random::Range(0, static_cast<int>(players.dogs.size()));
  players.horseIndex = px::Random::Range(0, static_cast<int>(players.horses.size()));
  // The truck shows the same animals.
  px::PlayerPrefs::Set(keys::HorseIndex, players.horseIndex);
  px::PlayerPrefs::Set(keys::DogIndex, players.dogIndex);

  sounds.clip = GetComponent<px::AudioSource>();

  level.levelObj->SetActive(true);
  clock.showTimeForLevel = level.isTime;

  controls.SetVehicleControlsShown(false);
  controls.playerControls->SetActive(false);
  panels.tutorialCanvas->SetActive(false);

  if (level.isTraining)
    TrainingHandler();
  else
    LevelTypeHandler();

  if (!clock.showTimeForLevel) {
    clock.timeImage->SetActive(false);
    clock.timeText->SetText("00:00");
  }
}

void GamePlay::OnEnable() { controls.SetVehicleControlsShown(false); }

void GamePlay::Start() {
  Levels& level = table.CurrentLevel();
  // Every level starts on the steering style the player chose (the settings or a pause panel);
  // picking another in the level switches it.
  const int style = px::PlayerPrefs::Get(keys::Controls);
  px::VehicleKitSettings::Get()->mobileController = style == 1   ? px::MobileControllerType::SteeringWheel
                                                   : style == 2 ? px::MobileControllerType::Gyroscope
                                                                : px::MobileControllerType::TouchScreen;

  sounds.BGSound->volume = px::PlayerPrefs::Get(keys::Music);
  const int volum = px::PlayerPrefs::Get(keys::volum);
  if (volum == 1) px::AudioListener::SetVolume(1.f);
  if (volum == 0) px::AudioListener::SetVolume(0.f);

  // The shop's choices: the scene was built wearing the chosen truck ("123") and helicopter
  // ("1234"), each a model of its own with its own figures, so nothing is repainted here. A
  // truck number past the trucks on sale brings the helicopter out.
  if (px::PlayerPrefs::Get(keys::FirstVehicle) >= 5) {
    Entry(players.PlayerVehicle, 2, "PlayerVehicle").SetActive(true);
    cameras.helicamera->SetActive(true);
  }

  ActivatePanelsAndControlls(false);
  clock.interval = static_cast<float>(level.levelTime);
  panels.levelUpCanvas->gameObject().SetActive(false);
  panels.levelFailCanvas->gameObject().SetActive(false);
  outcome.totalScore = GlobalValue::TotalScore();
  outcome.levelScore = px::Random::Range(900, 1300);
  LevelInstructions(level.isTraining);
  AnalyticsManager::Ins()->LogLevelStart(table.indexLevel);  // the 0-based slot is the level number
}

px::GameObject* GamePlay::ChosenAnimal() const {
  if (table.indexLevel < 0 || table.indexLevel >= static_cast<int>(table.levels.size())) return nullptr;
  auto pick = [](const ObjectList& list, int index) -> px::GameObject* {
    return index >= 0 && index < static_cast<int>(list.size()) ? list[static_cast<std::size_t>(index)].Get() : nullptr;
  };
  // The checkpoint courses follow their animal too, or the camera would stay behind.
  switch (table.levels[static_cast<std::size_t>(table.indexLevel)].levelType) {
    case LevelType::Dog:
    case LevelType::DogCheckpoints: return pick(players.dogs, players.dogIndex);
    case LevelType::Horse:
    case LevelType::HorseCheckpoints: return pick(players.horses, players.horseIndex);
    default: return nullptr;
  }
}

px::GameObject* GamePlay::ChosenVehicle() const {
  if (players.vehicleIndex < 0 || players.vehicleIndex >= static_cast<int>(players.PlayerVehicle.size())) return nullptr;
  return players.PlayerVehicle[static_cast<std::size_t>(players.vehicleIndex)].Get();
}

void GamePlay::Update() {
  UpdateClock();
  controls.UpdateHighlight();
}

// ---------------------------------------------------------------------------------------------
// Set-up

void GamePlay::DisableAllComponents() {
  for (const ObjectRef& vehicle : players.PlayerVehicle)
    if (vehicle) vehicle->SetActive(false);  // the showroom's list may have gaps
  for (int i = 0; i < static_cast<int>(players.dogs.size()); ++i) Entry(players.dogs, i, "dogs").SetActive(false);
  for (int i = 0; i < static_cast<int>(players.horses.size()); ++i) Entry(players.horses, i, "horses").SetActive(false);
  for (std::size_t i = 0; i < table.levels.size(); ++i) {
    px::GameObject* scenery = table.levels[i].levelObj.Get();
    if (!scenery) throw px::SceneError(fmt::format("levels[{}].levelObj is not set", i));
    scenery->SetActive(false);
  }
}

void GamePlay::TrainingHandler() {
  Levels& level = table.CurrentLevel();
  if (level.levelType == LevelType::Dog)
    AssignPositionToPlayer(&Entry(players.dogs, players.dogIndex, "dogs"), level.trainingPos);
  else if (level.levelType == LevelType::Horse)
    AssignPositionToPlayer(&Entry(players.horses, players.horseIndex, "horses"), level.trainingPos);
  CameraHandler(false);
  level.trainingOj->SetActive(true);
}

void GamePlay::LevelTypeHandler() {
  Levels& level = table.CurrentLevel();
  switch (level.levelType) {
    case LevelType::Race:
      // The player races in the vehicle of its choice, from the level's start line. The clock is
      // not held: a race's clock runs from the start.
      CameraHandler(true);
      ActivePlayerVehicle();
      break;
    case LevelType::Horse:
      LevelTypeObjectsActivation(level.horsePos);
      AssignPositionToPlayer(&Entry(players.horses, players.horseIndex, "horses"), level.horsePos);
      CameraHandler(false);
      ActivePlayerVehicle();
      break;
    case LevelType::Dog:
      LevelTypeObjectsActivation(level.dogPos);
      AssignPositionToPlayer(&Entry(players.dogs, players.dogIndex, "dogs"), level.dogPos);
      CameraHandler(false);
      ActivePlayerVehicle();
      break;
    case LevelType::Vehicle:
      LevelTypeObjectsActivation(level.vehiclePos);
      CameraHandler(true);
      ActivePlayerVehicle();
      break;
    case LevelType::helicopter:
      LevelTypeObjectsActivation(level.vehicleStartPos);
      CameraHandler(true);
      ActivePlayerVehicle();
      break;
    case LevelType::HorseCheckpoints:
      LevelTypeObjectsActivation(level.checkpointsObject);
      AssignPositionToPlayer(&Entry(players.horses, players.horseIndex, "horses"), level.horseCheckpointPos);
      CameraHandler(false);
      break;
    case LevelType::DogCheckpoints:
      LevelTypeObjectsActivation(level.dogCheckpointPos);
      AssignPositionToPlayer(&Entry(players.dogs, players.dogIndex, "dogs"), level.dogCheckpointPos);
      CameraHandler(false);
      break;
  }
}

void GamePlay::LevelTypeObjectsActivation(const ObjectRef& obj) {
  Levels& level = table.CurrentLevel();
  for (const ObjectRef* point : {&level.horsePos, &level.dogPos, &level.trainingOj,
                                 &level.horseCheckpointPos, &level.dogCheckpointPos})
    if (*point) (*point)->SetActive(false);
  obj->SetActive(true);
  clock.time_Check = true;  // held until the player presses start
}

void GamePlay::AssignPositionToPlayer(const ObjectRef& playerObj, const ObjectRef& newPos) {
  playerObj->SetActive(true);
  px::Transform& placed = playerObj->transform();
  const px::Transform& target = newPos->transform();
  placed.SetPosition(target.Position());
  placed.SetRotation(target.Rotation());
}

void GamePlay::AssignPositionTovehicle(const ObjectRef& vehicleObj, const ObjectRef& newPos) {
  AssignPositionToPlayer(vehicleObj, newPos);
}

bool GamePlay::LevelBegun() const { return px::PlayerPrefs::Get(keys::isgamestart) != 0; }

px::GameObject* GamePlay::PlayerObject() const {
  px::GameObject* animal = ChosenAnimal();
  return inVehicle_ || !animal ? ChosenVehicle() : animal;
}

void GamePlay::CameraHandler(bool val) {
  inVehicle_ = val;
  cameras.vehicleCam->SetActive(val);
  cameras.playerCam->SetActive(!val);
  px::GameObject& vehicle = Entry(players.PlayerVehicle, players.vehicleIndex, "PlayerVehicle");
  cameras.vexCam = px::FindObjectOfType<px::VehicleCamera>();
  if (cameras.vexCam) cameras.vexCam->SetTarget(&vehicle);
  const bool helicopterLevel = table.CurrentLevel().levelType == LevelType::helicopter;
  // A vehicle without an engine of its own (the helicopter, which a checkpoint level may still
  // have as the showroom's choice) has nothing to start or stop.
  if (!helicopterLevel) {
    if (auto* car = vehicle.GetComponent<px::CarController>()) {
      if (val)
        car->StartEngine();
      else
        car->KillEngine();
      car->canControl = val;
    }
  }
  if (helicopterLevel) {
    cameras.helicamera->SetActive(true);
    cameras.vehicleCam->SetActive(false);
  }
  if (val) {
    controls.playerControls->SetActive(false);
    controls.SetVehicleControlsShown(true);
  }
}

void GamePlay::ActivePlayerVehicle() {
  AssignPositionToPlayer(&Entry(players.PlayerVehicle, players.vehicleIndex, "PlayerVehicle"),
                         table.CurrentLevel().vehicleStartPos);
  if (controls.btnDoor) controls.btnDoor->gameObject().SetActive(true);
  ActiveMapIcon(panels.mapTarget);
}

void GamePlay::ActiveMapIcon(int index_) {
  Levels& level = table.CurrentLevel();
  if (index_ >= static_cast<int>(level.pickUps.size()) ||
      index_ >= static_cast<int>(level.lookAtObjects.size()))
    return;
  px::GameObject& target = Entry(level.lookAtObjects, index_, "lookAtObjects");
  target.SetActive(true);
  if (auto* marker = target.GetComponent<px::MinimapMarker>()) marker->SetActive(true);
  if (index_ >= 1) {
    px::GameObject& previous = Entry(level.lookAtObjects, index_ - 1, "lookAtObjects");
    if (auto* marker = previous.GetComponent<px::MinimapMarker>()) marker->SetActive(false);
  }
}

// ---------------------------------------------------------------------------------------------
// Instructions and the start

void GamePlay::LevelInstructions(bool val) {
  panels.HintWindow->SetActive(true);
  controls.CanDrive = false;
  const Levels& level = table.CurrentLevel();
  panels.Message = val ? level.trainingMessage : level.levelMessage;
  panels.instructionText->SetText("");
  StartCoroutine(Wait_Hint());
}

px::Routine GamePlay::Wait_Hint() {
  panels.instructionText->SetText("");
  const std::string message = panels.Message;  // a later hint starts its own typing
  std::string shown;
  for (std::size_t at = 0; at < message.size();) {
    const std::size_t length = CharLength(static_cast<unsigned char>(message[at]));
    shown = panels.instructionText->GetText();
    shown.append(message, at, length);
    panels.instructionText->SetText(shown);
    at += length;
    co_await px::WaitSeconds{0.001f};  // one letter a frame
  }
}

void GamePlay::StartGame() {
  clock.time_Check = false;
  px::PlayerPrefs::Set(keys::isgamestart, 1);
  Levels& level = table.CurrentLevel();
  if (level.levelType == LevelType::Race) {
    for (std::size_t i = 0; i < level.aiVehicles.size(); ++i) {
      px::GameObject& rival = Entry(level.aiVehicles, static_cast<int>(i), "aiVehicles");
      auto* driver = rival.GetComponent<px::ComputerDriver>();
      if (!driver) throw px::SceneError(fmt::format("aiVehicles[{}] has no ComputerDriver", i));
      driver->SetEnabled(true);
    }
  }
  controls.CanDrive = true;
  TellAds("level", true);
  ActivatePanelsAndControlls(true);
}

void GamePlay::SetTutorial() {
  if (GlobalValue::TutorialIndex() == 0) GlobalValue::TutorialIndex(1);
}

void GamePlay::ActivatePanelsAndControlls(bool val) {
  panels.mainCanvas->gameObject().SetActive(val);
  if (!val) {
    controls.SetVehicleControlsShown(false);
    controls.playerControls->SetActive(false);
    // The way to go is the level's too: not over its end screens.
    if (panels.NavigationIndicatorCanvas) panels.NavigationIndicatorCanvas->SetEnabled(false);
    return;
  }
  // The line of help over the controls says what to do in whatever the player controls, and the
  // arrow shows the way to the next place, on foot as much as at the wheel or in the air.
  panels.tutorialCanvas->SetActive(true);
  if (panels.NavigationIndicatorCanvas) panels.NavigationIndicatorCanvas->SetEnabled(true);
  switch (table.CurrentLevel().levelType) {
    case LevelType::helicopter:
      controls.helidouwn->SetActive(true);
      controls.heliup->SetActive(true);
      controls.playerControls->SetActive(true);
      controls.btnJump->SetActive(false);
      controls.btn->SetActive(false);
      controls.btnsprint->SetActive(false);
      break;
    case LevelType::Vehicle:
      px::Log::Info("contrl on ho ngay");
      controls.playerControls->SetActive(false);
      controls.SetVehicleControlsShown(true);
      break;
    case LevelType::Race:  // driven from the start, like a truck level
      controls.playerControls->SetActive(false);
      controls.SetVehicleControlsShown(true);
      break;
    default:
      controls.SetVehicleControlsShown(false);
      controls.playerControls->SetActive(true);
      break;
  }
}
