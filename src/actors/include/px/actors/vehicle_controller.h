// The transport truck: seats the passenger animal in a truck level, holds the door events and
// the place inside, reacts to the course's triggers and ends a drive by parking.
#pragma once

#include <vector>

#include "px/event.h"
#include "px/game_object.h"
#include "px/level/level_links.h"
#include "px/ui.h"

class VehicleController : public px::Component, public TruckDoor {
 public:
  static inline px::Ref<VehicleController> ins;  // the truck created last

  bool IsStay = false;                 // inside a parking zone: the bar fills
  px::Ref<px::GameObject> Parking;     // parking indicator
  px::Ref<px::Image> Fill;             // the parking bar, 0..1
  px::Ref<px::GameObject> InsideCol;   // where a loaded animal is put
  px::Ref<px::GameObject> animalPos;   // the passenger's pose in truck levels; its parent carries it
  std::vector<px::Ref<px::GameObject>> animals;  // unused
  px::Event doorOpenEvent;
  px::Event doorEvent;
  px::Ref<px::GameObject> cargoheli;   // unused

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnTriggerEnter(px::Collider& other) override;
  void OnTriggerStay(px::Collider& other) override;
  void OnTriggerExit(px::Collider& other) override;

  void Delay();
  static void Bind(px::BindTable& t);

  px::Event& DoorOpenEvent() override { return doorOpenEvent; }

 private:
  void VehicleInLevel();
  bool iscontroll = true;  // unused
  int horseIndex = 0;
  int dogIndex = 0;
};

// On the player's animal: the truck's boarding trigger, the truck gate and the pickups.
class PlayerCollisionHandler : public px::Component {
 public:
  void Start() override;
  void OnTriggerEnter(px::Collider& other) override;
  px::Routine PlayerContorlsOn();
  px::Routine IPickUp();
  int PickUps() const { return pickUpCounter; }

 private:
  int pickUpCounter = 0;
};

// On each player animal: its framing for the follow camera, and boarding the truck.
class PlayerCameraController : public px::Component {
 public:
  float targetHeight = 1.2f;
  float distance = 4.f;
  float maxDistance = 6.f;
  float minDistance = 1.f;
  px::Ref<px::GameObject> jockyPlayer;  // the rider; may be absent
  px::Ref<px::GameObject> arrow;        // unused

  void Start() override;
  void OnTriggerStay(px::Collider& other) override;
  px::Routine IVehicleHandler(bool val);
  static void Bind(px::BindTable& t);

 private:
  px::Ref<px::Component> orboCam;
  int pickUpCounter = 0;  // unused
};
