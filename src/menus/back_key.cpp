#include "px/menus/back_key.h"

#include "px/game_object.h"
#include "px/input.h"
#include "px/menus/focus.h"

void BackKey::Update() {
  if (!px::Input::GetKeyDown(px::Key::Escape)) return;
  px::Button* target = control && control->IsInteractable() ? control.Get()
                       : orElse && orElse->IsInteractable() ? orElse.Get()
                                                            : nullptr;
  // A dialog open over the screen takes the key first (its own back control closes it).
  if (target && FocusScope::Reaches(*target) && FocusScope::TakePress()) target->onClick.Invoke();
}

void ActionKey::Update() {
  if (px::Input::GetButtonDown(buttonName) && control && control->IsInteractable()) control->onClick.Invoke();
}
