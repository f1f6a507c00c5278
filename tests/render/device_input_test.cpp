// The desktop mapping: keys, mouse look and controllers reach the names the game reads.
#include <gtest/gtest.h>

#include <SDL_scancode.h>

#include <array>
#include <initializer_list>

#include "px/controls.h"
#include "px/input.h"
#include "px/render/device_input.h"
#include "px/test/test_world.h"

namespace px::test {
namespace {

// Feeds made-up keyboard, controller and mouse states into the device layer and checks the axes,
// buttons and keys that Input then reports. Each test builds a world, feeds a state and steps a
// frame before it reads, since the down and up queries depend on the change from one frame to the
// next. Keyboard holds a whole scancode table, so a feed also releases the keys it leaves out.
struct Keyboard {
  std::array<std::uint8_t, SDL_NUM_SCANCODES> held{};
  // Replaces the held set instead of adding to it; an empty list lets go of all keys.
  void Hold(std::initializer_list<SDL_Scancode> keys) {
    held.fill(0);
    for (auto k : keys) held[k] = 1;
    render::FeedKeyboard(held.data(), int(held.size()));
  }
};

TEST(DeviceInput, KeyboardDrivesTheAxesButtonsAndKeys) {
  TestWorld world;
  world.Build([] {});
  Keyboard kb;
  struct Case {
    const char* what;
    std::initializer_list<SDL_Scancode> keys;
    float horizontal, vertical;
  } cases[] = {
      {"W ahead", {SDL_SCANCODE_W}, 0.f, 1.f},
      {"arrows back and left", {SDL_SCANCODE_DOWN, SDL_SCANCODE_LEFT}, -1.f, -1.f},
      {"D right", {SDL_SCANCODE_D}, 1.f, 0.f},
      {"opposite keys cancel", {SDL_SCANCODE_A, SDL_SCANCODE_RIGHT, SDL_SCANCODE_W, SDL_SCANCODE_S}, 0.f, 0.f},
  };
  // Opposite keys cancel even across the two layouts: A gives -1 and the right arrow +1, so
  // Horizontal is 0.
  for (const Case& c : cases) {
    kb.Hold(c.keys);
    world.Step();
    EXPECT_EQ(Input::GetAxisRaw("Horizontal"), c.horizontal) << c.what;
    EXPECT_EQ(Input::GetAxisRaw("Vertical"), c.vertical) << c.what;
  }

  // None of these keys was held in the last case, so the Down queries below see a fresh press.
  kb.Hold({SDL_SCANCODE_SPACE, SDL_SCANCODE_LSHIFT, SDL_SCANCODE_E, SDL_SCANCODE_U, SDL_SCANCODE_ESCAPE});
  world.Step();
  EXPECT_TRUE(Input::GetButtonDown("Jump"));
  EXPECT_EQ(Input::GetAxisRaw("Jump"), 1.f);
  // One physical key can raise several names: left shift reports both P and LeftShift.
  EXPECT_TRUE(Input::GetKey(Key::P));  // shift sprints
  EXPECT_TRUE(Input::GetKey(Key::LeftShift));
  EXPECT_TRUE(Input::GetKeyDown(Key::E));
  EXPECT_TRUE(Input::GetKey(Key::U));
  EXPECT_TRUE(Input::GetKey(Key::Escape));
  EXPECT_FALSE(Input::GetKey(Key::I));
  kb.Hold({});
  world.Step();
  EXPECT_TRUE(Input::GetButtonUp("Jump"));
  EXPECT_TRUE(Input::GetKeyUp(Key::P));
  EXPECT_FALSE(Input::AnyKey());
}

TEST(DeviceInput, KeysWorkTheActionsTheyAreBoundTo) {
  TestWorld world;
  world.Build([] {});
  // The game keeps asking for the same names, and a binding only changes which physical key raises
  // them. With Slow on Q, pressing Q reports Key::E, while the physical E now boosts and reports
  // Key::L.
  ControlBindings b = ControlBindings::Defaults();
  b.Bind(Action::Slow, ControlDevice::Keyboard, 0, int(Key::Q));       // E is free now
  b.Bind(Action::Boost, ControlDevice::Keyboard, 0, int(Key::E));
  b.Bind(Action::MoveAhead, ControlDevice::Keyboard, 0, int(Key::T));  // the truck keeps W
  b.Bind(Action::Jump, ControlDevice::Keyboard, 0, int(Key::J));
  b.Bind(Action::Door, ControlDevice::Pad, 0, int(PadInput::Back));   // leaves Pause with East
  Controls::Set(b);
  Keyboard kb;
  struct Case {
    const char* what;
    std::initializer_list<SDL_Scancode> keys;
    Key key;  // the name that must be held, and only the action names listed
    const char* button;
    float vertical, throttle;
  } cases[] = {
      {"Q slows", {SDL_SCANCODE_Q}, Key::E, "", 0.f, 0.f},
      {"E boosts and no longer slows", {SDL_SCANCODE_E}, Key::L, "", 0.f, 0.f},
      {"T rides ahead, not the truck", {SDL_SCANCODE_T}, Key::W, "", 1.f, 0.f},
      {"W drives the truck, does not ride", {SDL_SCANCODE_W}, Key::None, "", 0.f, 1.f},
      {"J jumps", {SDL_SCANCODE_J}, Key::None, "Jump", 0.f, 0.f},
      {"Space only brakes the truck now", {SDL_SCANCODE_SPACE}, Key::Space, "Handbrake", 0.f, 0.f},
      {"F opens the door", {SDL_SCANCODE_F}, Key::F, "Door", 0.f, 0.f},
  };
  for (const Case& c : cases) {
    kb.Hold(c.keys);
    world.Step();
    // Checks the names that must stay off as well as the one that must be on; a row with Key::None
    // expects all four to be off.
    for (Key k : {Key::W, Key::E, Key::L, Key::P})
      EXPECT_EQ(Input::GetKey(k), k == c.key) << c.what << " " << KeyName(k);
    // The comparison goes through string_view because comparing two char pointers would compare
    // addresses, not text.
    for (const char* name : {"Jump", "Handbrake", "Door"})
      EXPECT_EQ(Input::GetButton(name), std::string_view(name) == c.button) << c.what << " " << name;
    EXPECT_EQ(Input::GetAxisRaw("Vertical"), c.vertical) << c.what;
    EXPECT_EQ(Input::GetAxisRaw("Throttle"), c.throttle) << c.what;
  }
  // The last case held F, which also opens the door. Without this release the Door check below
  // could pass without the controller.
  kb.Hold({});
  world.Step();
  render::PadState pad;
  pad[PadInput::Back] = 1.f;
  render::FeedGamepad(pad);
  world.Step();
  EXPECT_TRUE(Input::GetButton("Door"));
  EXPECT_FALSE(Input::GetKey(Key::Escape));
}

TEST(DeviceInput, ControllersAndMouseLookShareTheNames) {
  TestWorld world;
  world.Build([] {});
  render::PadState pad;
  // Stick directions are separate inputs with positive values. Right at 0.5 becomes Horizontal
  // 0.5, while down at 1 becomes Vertical -1 and also presses UiDown.
  pad[PadInput::LeftStickRight] = 0.5f;
  pad[PadInput::LeftStickDown] = 1.f;
  // The right stick shares the mouse look axis and arrives there unscaled, at -0.25.
  pad.rightStick = {-0.25f, 0.f};
  pad[PadInput::South] = pad[PadInput::RightShoulder] = 1.f;
  pad[PadInput::RightTrigger] = 0.8f;
  render::FeedGamepad(pad);
  world.Step();
  EXPECT_EQ(Input::GetAxisRaw("Horizontal"), 0.5f);
  EXPECT_EQ(Input::GetAxisRaw("Vertical"), -1.f);
  EXPECT_EQ(Input::GetAxisRaw("Throttle"), -1.f);  // the truck's brake, on the same stick
  EXPECT_EQ(Input::GetAxisRaw("Mouse X"), -0.25f);
  EXPECT_TRUE(Input::GetButton("Jump"));
  EXPECT_TRUE(Input::GetButton("Handbrake"));
  EXPECT_TRUE(Input::GetKey(Key::P));
  EXPECT_TRUE(Input::GetKey(Key::U));
  EXPECT_TRUE(Input::GetButton("UiDown"));

  // Unplugged: every name the controller held lets go.
  render::FeedGamepad({});
  // The release shows up in this frame, the one in which GetKeyUp is true.
  world.Step();
  EXPECT_EQ(Input::GetAxisRaw("Horizontal"), 0.f);
  EXPECT_FALSE(Input::GetButton("Jump"));
  EXPECT_TRUE(Input::GetKeyUp(Key::P));

  // The controller was let go above, so its right stick adds nothing to these axes. Mouse movement
  // is scaled by 0.1 and then limited: 30 would give 3 and is cut to 1, while -5 gives -0.5.
  render::FeedMouseLook({30.f, -5.f}, true);
  world.Step();
  EXPECT_EQ(Input::GetAxisRaw("Mouse X"), 1.f);  // clamped
  EXPECT_FLOAT_EQ(Input::GetAxisRaw("Mouse Y"), -0.5f);
  // The same movement with the flag off gives no look at all, and the value of the last frame
  // isn't kept.
  render::FeedMouseLook({30.f, -5.f}, false);  // moving over the UI, or not dragging
  world.Step();
  EXPECT_EQ(Input::GetAxisRaw("Mouse X"), 0.f);
}

}  // namespace
}  // namespace px::test
