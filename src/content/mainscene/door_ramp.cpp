// The truck's ramp door and where it hangs on each truck.
#include "door_ramp.h"

#include "level_play_parts.h"
#include "px/content/sounds.h"
#include "px/math.h"
#include "px/time.h"

namespace px::content::mainscene {

void DoorRamp::Bind(BindTable& t) {
  t.Op("Open", &DoorRamp::Open);
  t.Op("Close", &DoorRamp::Close);
}

void DoorRamp::Open() { MoveTo(openDeg); }
void DoorRamp::Close() { MoveTo(closedDeg); }

void DoorRamp::MoveTo(float deg) {
  // Tests the target, not the current angle: repeating Open mid-swing does not replay the sound,
  // while Close mid-swing reverses from wherever the door is.
  if (target_ == deg) return;
  target_ = deg;
  if (sound) sound->Play();
}

void DoorRamp::Update() {
  if (angle_ == target_) return;
  // MoveTowards never overshoots, so the angle lands exactly on the target and the equality test
  // above ends the work. A 0.02 s frame turns 2.8 degrees at the default speed.
  angle_ = mathf::MoveTowards(angle_, target_, degPerSecond * Time::DeltaTime());
  if (hinge) hinge->transform().SetLocalEulerAngles({angle_, 0.f, 0.f});
}

void BuildTruckDoors(Parts& parts) {
  // Stops before index 2, the helicopter, and copes with a shorter list.
  for (int truck = 0; truck < 2 && truck < static_cast<int>(parts.vehicles.size()); ++truck) {
    GameObject* vehicle = parts.vehicles[static_cast<std::size_t>(truck)].Get();
    if (!vehicle) continue;
    // Hinged along the bottom of the cargo box's back (the truck faces +Z).
    GameObject* hinge = GameObject::Create("DoorHinge", &vehicle->transform());
    hinge->transform().SetLocalPosition({0.f, 0.6f, -3.4f});
    // Raised above the hinge so that the door swings about its lower end.
    GameObject::Create("Door", &hinge->transform())->transform().SetLocalPosition({0.f, 1.1f, 0.f});
    auto* door = vehicle->AddComponent<DoorRamp>();
    door->hinge = hinge;
    auto* creak = hinge->AddComponent<AudioSource>();
    creak->clip = sounds::Door();
    creak->playOnAwake = false;
    door->sound = creak;
  }
}

}  // namespace px::content::mainscene
