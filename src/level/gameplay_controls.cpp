// In-level controls and sounds: the steering style and its highlighted choice, the truck's door
// button, the jump button and the level's event sounds. Uses the preference store and the
// vehicle kit's settings.
#include <string>
#include <utility>

#include "px/audio.h"
#include "px/state/global_value.h"
#include "px/game_object.h"
#include "px/kits/vehicle.h"
#include "px/level/gameplay.h"
#include "px/level/level_links.h"
#include "px/log.h"
#include "px/prefs.h"

namespace {
// The highlight of the chosen steering style: 255, 235, 4.
constexpr px::Color kChosen{1.f, 0.92156863f, 0.015686275f, 1.f};
}  // namespace

// ---------------------------------------------------------------------------------------------
// Steering style

void GamePlay::changecontrolls(std::string val) {
  px::VehicleKitSettings& kit = *px::VehicleKitSettings::Get();
  if (val == "Steering") {
    kit.mobileController = px::MobileControllerType::SteeringWheel;
    px::PlayerPrefs::Set(keys::Controls, 1);
  } else if (val == "Uibuttons") {
    kit.mobileController = px::MobileControllerType::TouchScreen;
    px::PlayerPrefs::Set(keys::Controls, 0);
  } else if (val == "Gyro") {
    kit.mobileController = px::MobileControllerType::Gyroscope;
    px::PlayerPrefs::Set(keys::Controls, 2);
  }
}

void GamePlay::Controls::UpdateHighlight() {
  // The saved choice, not the kit's type: a level always starts on the buttons (see Start).
  // A scene without the chooser has nothing to colour.
  px::Image* chosen = nullptr;
  switch (px::PlayerPrefs::Get(keys::Controls)) {
    case 0: chosen = LeftRight.Get(); break;
    case 1: chosen = StaringWheel.Get(); break;
    case 2: chosen = GYro.Get(); break;
    default: return;  // an unknown style leaves the colours as they are
  }
  for (px::Image* choice : {LeftRight.Get(), StaringWheel.Get(), GYro.Get()})
    if (choice) choice->color = choice == chosen ? kChosen : px::Color::White();
}

// ---------------------------------------------------------------------------------------------
// Buttons

void GamePlay::DoorButtonClick() {
  controls.btn->SetActive(false);
  px::Log::Info("Door Btn Click");
  TruckDoor* truck = TruckDoor::Current();
  if (!truck) throw px::SceneError("DoorButtonClick: the level has no transport truck");
  truck->DoorOpenEvent().Invoke();
}

void GamePlay::JumpButton() {
  // Only a horse with a rider has the jump animation; the dog and the vehicles have none.
  if (RiderJump* rider = px::FindObjectOfType<RiderJump>()) rider->JumpButton();
  StartCoroutine(IButtonActive());
}

px::Routine GamePlay::IButtonActive() {
  co_await px::WaitSeconds{1.f};
  controls.btnJump->SetActive(true);
}

// ---------------------------------------------------------------------------------------------
// Sounds

void GamePlay::PlaySFX(const px::AudioClipPtr& sfx) {
  if (!sfx) throw px::SceneError("PlaySFX: no clip given");
  sounds._cheerSFX.cheeringSource->PlayOneShot(sfx);
}

void GamePlay::PlaySFXNamed(std::string clipName) {
  const CheeringSFX& cheer = sounds._cheerSFX;
  const std::pair<const char*, const px::AudioClipPtr*> clips[] = {
      {"maleTY", &cheer.maleTY},
      {"femaleTY", &cheer.femaleTY},
      {"maleCalling", &cheer.maleCalling},
      {"femaleCalling", &cheer.femaleCalling},
      {"maleScreem", &cheer.maleScreem},
      {"fmScreem", &cheer.fmScreem},
      {"yahoo", &cheer.yahoo},
      {"pizza", &cheer.pizza},
      {"checkPoint", &cheer.checkPoint},
  };
  // The scene names a clip by its own name or by its place in the record.
  for (const auto& [field, clipPtr] : clips) {
    const px::AudioClipPtr& sfx = *clipPtr;
    if (sfx && (sfx->Name() == clipName || clipName == field)) {
      PlaySFX(sfx);
      return;
    }
  }
  px::Log::Error("PlaySFX: the cheering record has no clip \"{}\"", clipName);
}

void GamePlay::pickupsoundplay() { sounds.pickup->Play(); }

void GamePlay::PlaySound() {}
