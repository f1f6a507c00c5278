// The level's cameras: the one that follows the animal, the truck's chase camera, the
// helicopter's and the side view used while an animal boards the truck.
#include <algorithm>

#include "parts.h"
#include "px/render.h"
#include "px/kits/character.h"
#include "px/kits/vehicle.h"
#include "px/time.h"

namespace px::content::mainscene {

namespace {

// After the follow camera has placed itself behind the helicopter: it turns part of the way
// towards the next ring (or the landing pad) ahead, so that the way ahead stays in the middle
// of the view rather than under the map or the controls, and rises over the pad as the
// helicopter comes down onto it, so the pad shows above the controls. The helicopter always
// stays in view.
class FlightFraming : public Component {
 public:
  Ref<CharacterCamera> orbit;
  float maxLeadDeg = 14.f;   // turned from the helicopter at most, both ways
  float padRise = 12.f;      // metres the view rises over a pad close by...
  float padRisePerMetreUp = 0.8f;  // ...and more for each metre the helicopter is above it

  void LateUpdate() override {
    CharacterCamera* cam = orbit.Get();
    GameObject* heli = cam ? cam->target.Get() : nullptr;
    if (!heli) return;
    const Vector3 focus = heli->transform().Position() + vec::Up * cam->framing.targetHeight;
    GameObject* next = NextTarget(focus);
    float rise = 0.f;
    Vector3 look = focus;
    if (next) {
      const Vector3 at = next->transform().Position();
      Vector3 flat = at - focus;
      flat.y = 0.f;
      const float reach = glm::length(flat);
      // Higher still over a pad far below: from just behind the helicopter at its height a pad
      // under it lies below the bottom of the view.
      if (next->Name() == "LandingPad")
        rise = (padRise + padRisePerMetreUp * std::max(0.f, focus.y - at.y)) * mathf::Clamp01(1.f - (reach - 20.f) / 60.f);
      // Only what lies ahead pulls the view, and more as it comes closer.
      Vector3 ahead = transform().Forward();
      ahead.y = 0.f;
      if (glm::length(ahead) > 1e-4f && reach > 1e-3f && glm::dot(flat / reach, glm::normalize(ahead)) > 0.2f)
      {
        // Turned towards it, and tipped up towards one above (one below shows anyway).
        const float pull = 0.35f * mathf::Clamp01(1.f - reach / 250.f);
        look = focus + flat * pull + vec::Up * (std::max(0.f, at.y - focus.y) * pull);
      }
    }
    rise_ += (rise - rise_) * mathf::Clamp01(2.f * Time::DeltaTime());
    const Vector3 from = transform().Position() + vec::Up * rise_;
    const Quaternion toHeli = quat::LookRotation(focus - from);
    Quaternion want = quat::LookRotation(look - from);
    const float apart = quat::Angle(toHeli, want);
    if (apart > maxLeadDeg) want = glm::slerp(toHeli, want, maxLeadDeg / apart);
    transform().SetPositionAndRotation(from, want);
  }

 private:
  // The nearest ring or pad still to be flown to.
  static GameObject* NextTarget(const Vector3& from) {
    GameObject* best = nullptr;
    float bestD = 1e30f;
    for (GameObject* g : GameObject::FindGameObjectsWithTag("PickUp")) {
      const float d = glm::length(g->transform().Position() - from);
      if (d < bestD) bestD = d, best = g;
    }
    return best;
  }
  float rise_ = 0.f;
};

}  // namespace

void BuildCameras(Parts& parts) {
  GamePlay& gp = *parts.gp;

  GameObject* player = GameObject::Create("PlayerCamera");
  player->AddComponent<Camera>();
  player->SetTag("MainCamera");
  // Takes the level's animal when it starts, and keeps close behind its heading as it turns, so
  // the way ahead stays in view.
  player->AddComponent<CharacterCamera>()->followBehindRate = 5.f;
  gp.cameras.playerCam = player;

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
  gp.cameras.vehicleCam = vehicle;

  GameObject* heli = GameObject::Create("HeliCamera");
  heli->SetTag("MainCamera");
  heli->AddComponent<Camera>()->farClipPlane = 1500.f;
  auto* orbit = heli->AddComponent<CharacterCamera>();
  orbit->followLevelChoice = false;
  orbit->target = parts.vehicles[2];
  orbit->framing = {2.f, 14.f, 24.f, 8.f};
  orbit->turnSpeed = 3.f;  // the player's steering turns the helicopter
  heli->AddComponent<FlightFraming>()->orbit = orbit;
  heli->SetActive(false);
  gp.cameras.helicamera = heli;

  GameObject* side = GameObject::Create("SideCamera");
  side->SetTag("MainCamera");
  side->AddComponent<Camera>()->fieldOfView = 50.f;
  side->SetActive(false);
  gp.cameras.SideCamera = side;
}

}  // namespace px::content::mainscene
