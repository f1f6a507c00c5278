// The orbiting follow camera of the walking animal and of the helicopter.
#include "px/game_object.h"
#include "px/kits/character.h"

namespace px {

void CharacterCamera::SetTarget(GameObject* object) {
  target = object;
  placed_ = false;
}
void CharacterCamera::Start() {}
void CharacterCamera::LateUpdate() {}
void CharacterCamera::TakeLookInput(float) {}

}  // namespace px
