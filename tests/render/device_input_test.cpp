// The desktop mapping: keys, mouse look and controllers reach the names the game reads.
#include <gtest/gtest.h>

#include <SDL_scancode.h>

#include <array>
#include <initializer_list>

#include "px/input.h"
#include "px/render/device_input.h"
#include "px/test/test_world.h"

namespace px::test {
namespace {

struct Keyboard {
  std::array<std::uint8_t, SDL_NUM_SCANCODES> held{};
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
  for (const Case& c : cases) {
    kb.Hold(c.keys);
    world.Step();
    EXPECT_EQ(Input::GetAxisRaw("Horizontal"), c.horizontal) << c.what;
    EXPECT_EQ(Input::GetAxisRaw("Vertical"), c.vertical) << c.what;
  }

  kb.Hold({SDL_SCANCODE_SPACE, SDL_SCANCODE_LSHIFT, SDL_SCANCODE_E, SDL_SCANCODE_U, SDL_SCANCODE_ESCAPE});
  world.Step();
  EXPECT_TRUE(Input::GetButtonDown("Jump"));
  EXPECT_EQ(Input::GetAxisRaw("Jump"), 1.f);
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

TEST(DeviceInput, ControllersAndMouseLookShareTheNames) {
  TestWorld world;
  world.Build([] {});
  render::PadState pad;
  pad.leftStick = {0.5f, -1.f};
  pad.rightStick = {-0.25f, 0.f};
  pad.jump = pad.sprint = pad.climb = true;
  render::FeedGamepad(pad);
  world.Step();
  EXPECT_EQ(Input::GetAxisRaw("Horizontal"), 0.5f);
  EXPECT_EQ(Input::GetAxisRaw("Vertical"), -1.f);
  EXPECT_EQ(Input::GetAxisRaw("Mouse X"), -0.25f);
  EXPECT_TRUE(Input::GetButton("Jump"));
  EXPECT_TRUE(Input::GetKey(Key::P));
  EXPECT_TRUE(Input::GetKey(Key::U));

  // Unplugged: every name the controller held lets go.
  render::FeedGamepad({});
  world.Step();
  EXPECT_EQ(Input::GetAxisRaw("Horizontal"), 0.f);
  EXPECT_FALSE(Input::GetButton("Jump"));
  EXPECT_TRUE(Input::GetKeyUp(Key::P));

  render::FeedMouseLook({30.f, -5.f}, true);
  world.Step();
  EXPECT_EQ(Input::GetAxisRaw("Mouse X"), 1.f);  // clamped
  EXPECT_FLOAT_EQ(Input::GetAxisRaw("Mouse Y"), -0.5f);
  render::FeedMouseLook({30.f, -5.f}, false);  // moving over the UI, or not dragging
  world.Step();
  EXPECT_EQ(Input::GetAxisRaw("Mouse X"), 0.f);
}

}  // namespace
}  // namespace px::test
