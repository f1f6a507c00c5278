#include "px/menus/back_key.h"

#include "px/game_object.h"
#include "px/input.h"

void BackKey::Update() {
  if (px::Input::GetKeyDown(px::Key::Escape) && control && control->IsInteractable()) control->onClick.Invoke();
}

void ActionKey::Update() {
  if (px::Input::GetButtonDown(buttonName) && control && control->IsInteractable()) control->onClick.Invoke();
}
