// The input layer: named axes, named buttons and keys, fed by several sources (keyboard, mouse,
// game controllers, on-screen touch controls, the automated player). The game reads names only.
// Sources write whenever they like; the frame loop latches them at the start of each frame, so
// "went down" and "went up" hold for exactly one frame.
#pragma once

#include <cstdint>
#include <string_view>

#include "px/math.h"

namespace px {

enum class Key : std::uint16_t {
  None,
  A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
  Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
  Space, Return, Escape, Tab, Backspace,
  LeftShift, RightShift, LeftControl, RightControl, LeftAlt, RightAlt,
  UpArrow, DownArrow, LeftArrow, RightArrow,
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
  Count
};

enum class InputSource : std::uint8_t { Keyboard, Mouse, Gamepad, Touch, Automation, Count };

struct Touch {
  int fingerId = 0;
  Vector2 position{0.f};  // window pixels, origin bottom-left
  Vector2 deltaPosition{0.f};
  enum class Phase : std::uint8_t { Began, Moved, Stationary, Ended, Canceled } phase = Phase::Began;
};

class Input {
 public:
  // Reading (what the game does)
  static float GetAxis(std::string_view name);     // smoothed towards the raw value
  static float GetAxisRaw(std::string_view name);  // sum of the sources, clamped to -1..1
  static bool GetButton(std::string_view name);
  static bool GetButtonDown(std::string_view name);
  static bool GetButtonUp(std::string_view name);
  static bool GetKey(Key key);
  static bool GetKeyDown(Key key);
  static bool GetKeyUp(Key key);
  static bool AnyKey();
  static bool GetMouseButton(int button);
  static bool GetMouseButtonDown(int button);
  static bool GetMouseButtonUp(int button);
  static Vector2 MousePosition();  // window pixels, origin bottom-left
  static Vector2 MouseDelta();     // pixels moved since the last frame
  static Vector2 MouseScrollDelta();
  static int TouchCount();
  static Touch GetTouch(int index);
  static Vector3 Acceleration();  // tilt; on desktop the keys or mouse stand in for it

  // Feeding (what sources do). Values persist until the source changes them.
  static void SetAxis(std::string_view name, InputSource source, float value);
  static void SetButton(std::string_view name, InputSource source, bool held);
  static void SetKey(Key key, InputSource source, bool held);
  static void SetMouseButton(int button, bool held);
  static void SetMousePosition(const Vector2& pixels);
  static void AddMouseScroll(const Vector2& delta);
  static void SetTouches(const Touch* touches, int count);
  static void SetAcceleration(const Vector3& a);
  // Releases everything one source holds (a controller unplugged, the automated player done).
  static void ClearSource(InputSource source);
  // The UI marks the pointer as taken when it lands on an interactable element, so that camera
  // look and similar pointer reading in the game leave it alone.
  static bool PointerTakenByUI();
  static void SetPointerTakenByUI(bool taken);
  // The device the player pressed or pushed last: Keyboard, Mouse, Gamepad or Touch (the
  // on-screen controls count as Touch, clicked or touched). Touch until another is used.
  static InputSource DeviceInUse();
  // Smoothing of one axis, in units per second.
  static void ConfigureAxis(std::string_view name, float sensitivity, float gravity, bool snap);
};

}  // namespace px
