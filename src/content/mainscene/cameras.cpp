// The level's cameras: the one that follows the animal, the truck's chase camera, the
// helicopter's and the side view used while an animal boards the truck.
#include "parts.h"
#include "px/kits/character.h"
#include "px/kits/vehicle.h"

namespace px::content::mainscene {

void BuildCameras(Parts& parts) {
  GamePlay& gp = *parts.gp;

  GameObject* player = GameObject::Create("PlayerCamera");
  player->SetTag("MainCamera");
  player->AddComponent<CharacterCamera>();  // takes the level's animal when it starts
  gp.playerCam = player;

  GameObject* vehicle = GameObject::Create("VehicleCamera");
  vehicle->SetTag("MainCamera");
  vehicle->AddComponent<VehicleCamera>();
  vehicle->SetActive(false);
  gp.vehicleCam = vehicle;

  GameObject* heli = GameObject::Create("HeliCamera");
  heli->SetTag("MainCamera");
  auto* orbit = heli->AddComponent<CharacterCamera>();
  orbit->followLevelChoice = false;
  orbit->target = parts.vehicles[2];
  orbit->framing = {2.f, 14.f, 24.f, 8.f};
  orbit->turnSpeed = 3.f;  // the player's steering turns the helicopter
  heli->SetActive(false);
  gp.helicamera = heli;

  GameObject* side = GameObject::Create("SideCamera");
  side->SetTag("MainCamera");
  side->SetActive(false);
  gp.SideCamera = side;
}

}  // namespace px::content::mainscene
