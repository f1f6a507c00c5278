// What the game calls each control on the device in use, for instructions: the keys the player
// bound on a keyboard (with the mouse beside it too), the bound buttons and sticks by the pad's own
// names (Cross on a PlayStation pad) on a gamepad, the on-screen controls on a touch screen.
#pragma once

#include <string>
#include <string_view>

#include "px/input.h"

namespace px::menus {

// "look", "move", "sprint", "slow", "jump", "walk", "door", "forward", "gas", "brake", "steer",
// "handbrake", "reset", "climb", "descend", "boost". An unknown control comes back as written.
std::string ControlName(std::string_view control, InputSource device);

// `text` with every "{control}" written as that control's name on `device`.
std::string NameControls(std::string_view text, InputSource device);

}  // namespace px::menus
