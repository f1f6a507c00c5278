#include "px/menus/back_key.h"

#include "px/game_object.h"
#include "px/input.h"

void BackKey::Update() {
  if (!px::Input::GetKeyDown(px::Key::Escape)) return;
  if (control && control->IsInteractable()) control->onClick.Invoke();
  else if (orElse && orElse->IsInteractable()) orElse->onClick.Invoke();
}

void ActionKey::Update() {
  if (px::Input::GetButtonDown(buttonName) && control && control->IsInteractable()) control->onClick.Invoke();
}
