// Placeholder bodies for the in-level controls and sounds, so that the controller links until
// they are written in gameplay_controls.cpp (which replaces this file).
#include "px/level/gameplay.h"

void GamePlay::UpdateHighlight() {}
void GamePlay::changecontrolls(std::string) {}
void GamePlay::DoorButtonClick() {}
void GamePlay::PlaySFX(const px::AudioClipPtr&) {}
void GamePlay::PlaySFXNamed(std::string) {}
void GamePlay::pickupsoundplay() {}
void GamePlay::PlaySound() {}
void GamePlay::JumpButton() {}
px::Routine GamePlay::IButtonActive() { co_return; }
