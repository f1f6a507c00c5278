// The helicopter made to fly: its capsule, the flight controller handed its follow camera, the
// model leaning about its cabin, the speed particles, the rotors winding up when it appears and
// their sound following the speed, and the triggers it flies through.
#include <algorithm>
#include <vector>

#include "parts.h"
#include "px/actors/fly_controller.h"
#include "px/actors/vehicle_controller.h"
#include "px/audio.h"
#include "px/content/models.h"
#include "px/content/sounds.h"
#include "px/kits/character.h"
#include "px/physics.h"
#include "px/render.h"
#include "px/time.h"

namespace px::content::mainscene {

namespace {

constexpr float kCabinHeight = 1.6f;  // the point the model leans about

// Spins whatever rotors the model carries (every Spinner below the helicopter) at a share of
// their own full speed that rises with the helicopter's speed, and sets the rotor sound's
// volume the same way. Looks the rotors up again when the model is changed.
class RotorDrive final : public Component {
 public:
  Ref<FlyControllerC> flight;
  Ref<AudioSource> sound;
  float idleShare = 0.55f;  // of full spin while hovering
  float quietVolume = 0.25f, loudVolume = 0.6f;
  float windUpSeconds = 1.5f;
  float WindUp() const { return windUp_; }
  void OnEnable() override { windUp_ = 0.f; }

  void Update() override {
    const float dt = Time::DeltaTime();
    if (dt <= 0.f) return;
    FlyControllerC* fly = flight.Get();
    if (!fly) return;
    if (std::any_of(blades_.begin(), blades_.end(), [](const Blade& b) { return !b.spinner; }) || blades_.empty() ||
        ++framesSinceLook_ > 60)
      FindBlades();
    const float fastest = std::max({fly->BoostSpeed, fly->normalSpeed, fly->BackSpeed, 1.f});
    const float share = mathf::Clamp01(glm::length(fly->LastMove()) / dt / fastest);
    // Eased, so the blades wind up and down rather than jump.
    share_ += (share - share_) * mathf::Clamp01(2.f * dt);
    // The blades wind up from a standstill over the first seconds, before the flight picks up.
    windUp_ = std::min(1.f, windUp_ + dt / windUpSeconds);
    const float start = windUp_ * windUp_ * (3.f - 2.f * windUp_);
    const float spin = (idleShare + (1.f - idleShare) * share_) * start;
    for (Blade& b : blades_) b.spinner->degreesPerSecond = b.full * spin;
    if (sound) {
      sound->volume = (quietVolume + (loudVolume - quietVolume) * share_) * (0.3f + 0.7f * start);
      sound->pitch = 0.55f + 0.6f * spin;  // the beat rises with the blades' speed
    }
  }

 private:
  struct Blade {
    Ref<Spinner> spinner;
    float full = 0.f;
  };
  void FindBlades() {
    framesSinceLook_ = 0;
    std::vector<Blade> found;
    for (Spinner* s : gameObject().GetComponentsInChildren<Spinner>(true)) {
      auto known = std::find_if(blades_.begin(), blades_.end(), [&](const Blade& b) { return b.spinner.Get() == s; });
      found.push_back({s, known != blades_.end() ? known->full : s->degreesPerSecond});
    }
    blades_ = std::move(found);
  }
  std::vector<Blade> blades_;
  float share_ = 0.f;
  float windUp_ = 0.f;
  int framesSinceLook_ = 0;
};

GameObject* SpeedLines(GameObject* heli) {
  GameObject* go = GameObject::Create("SpeedParticles", &heli->transform());
  go->transform().SetLocalPosition({0.f, kCabinHeight, 4.f});
  go->transform().SetLocalEulerAngles({0.f, 180.f, 0.f});  // streaming back past the cabin
  auto* ps = go->AddComponent<ParticleSystem>();
  ps->startColor = {1.f, 1.f, 1.f, 0.55f};
  ps->startSize = 0.3f;
  ps->startSpeed = 30.f;
  ps->startLifetime = 0.35f;
  ps->emissionRate = 90.f;
  ps->shape = ParticleSystem::Shape::Sphere;
  ps->shapeRadius = 4.f;
  go->SetActive(false);
  return go;
}

}  // namespace

void DressHelicopter(Parts& parts) {
  if (parts.vehicles.size() < 3 || !parts.vehicles[2]) return;
  GameObject* heli = parts.vehicles[2].Get();
  GamePlay& gp = *parts.gp;

  auto* body = heli->AddComponent<CharacterController>();
  body->height = 3.f;
  body->radius = 1.5f;
  body->center = {0.f, 1.55f, 0.f};
  body->stepOffset = 0.5f;

  auto* fly = heli->AddComponent<FlyControllerC>();
  // Tuned for the first helicopter on sale (the shop's others scale these): a few hundred metres
  // between rings, a farm a minute or so away.
  fly->normalSpeed = 18.f;
  fly->BoostSpeed = 34.f;
  fly->BackSpeed = 9.f;
  fly->TurnSpeed = 3.5f;  // 70 degrees a second at full stick
  fly->Stamina = 100.f;
  // The model (whichever the shop chose) leans about its cabin.
  Transform* model = heli->transform().Find("HelicopterModel");
  if (model) fly->mainModel = &model->gameObject();
  fly->leanAbout = {0.f, kCabinHeight, 0.f};
  fly->SpeedParticles = SpeedLines(heli);
  if (gp.cameras.helicamera) fly->Cam = gp.cameras.helicamera->GetComponent<CharacterCamera>();

  auto* rotor = sounds::Looping(*heli, sounds::Rotor(), 0.25f);
  auto* drive = heli->AddComponent<RotorDrive>();
  drive->flight = fly;
  drive->sound = rotor;

  // The rings and the landing pad are pickups: the helicopter takes them as an animal would.
  heli->AddComponent<PlayerCollisionHandler>();
}

}  // namespace px::content::mainscene
