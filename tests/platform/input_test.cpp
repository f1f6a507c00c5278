// The input layer: several sources, per-frame edges, smoothing.
#include <gtest/gtest.h>

#include <string>

#include "px/engine/engine.h"
#include "px/engine/input_state.h"
#include "px/input.h"
#include "px/test/test_world.h"

namespace px::test {
namespace {

TEST(Input, EdgesLastOneFrameAndSourcesCombine) {
  TestWorld world;
  world.Build([] {});
  Input::SetKey(Key::P, InputSource::Touch, true);
  EXPECT_FALSE(Input::GetKey(Key::P));  // latched at the start of the next frame
  world.Step();
  EXPECT_TRUE(Input::GetKey(Key::P));
  EXPECT_TRUE(Input::GetKeyDown(Key::P));
  Input::SetKey(Key::P, InputSource::Keyboard, true);
  world.Step();
  EXPECT_FALSE(Input::GetKeyDown(Key::P));
  Input::SetKey(Key::P, InputSource::Touch, false);
  world.Step();
  EXPECT_TRUE(Input::GetKey(Key::P));  // the keyboard still holds it
  Input::ClearSource(InputSource::Keyboard);
  world.Step();
  EXPECT_FALSE(Input::GetKey(Key::P));
  EXPECT_TRUE(Input::GetKeyUp(Key::P));
  world.Step();
  EXPECT_FALSE(Input::GetKeyUp(Key::P));

  Input::SetButton("Jump", InputSource::Touch, true);
  world.Step();
  EXPECT_TRUE(Input::GetButtonDown("Jump"));
  Input::SetButton("Jump", InputSource::Touch, false);
  world.Step();
  EXPECT_TRUE(Input::GetButtonUp("Jump"));
  EXPECT_FALSE(Input::GetButton("Unknown"));
}

// Keys and named buttons pressed and released between two frames are down for one frame and up
// on the next; released and pressed again while held, up for one frame and down on the next.
TEST(Input, ChangesUndoneBetweenFramesStillShow) {
  TestWorld world;
  world.Build([] {});
  Input::SetKey(Key::E, InputSource::Keyboard, true);
  Input::SetKey(Key::E, InputSource::Keyboard, false);
  Input::SetButton("Jump", InputSource::Gamepad, true);
  Input::SetButton("Jump", InputSource::Gamepad, false);
  world.Step();
  EXPECT_TRUE(Input::GetKeyDown(Key::E));
  EXPECT_TRUE(Input::GetButtonDown("Jump"));
  world.Step();
  EXPECT_TRUE(Input::GetKeyUp(Key::E));
  EXPECT_TRUE(Input::GetButtonUp("Jump"));
  world.Step();
  EXPECT_FALSE(Input::GetKey(Key::E));
  EXPECT_FALSE(Input::GetKeyUp(Key::E));

  Input::SetKey(Key::E, InputSource::Keyboard, true);
  world.Step();
  Input::SetKey(Key::E, InputSource::Keyboard, false);
  Input::SetKey(Key::E, InputSource::Keyboard, true);
  world.Step();
  EXPECT_TRUE(Input::GetKeyUp(Key::E));
  world.Step();
  EXPECT_TRUE(Input::GetKeyDown(Key::E));
  // Another source taking over a held key is no release.
  Input::SetKey(Key::E, InputSource::Touch, true);
  Input::SetKey(Key::E, InputSource::Keyboard, false);
  world.Step();
  EXPECT_TRUE(Input::GetKey(Key::E));
  EXPECT_FALSE(Input::GetKeyUp(Key::E));

  // Two presses between two frames (a double tap over a slow frame) show one after the other,
  // each a frame down and a frame up; so do the mouse's clicks.
  Input::ClearSource(InputSource::Touch);
  world.Step(2);
  for (int press = 0; press < 2; ++press) {
    Input::SetKey(Key::E, InputSource::Keyboard, true);
    Input::SetKey(Key::E, InputSource::Keyboard, false);
    Input::SetMouseButton(0, true);
    Input::SetMouseButton(0, false);
  }
  std::string keySeen, mouseSeen;
  for (int frame = 0; frame < 5; ++frame) {
    world.Step();
    keySeen += Input::GetKeyDown(Key::E) ? 'D' : Input::GetKeyUp(Key::E) ? 'U' : '-';
    mouseSeen += Input::GetMouseButtonDown(0) ? 'D' : Input::GetMouseButtonUp(0) ? 'U' : '-';
  }
  EXPECT_EQ(keySeen, "DUDU-");
  EXPECT_EQ(mouseSeen, "DUDU-");
}

TEST(Input, AxesSumClampAndSmooth) {
  TestWorld world;
  world.Build([] {});
  Input::SetAxis("Vertical", InputSource::Keyboard, 1.f);
  Input::SetAxis("Vertical", InputSource::Touch, 0.5f);
  world.Step(1, 0.1f);
  EXPECT_FLOAT_EQ(Input::GetAxisRaw("Vertical"), 1.f);
  EXPECT_NEAR(Input::GetAxis("Vertical"), 0.3f, 1e-5f);  // 3 units per second
  world.Step(5, 0.1f);
  EXPECT_FLOAT_EQ(Input::GetAxis("Vertical"), 1.f);
  Input::SetAxis("Vertical", InputSource::Keyboard, -1.f);
  Input::SetAxis("Vertical", InputSource::Touch, 0.f);
  world.Step(1, 0.1f);
  EXPECT_NEAR(Input::GetAxis("Vertical"), -0.3f, 1e-5f);  // snaps through zero on reversal
  Input::ConfigureAxis("Vertical", 1000.f, 1000.f, true);
  world.Step(1, 0.1f);
  EXPECT_FLOAT_EQ(Input::GetAxis("Vertical"), -1.f);
}

TEST(Input, MouseButtonsAndPosition) {
  TestWorld world;
  world.Build([] {});
  Input::SetMousePosition({100.f, 50.f});
  Input::SetMouseButton(0, true);
  world.Step();
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  EXPECT_EQ(Input::MousePosition(), Vector2(100.f, 50.f));
  Input::SetMousePosition({110.f, 50.f});
  world.Step();
  EXPECT_EQ(Input::MouseDelta(), Vector2(10.f, 0.f));
  EXPECT_FALSE(Input::GetMouseButtonDown(0));
  EXPECT_FALSE(Input::GetMouseButton(7));
}

// The device in use is the one picked up last; holding one while another starts hands over,
// and the automated player never counts.
TEST(Input, DeviceInUseIsTheOnePickedUpLast) {
  TestWorld world;
  world.Build([] {});
  world.Step();
  EXPECT_EQ(Input::DeviceInUse(), InputSource::Touch);
  Input::SetKey(Key::W, InputSource::Keyboard, true);
  world.Step();
  EXPECT_EQ(Input::DeviceInUse(), InputSource::Keyboard);
  Input::SetAxis("Horizontal", InputSource::Gamepad, 0.8f);
  world.Step();
  EXPECT_EQ(Input::DeviceInUse(), InputSource::Gamepad);
  world.Step(3);  // still held on both: nothing new was picked up
  EXPECT_EQ(Input::DeviceInUse(), InputSource::Gamepad);
  Input::SetKey(Key::W, InputSource::Keyboard, false);
  world.Step();
  Input::SetKey(Key::E, InputSource::Keyboard, true);
  world.Step();
  EXPECT_EQ(Input::DeviceInUse(), InputSource::Keyboard);
  Input::SetMouseButton(0, true);
  world.Step();
  EXPECT_EQ(Input::DeviceInUse(), InputSource::Mouse);
  // A drag to look round while riding on W, then A to turn: the keys are in use again.
  Input::SetMouseButton(0, false);
  Input::SetKey(Key::A, InputSource::Keyboard, true);
  world.Step();
  EXPECT_EQ(Input::DeviceInUse(), InputSource::Keyboard);
  Input::SetMouseButton(0, true);
  world.Step();
  Input::SetAxis("Horizontal", InputSource::Gamepad, 0.f);
  world.Step();  // letting go of something picks nothing up
  EXPECT_EQ(Input::DeviceInUse(), InputSource::Mouse);
  // Return tapped between two frames, as a slow frame in a window can meet it.
  Input::SetKey(Key::Return, InputSource::Keyboard, true);
  Input::SetKey(Key::Return, InputSource::Keyboard, false);
  world.Step();
  EXPECT_EQ(Input::DeviceInUse(), InputSource::Keyboard);
  Input::SetMouseButton(0, false);
  world.Step();
  Input::SetMouseButton(0, true);
  world.Step();
  Input::SetAxis("Vertical", InputSource::Automation, 1.f);
  world.Step();
  EXPECT_EQ(Input::DeviceInUse(), InputSource::Mouse);
}

// Frames with nothing new cost the layer nothing; whatever comes after them, by any way in, is
// still seen on the next frame, and an axis still eases back to rest across them.
TEST(Input, ChangesAfterFramesAtRestAreSeen) {
  TestWorld world;
  world.Build([] {});
  engine::InputState& in = world.engine().input();
  const auto rest = [&] { world.Step(4); };
  rest();
  Input::SetKey(Key::Q, InputSource::Keyboard, true);
  world.Step();
  EXPECT_TRUE(Input::GetKeyDown(Key::Q));
  rest();
  EXPECT_TRUE(Input::GetKey(Key::Q));
  Input::ClearSource(InputSource::Keyboard);
  world.Step();
  EXPECT_TRUE(Input::GetKeyUp(Key::Q));
  rest();
  in.KeyState(Key::R).source[0] = true;  // as a replay feeds the keys
  world.Step();
  EXPECT_TRUE(Input::GetKeyDown(Key::R));
  in.KeyState(Key::R).source[0] = false;
  rest();
  Input::SetButton("Fire", InputSource::Gamepad, true);
  Input::SetButton("Fire", InputSource::Gamepad, false);
  world.Step();
  EXPECT_TRUE(Input::GetButtonDown("Fire"));
  world.Step();
  EXPECT_TRUE(Input::GetButtonUp("Fire"));
  rest();
  Input::SetAxis("Horizontal", InputSource::Gamepad, 1.f);
  world.Step(60);
  EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), 1.f);
  Input::SetAxis("Horizontal", InputSource::Gamepad, 0.f);
  world.Step();
  const float easing = Input::GetAxis("Horizontal");
  EXPECT_GT(easing, 0.f);
  world.Step();  // nothing new this frame, yet it goes on easing
  EXPECT_LT(Input::GetAxis("Horizontal"), easing);
  world.Step(60);
  EXPECT_EQ(Input::GetAxis("Horizontal"), 0.f);
}

}  // namespace
}  // namespace px::test
