// Walking a character from the input layer, relative to the camera.
#include "px/kits/character.h"

namespace px {

void CharacterInputController::Start() {}
void CharacterInputController::OnDisable() {}
void CharacterInputController::Update() {}
Transform* CharacterInputController::Camera() { return nullptr; }

}  // namespace px
