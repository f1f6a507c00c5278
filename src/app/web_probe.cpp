// The browser build's look at what the game reads from its controls, as JSON: the input layer's
// moves and keys, the truck's pedals, the device in use, and the frame count and game time. For the browser tests,
// and for a player's report read from the console: UTF8ToString(Module._paddock_input_probe()).
#include <emscripten/emscripten.h>
#include <fmt/format.h>

#include <iterator>
#include <string>

#include "px/input.h"
#include "px/kits/vehicle.h"
#include "px/time.h"

namespace {
const char* DeviceName(px::InputSource s) {
  constexpr const char* kNames[] = {"keyboard", "mouse", "gamepad", "touch", "automation"};
  const auto i = std::size_t(s);
  return i < std::size(kNames) ? kNames[i] : "none";
}
}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE const char* paddock_input_probe() {
  using px::Input;
  static std::string text;
  const px::VehicleInputs& truck = px::VehicleInputs::Player();
  text = fmt::format(
      R"({{"Horizontal":{},"Vertical":{},"Jump":{},"Sprint":{},"Climb":{},"touches":{},"steer":{},"throttle":{},"brake":{},"device":"{}","frame":{},"time":{:.3f}}})",
      Input::GetAxisRaw("Horizontal"), Input::GetAxisRaw("Vertical"), Input::GetButton("Jump"), Input::GetKey(px::Key::P),
      Input::GetKey(px::Key::U), Input::TouchCount(), truck.steer, truck.throttle, truck.brake, DeviceName(Input::DeviceInUse()), px::Time::FrameCount(), px::Time::TimeSinceStart());
  return text.c_str();
}
