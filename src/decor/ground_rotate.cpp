// The turntable under the shop's and showroom's vehicles.
#include "px/decor/decor.h"
#include "px/time.h"
#include "px/transform.h"

void GroundRotate::Start() { localTransform = &transform(); }

void GroundRotate::Update() {
  if (!localTransform) return;  // not started yet
  localTransform->Rotate(px::vec::Up, kDegreesPerSecond * px::Time::DeltaTime(), px::Space::World);
}
