/*
 * Takes an animal through a truck ride, from boarding to parking. In the walking levels the
 * boarding trigger holds the truck still, shows the side camera and opens the door; the inside
 * trigger then attaches the animal to the truck, and 1 s later the truck is released and the view
 * handed over. In a level of type Vehicle the animal is seated at the start instead. Parking fills
 * a bar that ends the level or, in the helicopter zone, swaps the truck for another vehicle. The
 * parts reach each other through the static instances of GamePlay, LevelHandler and
 * VehicleController, which must be set before the callbacks use them.
 */
#include "px/actors/vehicle_controller.h"

#include "px/actors/mount_controller.h"
#include "px/kits/character.h"
#include "px/kits/vehicle.h"
#include "px/level/checkpoint.h"
#include "px/level/gameplay.h"
#include "px/level/level_handler.h"
#include "px/log.h"
#include "px/physics.h"
#include "px/prefs.h"
#include "px/state/global_value.h"
#include "px/state/mode.h"
#include "px/time.h"

using namespace px;
using LevelType = GamePlay::LevelType;

namespace {

// The level definition at "CurrentLevel" - 1, which the truck's and the pickups' rules read: the
// level's own slot in simple mode. A helicopter level sits at another slot for the same number,
// so there its own slot is read, or its rings would be counted against a simple-mode level.
GamePlay::Levels& LevelOfNumber() {
  GamePlay& game = *GamePlay::ins;
  if (SavedMode() == Mode::helicopter) return game.table.CurrentLevel();
  const int slot = GlobalValue::LevelIndex() - 1;
  // Level numbers count from 1: number 1 reads slot 0, and number 0 gives -1. The slot stays
  // signed until this test so that -1 is caught here rather than turning into a huge index. The
  // message adds the 1 back to show the number.
  if (slot < 0 || slot >= static_cast<int>(game.table.levels.size()))
    throw SceneError(fmt::format("level number {} has no entry in GamePlay.table.levels ({} entries)", slot + 1, game.table.levels.size()));
  return game.table.levels[std::size_t(slot)];
}

// Takes the table's own idea of the current level, with no arithmetic on the number. In helicopter
// mode it gives the same entry as LevelOfNumber; in other modes the two are found by different
// routes.
GamePlay::Levels& LevelOfSlot() { return GamePlay::ins->table.CurrentLevel(); }

// Looked up on each call, so a changed vehicleIndex is followed at once. The body comes from the
// player's vehicle list, not from VehicleController::ins.
Rigidbody& TruckBody() {
  GamePlay& game = *GamePlay::ins;
  Rigidbody* body = game.Entry(game.players.PlayerVehicle, game.players.vehicleIndex, "PlayerVehicle").GetComponent<Rigidbody>();
  if (!body) throw SceneError("the player's truck has no physics body");
  return *body;
}

// The five components that make an animal walk under player control. Seating a passenger and
// boarding switch them in different orders; each callback sees the ones before it switched.
template <class... C>
void SwitchInOrder(GameObject& animal, bool on) {
  (
      [&] {
        // The comma fold runs from left to right, so the order of the template arguments is the
        // order of switching. A component the animal lacks is passed over.
        if (auto* c = animal.GetComponent<C>()) c->SetEnabled(on);
      }(),
      ...);
}
// Switching the motor off also ends the riding, since MountControllerC::Update returns early while
// its motor is disabled.
void SeatPassenger(GameObject& animal) {
  SwitchInOrder<CharacterInputController, CharacterMotor, PlayerGaitrigAnimationC, CharacterController, Animator>(animal, false);
}
// An animal put aboard stands where it is put until the truck is handed over: it walks no more,
// and the truck's body, which it stands inside, neither holds it nor is pushed away by it.
void StandAboard(GameObject& animal, GameObject& truck, bool aboard) {
  // Done before the test for a body, so an animal without a CharacterController still has its
  // motor switched.
  if (auto* motor = animal.GetComponent<CharacterMotor>()) motor->SetEnabled(!aboard);
  auto* body = animal.GetComponent<CharacterController>();
  if (!body) return;
  // Inactive parts are included, so one shown later during the ride is covered too. Triggers are
  // skipped, so the truck's zones still notice the animal.
  for (Collider* part : truck.GetComponentsInChildren<Collider>(true))
    if (!part->isTrigger) Physics::IgnoreCollision(*body, *part, aboard);
}
void SetAnimalControl(GameObject& animal, bool on) {
  SwitchInOrder<CharacterInputController, Animator, CharacterMotor, PlayerGaitrigAnimationC, CharacterController>(animal, on);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Truck

void VehicleController::Awake() { ins = this; }

void VehicleController::Start() {
  const bool truckLevel = LevelOfNumber().levelType == LevelType::Vehicle;
  // The loading place is needed only where an animal has to walk in; in a truck level the
  // passenger is seated at once by VehicleInLevel.
  InsideCol->SetActive(!truckLevel);
  if (auto* body = GetComponent<Rigidbody>()) body->SetVelocity(vec::Zero);
  VehicleInLevel();
}

void VehicleController::VehicleInLevel() {
  GamePlay::Levels& level = LevelOfNumber();
  if (level.levelType != LevelType::Vehicle) return;
  GamePlay& game = *GamePlay::ins;
  GameObject* animal = nullptr;
  if (level.vehicleDropType == GamePlay::VehicleDropType::Horse) {
    const int saved = PlayerPrefs::Get(keys::HorseIndex);
    // Anything below 1 falls back to the first entry: a saved -1 gives 0, a saved 3 stays 3.
    horseIndex = saved >= 1 ? saved : 0;
    animal = &game.Entry(game.players.horses, horseIndex, "horses");
  } else {
    // Each drop type other than Horse is carried as a dog.
    const int saved = PlayerPrefs::Get(keys::DogIndex);
    dogIndex = saved >= 1 ? saved : 0;
    animal = &game.Entry(game.players.dogs, dogIndex, "dogs");
  }
  animal->SetActive(true);
  Transform& seat = animalPos->transform();
  // The animal becomes a sibling of the seat marker, so it moves with the truck. The pose is set
  // after the change of parent and in world space, which puts it exactly on the marker whatever
  // its former parent was.
  animal->transform().SetParent(seat.Parent());
  animal->transform().SetPosition(seat.Position());
  animal->transform().SetRotation(seat.Rotation());
  SeatPassenger(*animal);
}

void VehicleController::Update() {
  // An empty bar takes about 3.3 s to fill. The clamp makes it end at exactly 1, and the == 1
  // tests in OnTriggerStay depend on that.
  if (IsStay) Fill->fillAmount = mathf::Clamp01(Fill->fillAmount + 0.3f * Time::DeltaTime());
}

void VehicleController::OnTriggerEnter(Collider& other) {
  GameObject& go = other.gameObject();
  if (go.CompareTag("checkpoint")) {
    GamePlay::ins->sounds.pickup->Play();
    Checkpoint* gate = go.GetComponent<Checkpoint>();
    if (!gate) throw SceneError("a \"checkpoint\" trigger without a Checkpoint: " + go.Name());
    gate->Triggered();
  }
  if (go.CompareTag("water")) {
    // The reason is stored before the call so that it is already there when the failure is
    // handled.
    GamePlay::ins->outcome.failReason = "The truck went into the water";
    GamePlay::ins->LevelFail(true);
  }
}

void VehicleController::OnTriggerStay(Collider& other) {
  GameObject& go = other.gameObject();
  const bool end = go.CompareTag("end"), heli = go.CompareTag("insideheli");
  if (!end && !heli) return;
  GamePlay& game = *GamePlay::ins;
  if (end) {
    IsStay = true;
    Parking->SetActive(true);
    // Reads what Update has filled so far; this callback adds nothing to the bar itself.
    if (Fill->fillAmount == 1.f) game.LevelUpFunc();
    // Held still from the first step in the zone.
    if (Fill->fillAmount <= 0.5f) TruckBody().constraints = RigidbodyConstraints::FreezeAll;
  }
  if (heli) {
    IsStay = true;
    Parking->SetActive(true);
    if (Fill->fillAmount == 1.f) {
      game.controls.CanDrive = false;
      // The vehicle that takes over is always entry 2 of the list, whatever vehicleIndex says, so
      // the order of that list matters.
      game.Entry(game.players.PlayerVehicle, 2, "PlayerVehicle").SetActive(true);
      if (auto* car = GetComponent<CarController>()) {
        car->KillEngine();
        car->canControl = false;
      }
      // Hides the zone's whole parent, so everything grouped with the zone goes with it.
      if (Transform* holder = go.transform().Parent()) holder->gameObject().SetActive(false);
      game.controls.helidouwn->SetActive(true);
      game.controls.heliup->SetActive(true);
      game.controls.playerControls->SetActive(true);
      // These buttons are hidden after the walking controls are shown, leaving the rest of that
      // panel for the flight.
      game.controls.btnJump->SetActive(false);
      game.controls.btn->SetActive(false);
      game.controls.btnsprint->SetActive(false);
      game.cameras.vehicleCam->SetActive(false);
      game.cameras.helicamera->SetActive(true);
      // The truck's put-back-at-the-gate control means nothing in the air.
      if (game.controls.ReInstentiateBtn) game.controls.ReInstentiateBtn->gameObject().SetActive(false);
      // Only the canvas is disabled: the controls disappear, while their object and its other
      // components stay active.
      if (auto* canvas = game.controls.vehicleControls->GetComponent<Canvas>()) canvas->SetEnabled(false);
      // Panel and bar are cleared here instead of being left to OnTriggerExit, because the truck
      // itself is switched off last.
      Parking->SetActive(false);
      Fill->fillAmount = 0.f;
      gameObject().SetActive(false);
    }
  }
}

void VehicleController::OnTriggerExit(Collider&) {
  // Nothing is kept on leaving, so the bar has to be filled in one stay: out after 3 s means
  // starting again from 0.
  IsStay = false;
  Parking->SetActive(false);
  Fill->fillAmount = 0.f;
}

// There is no wait in here; the truck is switched off within the call.
void VehicleController::Delay() { gameObject().SetActive(false); }

void VehicleController::Bind(BindTable& t) { t.Op("Delay", &VehicleController::Delay); }

// ---------------------------------------------------------------------------------------------
// Player triggers and pickups

void PlayerCollisionHandler::Start() {
  Log::Info("{}", gameObject().Name());
  pickUpCounter = 0;
}

void PlayerCollisionHandler::OnTriggerEnter(Collider& other) {
  GameObject& go = other.gameObject();
  if (go.CompareTag("CarTrigger")) {
    Log::Info("Car Triggered");
    GamePlay& game = *GamePlay::ins;
    LevelHandler& course = *LevelHandler::ins;
    game.cameras.playerCam->SetActive(false);
    game.cameras.SideCamera->SetActive(true);
    game.panels.FadeCanvas->gameObject().SetActive(true);
    // Switched off so that the boarding cannot be started a second time; the object is still used
    // below as the place to put the animal.
    course.CarTrigger->SetActive(false);
    Transform& side = course.SideCamTransform->transform();
    game.cameras.SideCamera->transform().SetPosition(side.Position());
    game.cameras.SideCamera->transform().SetRotation(side.Rotation());
    game.controls.playerControls->SetActive(false);
    // Keeps physics from moving the truck while the animal walks in. IVehicleHandler releases it
    // again, 1 s after the inside trigger.
    TruckBody().isKinematic = true;
    // Only Dog and Horse levels move an animal to the trigger; with another type it stays where it
    // is.
    const LevelType type = LevelOfSlot().levelType;
    if (type == LevelType::Dog)
      game.AssignPositionToPlayer(&game.Entry(game.players.dogs, game.players.dogIndex, "dogs"), course.CarTrigger);
    if (type == LevelType::Horse)
      game.AssignPositionToPlayer(&game.Entry(game.players.horses, game.players.horseIndex, "horses"), course.CarTrigger);
    game.panels.NavigationIndicatorCanvas->SetEnabled(false);
    StartCoroutine(PlayerContorlsOn());
    VehicleController::ins->doorOpenEvent.Invoke();
  }
  if (go.CompareTag("TruckGate")) {
    GamePlay& game = *GamePlay::ins;
    GameObject& horse = game.Entry(game.players.horses, game.players.horseIndex, "horses");
    game.AssignPositionToPlayer(&horse, VehicleController::ins->InsideCol);
    // Undone only by IVehicleHandler(false), which turns the motor and the collisions with the
    // truck back on.
    StandAboard(horse, VehicleController::ins->gameObject(), true);
  }
  if (go.CompareTag("PickUp")) {
    GamePlay& game = *GamePlay::ins;
    game.sounds.pickup->Play();
    Destroy(&go);
    ++pickUpCounter;
    const GamePlay::Levels& level = LevelOfNumber();
    // A training level counts the entries of pickUps, any other level those of checkpointsCount.
    const int target = static_cast<int>(level.isTraining ? level.pickUps.size() : level.checkpointsCount.size());
    // Equality makes this fire once: with a target of 5, the fifth pickup starts it and a sixth
    // would not. A target of 0 is never met, as the counter is at least 1 here.
    if (pickUpCounter == target) StartCoroutine(IPickUp());
  }
}

Routine PlayerCollisionHandler::PlayerContorlsOn() {
  co_await WaitSeconds{2.f};
  // An animal that walked in within those 2 s is aboard already (the side camera of the boarding
  // has gone): its forward-only control would stay over the truck's steering.
  GamePlay& game = *GamePlay::ins;
  if (game.cameras.SideCamera->ActiveSelf()) game.controls.playerControlsOnlyForward->SetActive(true);
}

Routine PlayerCollisionHandler::IPickUp() {
  co_await WaitSeconds{1.f};
  const GamePlay::Levels& level = LevelOfNumber();
  // Any level but a training one, or a training level marked for it, ends here, 1 s after the last
  // pickup. The remaining training levels lose their controls at that point and fire their event a
  // second later.
  if (!level.isTraining || level.levelUpAfterTraining) {
    GamePlay::ins->LevelUpFunc();
    co_return;
  }
  GamePlay::ins->ActivatePanelsAndControlls(false);
  co_await WaitSeconds{1.f};
  GamePlay::ins->outcome.afterTrainingEvent.Invoke();
}

// ---------------------------------------------------------------------------------------------
// Boarding and camera switching

void PlayerCameraController::Start() {
  pickUpCounter = 0;
  if (auto* cam = FindObjectOfType<CharacterCamera>()) {
    orboCam = cam;
    // The values are copied once, so later changes to these fields do not reach the camera. The
    // maximum goes before the minimum in this list.
    cam->framing = {targetHeight, distance, maxDistance, minDistance};
  }
  // On a truck level the animal travels in the truck from the start, and nobody rides it there.
  const bool passenger = GamePlay::ins && GamePlay::ins->table.CurrentLevel().levelType == LevelType::Vehicle;
  if (jockyPlayer) jockyPlayer->SetActive(!passenger);
}

void PlayerCameraController::OnTriggerStay(Collider& other) {
  GameObject& go = other.gameObject();
  if (!go.CompareTag("Inside")) return;
  // This callback repeats while the animal is inside, so the trigger goes off first; otherwise
  // each step would board it again and start another handover.
  go.SetActive(false);
  transform().SetParent(go.transform().Parent());
  VehicleController& truck = *VehicleController::ins;
  // The motor stops and the truck becomes passable at once, while the remaining control components
  // stay on until IVehicleHandler runs 1 s later.
  StandAboard(gameObject(), truck.gameObject(), true);
  truck.doorEvent.Invoke();
  StartCoroutine(IVehicleHandler(true));
  GamePlay& game = *GamePlay::ins;
  // The animal placed inside is the selected one from the player's list, found by level type.
  const LevelType type = game.table.CurrentLevel().levelType;
  if (type == LevelType::Dog)
    game.AssignPositionToPlayer(&game.Entry(game.players.dogs, game.players.dogIndex, "dogs"), truck.InsideCol);
  if (type == LevelType::Horse)
    game.AssignPositionToPlayer(&game.Entry(game.players.horses, game.players.horseIndex, "horses"), truck.InsideCol);
}

// With val true it completes a boarding: animal control off, side camera off. With false it gives
// control back and makes the truck solid for the animal again. Either way the work starts after 1
// s, which leaves time for the door event.
Routine PlayerCameraController::IVehicleHandler(bool val) {
  co_await WaitSeconds{1.f};
  // Ends the hold set at the boarding trigger; without this the truck would stay kinematic and
  // could not be driven by forces.
  TruckBody().isKinematic = false;
  if (jockyPlayer) jockyPlayer->SetActive(false);
  SetAnimalControl(gameObject(), !val);
  // Comes after the control switch and sets the motor on once more, together with the collisions
  // that boarding had turned off.
  if (!val) StandAboard(gameObject(), VehicleController::ins->gameObject(), false);
  GamePlay& game = *GamePlay::ins;
  game.CameraHandler(val);
  game.cameras.SideCamera->SetActive(!val);
  LevelHandler& course = *LevelHandler::ins;
  course.CarTrigger->SetActive(false);
  game.panels.NavigationIndicatorCanvas->SetEnabled(true);
  // PlayerContorlsOn may still be waiting at this point; it finds the side camera off and leaves
  // these controls hidden.
  game.controls.playerControlsOnlyForward->SetActive(false);
  course.EnableCheckpoints();
}

void PlayerCameraController::Bind(BindTable& t) { t.Op("IVehicleHandler", &PlayerCameraController::IVehicleHandler); }
