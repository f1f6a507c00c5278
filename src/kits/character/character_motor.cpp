// The character motor: walking, falling and jumping on a character controller.
#include "px/kits/character.h"

namespace px {

void CharacterMotor::SetMovementDirection(const Vector3& direction) {
  inputMoveDirection = direction;
  drivenElsewhere_ = true;
}
void CharacterMotor::Start() {}
void CharacterMotor::OnDisable() {}
void CharacterMotor::Update() {}
Vector3 CharacterMotor::DesiredHorizontalVelocity() const { return Vector3(0.f); }

}  // namespace px
