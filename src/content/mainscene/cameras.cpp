// The level's cameras: the one that follows the animal, the truck's chase camera, the
// helicopter's and the side view used while an animal boards the truck.
#include "parts.h"
#include "px/render.h"
#include "px/kits/character.h"
#include "px/kits/vehicle.h"

namespace px::content::mainscene {

void BuildCameras(Parts& parts) {
  GamePlay& gp = *parts.gp;

  GameObject* player = GameObject::Create("PlayerCamera");
  player->AddComponent<Camera>();
  player->SetTag("MainCamera");
  // Takes the level's animal when it starts, and keeps close behind its heading as it turns, so
  // the way ahead stays in view.
  player->AddComponent<CharacterCamera>()->followBehindRate = 5.f;
  gp.playerCam = player;

  GameObject* vehicle = GameObject::Create("VehicleCamera");
  vehicle->SetTag("MainCamera");
  vehicle->AddComponent<Camera>();
  // High and far enough back that the truck sits in the lower part of the picture with the road
  // ahead above it, drawing back and up as it gathers speed.
  auto* chase = vehicle->AddComponent<VehicleCamera>();
  chase->distance = 15.f;
  chase->height = 6.8f;
  chase->farDistance = 19.f;
  chase->farHeight = 7.8f;
  chase->farSpeedKmh = 80.f;
  chase->lookHeight = 2.5f;
  chase->lookAhead = 35.f;
  vehicle->SetActive(false);
  gp.vehicleCam = vehicle;

  GameObject* heli = GameObject::Create("HeliCamera");
  heli->SetTag("MainCamera");
  heli->AddComponent<Camera>()->farClipPlane = 1500.f;
  auto* orbit = heli->AddComponent<CharacterCamera>();
  orbit->followLevelChoice = false;
  orbit->target = parts.vehicles[2];
  orbit->framing = {2.f, 14.f, 24.f, 8.f};
  orbit->turnSpeed = 3.f;  // the player's steering turns the helicopter
  heli->SetActive(false);
  gp.helicamera = heli;

  GameObject* side = GameObject::Create("SideCamera");
  side->SetTag("MainCamera");
  side->AddComponent<Camera>()->fieldOfView = 50.f;
  side->SetActive(false);
  gp.SideCamera = side;
}

}  // namespace px::content::mainscene
