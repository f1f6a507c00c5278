/*
 * Builds a small level scene in code and wires it to a GamePlay controller, so that tests can
 * drive the controller and look at the result. Vehicles are created first, then the controller,
 * then the objects it refers to; many references are stored both in the controller and in
 * LevelScene, so the two sides name the same object. The level slots follow, and the caller's
 * tweak runs last, when everything is in place.
 */
#include "level_scene.h"

#include <fmt/format.h>

#include "px/audio.h"
#include "px/kits/vehicle.h"
#include "px/render.h"
#include "px/ui.h"

namespace px::test {

namespace {
Ref<GameObject> Make(const std::string& name, GameObject* parent = nullptr) {
  // Without a parent, a null transform is passed and the object belongs to no other.
  return GameObject::Create(name, parent ? &parent->transform() : nullptr);
}
// Uses `x` both as the x position and as the angle about y, so an object moved to a point can be
// traced back to it: VehiclePos, built with 4, stands at (4, 0, 10) with angle 4.
Ref<GameObject> Point(const std::string& name, GameObject* parent, float x) {
  Ref<GameObject> p = Make(name, parent);
  p->transform().SetPosition({x, 0.f, 10.f});
  p->transform().SetEulerAngles({0.f, x, 0.f});
  return p;
}
Ref<Canvas> MakeCanvas(const std::string& name) { return Make(name)->AddComponent<Canvas>(); }
}  // namespace

std::vector<GamePlay::LevelType> AllTypes() {
  using T = GamePlay::LevelType;
  return {T::Race, T::Horse, T::Dog, T::Vehicle, T::helicopter, T::HorseCheckpoints, T::DogCheckpoints};
}

// Reads the Canvas's enabled flag, so the controls can count as hidden while their object is still
// active. The main canvas below is judged by its object instead.
bool LevelScene::VehicleControlsShown() const {
  return vehicleControls->GetComponent<Canvas>()->Enabled();
}
bool LevelScene::MainCanvasShown() const { return gp->panels.mainCanvas->gameObject().ActiveSelf(); }

// Appends to the vectors of `s`, so indexes such as vehicles[0] fit this scene only if `s` comes
// in empty.
void BuildLevelScene(LevelScene& s, const std::vector<GamePlay::LevelType>& slots, const Tweak& tweak) {
  // The vehicles come first, so that their own creation is over before the level starts or
  // stops their engines; then the controller, before anything that reads it.
  for (const char* name : {"HorseTruck", "DogTruck", "Helicopter"}) s.vehicles.push_back(Make(name));
  // Every vehicle wears one shared material, as models made from one palette do.
  const MaterialPtr palette = Material::Create();
  // Six renderers end up holding the same material pointer, so a change made to the material
  // itself shows on all three vehicles.
  for (Ref<GameObject> vehicle : s.vehicles) {
    for (const char* part : {"Body", "Door"}) {
      auto* renderer = GameObject::Create(part, &vehicle->transform())->AddComponent<MeshRenderer>();
      renderer->mesh = Mesh::Box();
      renderer->material = palette;
    }
  }
  // Indexes follow the name list above: 0 and 1 are the trucks, 2 is the helicopter.
  s.vehicles[0]->AddComponent<CarController>();
  s.vehicles[1]->AddComponent<CarController>();  // the helicopter flies without one
  Ref<GameObject> root = Make("GamePlay");
  s.gp = root->AddComponent<GamePlay>();
  GamePlay& gp = *s.gp;
  root->AddComponent<AudioSource>();

  for (int i = 0; i < 2; ++i) {
    s.dogs.push_back(Make(fmt::format("Dog{}", i)));
    s.horses.push_back(Make(fmt::format("Horse{}", i)));
  }
  gp.players.dogs = s.dogs;
  gp.players.horses = s.horses;
  gp.players.PlayerVehicle = s.vehicles;

  gp.cameras.vehicleCam = s.vehicleCam = Make("VehicleCam");
  s.vehicleCam->AddComponent<VehicleCamera>();
  gp.cameras.playerCam = s.playerCam = Make("PlayerCam");
  gp.cameras.helicamera = s.helicamera = Make("HeliCamera");
  // The one camera that starts hidden; the other two are left as Make created them.
  s.helicamera->SetActive(false);
  gp.controls.playerControls = s.playerControls = Make("PlayerControls");
  gp.controls.vehicleControls = s.vehicleControls = Make("VehicleControls");
  s.vehicleControls->AddComponent<Canvas>();
  gp.panels.tutorialCanvas = s.tutorialCanvas = Make("TutorialCanvas");
  gp.panels.HintWindow = s.hintWindow = Make("HintWindow");
  gp.clock.timeImage = s.timeImage = Make("TimeImage");
  gp.controls.heliup = s.heliup = Make("HeliUp");
  gp.controls.helidouwn = s.helidouwn = Make("HeliDown");
  gp.controls.btnJump = s.btnJump = Make("BtnJump");
  gp.controls.btn = s.btn = Make("Btn");
  gp.controls.btnsprint = s.btnsprint = Make("BtnSprint");
  // LevelScene keeps the object, to read its active state, while the controller keeps the Button
  // on it.
  s.btnDoor = Make("BtnDoor");
  gp.controls.btnDoor = s.btnDoor->AddComponent<Button>();
  s.btnDoor->SetActive(false);
  s.reInstentiate = Make("ReInstentiateBtn");
  gp.controls.ReInstentiateBtn = s.reInstentiate->AddComponent<Button>();
  gp.clock.timeText = s.timeText = Make("TimeText")->AddComponent<Text>();
  gp.panels.instructionText = s.instructionText = Make("InstructionText")->AddComponent<Text>();
  gp.panels.mainCanvas = MakeCanvas("MainCanvas");
  gp.panels.levelUpCanvas = MakeCanvas("LevelUpCanvas");
  gp.panels.levelFailCanvas = MakeCanvas("LevelFailCanvas");
  gp.sounds.BGSound = Make("Music")->AddComponent<AudioSource>();

  for (std::size_t i = 0; i < slots.size(); ++i) {
    GamePlay::Levels level;
    Ref<GameObject> obj = Make(fmt::format("Level{}", i));
    level.name = obj->Name();
    level.levelObj = obj;
    level.levelType = slots[i];
    level.levelMessage = "Go";
    level.trainingMessage = "Learn";
    // The points of a slot carry different numbers, 1 to 9. The put-back test relies on this one:
    // with no gate passed, the truck returns to (1, 0, 10).
    level.vehicleStartPos = Point("VehicleStart", obj.Get(), 1.f);
    level.horsePos = Point("HorsePos", obj.Get(), 2.f);
    level.dogPos = Point("DogPos", obj.Get(), 3.f);
    level.vehiclePos = Point("VehiclePos", obj.Get(), 4.f);
    level.checkpointsObject = Point("Checkpoints", obj.Get(), 5.f);
    level.horseCheckpointPos = Point("HorseCheckpointPos", obj.Get(), 6.f);
    level.dogCheckpointPos = Point("DogCheckpointPos", obj.Get(), 7.f);
    level.trainingOj = Point("Training", obj.Get(), 8.f);
    level.trainingPos = Point("TrainingPos", obj.Get(), 9.f);
    // VehicleStart and TrainingPos are not in this list and stay active.
    for (Ref<GameObject> p : {level.horsePos, level.dogPos, level.vehiclePos, level.checkpointsObject,
                              level.horseCheckpointPos, level.dogCheckpointPos, level.trainingOj})
      p->SetActive(false);
    // The clock tests count on these 90 seconds, which show as "01:30".
    level.isTime = true;
    level.levelTime = 90;
    // `level` is moved from here, so its fields must all be set above.
    gp.table.levels.push_back(std::move(level));
  }
  for (auto* paint : {&gp.unread.matirial_small1, &gp.unread.matirial_small2, &gp.unread.matirial_big1, &gp.unread.matirial_big2})
    *paint = Texture::Create(2, 2);
  // Last, so that a test can override what was set above. The default tweak is an empty
  // std::function, and calling that would throw.
  if (tweak) tweak(gp, s);
}

}  // namespace px::test
