// The browser back end: the page's canvas with a WebGL 2 context, the browser's animation frame
// as the frame loop, touch, mouse, keyboard and gamepads fed into the input layer, the device
// pixel ratio and rotations as window sizes, the tab's visibility as pause, and a lost WebGL
// context rebuilt. The page (index.html) loads the files and mounts the saved data first.
#include <emscripten/emscripten.h>
#include <emscripten/html5.h>
#include <GLES3/gl3.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>

#include "px/application.h"
#include "px/controls.h"
#include "px/engine/backend.h"
#include "px/engine/engine.h"
#include "px/engine/ui_draw.h"
#include "px/input.h"
#include "px/log.h"
#include "px/render/device_input.h"
#include "px/render/frame.h"
#include "px/render/gl_renderer.h"
#include "web_page.h"

namespace px::engine {
namespace {

using render::FrameBuilder;
using render::GlRenderer;

constexpr const char* kCanvas = "#canvas";

// The game's key for a DOM KeyboardEvent.code ("KeyW", "ArrowUp", "ShiftLeft"...).
Key KeyForCode(std::string_view code) {
  if (code.size() == 4 && code.substr(0, 3) == "Key" && code[3] >= 'A' && code[3] <= 'Z') return Key(int(Key::A) + code[3] - 'A');
  if (code.size() == 6 && code.substr(0, 5) == "Digit" && code[5] >= '1' && code[5] <= '9')
    return Key(int(Key::Alpha1) + code[5] - '1');
  if (code.size() >= 2 && code[0] == 'F' && code.size() <= 3) {
    const int n = std::atoi(std::string(code.substr(1)).c_str());
    if (n >= 1 && n <= 12) return Key(int(Key::F1) + n - 1);
  }
  struct Named {
    std::string_view code;
    Key key;
  };
  static constexpr Named kNamed[] = {
      {"Space", Key::Space},          {"Enter", Key::Return},           {"NumpadEnter", Key::Return},
      {"Escape", Key::Escape},        {"Tab", Key::Tab},                {"Backspace", Key::Backspace},
      {"ShiftLeft", Key::LeftShift},  {"ShiftRight", Key::RightShift},  {"ControlLeft", Key::LeftControl},
      {"ControlRight", Key::RightControl}, {"AltLeft", Key::LeftAlt},  {"AltRight", Key::RightAlt},
      {"ArrowUp", Key::UpArrow},      {"ArrowDown", Key::DownArrow},    {"ArrowLeft", Key::LeftArrow},
      {"ArrowRight", Key::RightArrow}, {"Digit0", Key::Alpha0},
  };
  for (const Named& n : kNamed)
    if (n.code == code) return n.key;
  return Key::None;
}

// A browser pad's family by the id it reports (vendor numbers or names), for its button names.
PadType PadTypeOfId(std::string_view id) {
  auto has = [&](std::string_view s) { return id.find(s) != std::string_view::npos; };
  if (has("045e") || has("Xbox") || has("XInput")) return PadType::Xbox;
  if (has("054c") || has("PlayStation") || has("DualShock") || has("DualSense")) return PadType::PlayStation;
  if (has("057e") || has("Nintendo") || has("Pro Controller") || has("Joy-Con")) return PadType::Nintendo;
  return PadType::Generic;
}

float Deadzone(double raw) {
  constexpr float kDead = 0.2f;
  const float v = std::clamp(float(raw), -1.f, 1.f);
  const float a = std::abs(v);
  if (a < kDead) return 0.f;
  return std::copysign((a - kDead) / (1.f - kDead), v);
}

// A pad in the browser's standard layout, each input 0..1 by where it sits on the pad.
render::PadState ReadPad(const EmscriptenGamepadEvent& g) {
  render::PadState s;
  // The standard mapping's button order.
  constexpr PadInput kButtons[] = {PadInput::South,          PadInput::East,          PadInput::West,
                                   PadInput::North,          PadInput::LeftShoulder,  PadInput::RightShoulder,
                                   PadInput::LeftTrigger,    PadInput::RightTrigger,  PadInput::Back,
                                   PadInput::Start,          PadInput::LeftStickPress, PadInput::RightStickPress,
                                   PadInput::DpadUp,         PadInput::DpadDown,      PadInput::DpadLeft,
                                   PadInput::DpadRight};
  for (int b = 0; b < int(std::size(kButtons)) && b < g.numButtons; ++b) s[kButtons[b]] = float(g.analogButton[b]);
  auto axis = [&](int a) { return a < g.numAxes ? g.axis[a] : 0.0; };
  // The browser's sticks point down for +y; ours point up.
  const float x = Deadzone(axis(0)), y = -Deadzone(axis(1));
  s[PadInput::LeftStickRight] = std::max(0.f, x);
  s[PadInput::LeftStickLeft] = std::max(0.f, -x);
  s[PadInput::LeftStickUp] = std::max(0.f, y);
  s[PadInput::LeftStickDown] = std::max(0.f, -y);
  s.rightStick = Vector2(Deadzone(axis(2)), -Deadzone(axis(3)));
  return s;
}

class WebBackend;
WebBackend* g_backend = nullptr;  // the page's calls below reach the running back end

// The frame loop's drawing step.
class RenderSystem final : public System {
 public:
  explicit RenderSystem(WebBackend* backend) : backend_(backend) {}
  void OnRender() override;
  void Detach() { backend_ = nullptr; }

 private:
  WebBackend* backend_;
};

class WebBackend final : public Backend {
 public:
  WebBackend(Engine& engine, float frameSeconds) : engine_(engine), frameSeconds_(frameSeconds) {}
  ~WebBackend() override { Shutdown(); }

  bool Open(std::string* error);
  bool PumpEvents() override;
  float FrameDelta() override;
  void EndFrame() override;
  void Close() override { Shutdown(); }
  int Run(std::function<bool()> frame, std::function<int()> finish) override;
  void Draw();
  void Cover(bool covered);

 private:
  static void Step(void* self);
  bool MakeContext(std::string* error);
  bool StartRenderer(std::string* error);
  void UpdateSize();
  void Hide(bool hidden);
  void FeedGamepads();
  void ReleaseAll();
  void Shutdown();

  static EM_BOOL OnKey(int type, const EmscriptenKeyboardEvent* e, void* self);
  static EM_BOOL OnMouse(int type, const EmscriptenMouseEvent* e, void* self);
  static EM_BOOL OnWheel(int type, const EmscriptenWheelEvent* e, void* self);
  static EM_BOOL OnTouch(int type, const EmscriptenTouchEvent* e, void* self);
  static EM_BOOL OnVisibility(int type, const EmscriptenVisibilityChangeEvent* e, void* self);
  static EM_BOOL OnBlur(int type, const EmscriptenFocusEvent* e, void* self);
  static EM_BOOL OnContextLost(int type, const void* reserved, void* self);
  static EM_BOOL OnContextRestored(int type, const void* reserved, void* self);

  Engine& engine_;
  EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context_ = 0;
  bool contextLost_ = false;
  RenderSystem* system_ = nullptr;
  std::unique_ptr<GlRenderer> gl_;
  FrameBuilder builder_;
  render::Viewport viewport_;
  double cssWidth_ = 0.0, cssHeight_ = 0.0, pixelRatio_ = 0.0;
  render::TouchTracker touches_;
  std::array<bool, std::size_t(Key::Count)> keys_{};
  Vector2 mouseMotion_{0.f};
  int mouseButtons_ = 0;
  struct Pad {
    bool connected = false;
    render::PadTrack track;
  };
  std::array<Pad, 4> pads_;
  bool hidden_ = false;   // the tab is not shown
  bool covered_ = false;  // the page covers the game (a phone held upright)
  bool drewFrame_ = false;
  const float frameSeconds_;  // a tester's fixed frame of game time (0: the real time between frames)
  double lastTick_ = 0.0;
  std::function<bool()> frame_;
  std::function<int()> finish_;
};

void RenderSystem::OnRender() {
  if (backend_) backend_->Draw();
}

bool WebBackend::MakeContext(std::string* error) {
  EmscriptenWebGLContextAttributes attrs;
  emscripten_webgl_init_context_attributes(&attrs);
  attrs.majorVersion = 2;
  attrs.minorVersion = 0;
  attrs.alpha = EM_FALSE;
  attrs.depth = EM_TRUE;
  attrs.antialias = EM_FALSE;  // the renderer multisamples the scene itself, under the UI
  attrs.powerPreference = EM_WEBGL_POWER_PREFERENCE_HIGH_PERFORMANCE;
  context_ = emscripten_webgl_create_context(kCanvas, &attrs);
  if (context_ <= 0) {
    if (error) *error = "this browser has no WebGL 2";
    return false;
  }
  return StartRenderer(error);
}

bool WebBackend::StartRenderer(std::string* error) {
  emscripten_webgl_make_context_current(context_);
  while (glGetError() != GL_NO_ERROR) {
  }  // what the lost context left (CONTEXT_LOST_WEBGL) is not the new renderer's
  gl_ = std::make_unique<GlRenderer>();
  std::string glError;
  const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  if (!gl_->Init(&glError, render::SceneSamplesFor(renderer ? renderer : ""))) {
    gl_.reset();
    if (error) *error = "the WebGL 2 renderer cannot start: " + glError;
    return false;
  }
  return true;
}

bool WebBackend::Open(std::string* error) {
  if (!MakeContext(error)) return false;
  g_backend = this;
  Log::Info("canvas, WebGL {} ({})", reinterpret_cast<const char*>(glGetString(GL_VERSION)),
            reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
  emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, OnKey);
  emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, OnKey);
  emscripten_set_mousedown_callback(kCanvas, this, EM_TRUE, OnMouse);
  emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, OnMouse);
  emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, OnMouse);
  emscripten_set_wheel_callback(kCanvas, this, EM_TRUE, OnWheel);
  emscripten_set_touchstart_callback(kCanvas, this, EM_TRUE, OnTouch);
  emscripten_set_touchmove_callback(kCanvas, this, EM_TRUE, OnTouch);
  emscripten_set_touchend_callback(kCanvas, this, EM_TRUE, OnTouch);
  emscripten_set_touchcancel_callback(kCanvas, this, EM_TRUE, OnTouch);
  emscripten_set_visibilitychange_callback(this, EM_TRUE, OnVisibility);
  emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, OnBlur);
  emscripten_set_webglcontextlost_callback(kCanvas, this, EM_TRUE, OnContextLost);
  emscripten_set_webglcontextrestored_callback(kCanvas, this, EM_TRUE, OnContextRestored);
  system_ = engine_.AddSystem(std::make_unique<RenderSystem>(this));
  // Links open in a new tab, without handing it this page.
  engine_.SetLinkOpener([](const std::string& url) { return web::OpenLink(url); });
  UpdateSize();
  web::StartKeepingSavedData();
  lastTick_ = emscripten_get_now();
  return true;
}

void WebBackend::Shutdown() {
  if (g_backend == this) g_backend = nullptr;
  engine_.SetLinkOpener({});
  if (system_) {
    system_->Detach();
    system_ = nullptr;
  }
  emscripten_html5_remove_all_event_listeners();
  gl_.reset();
  if (context_ > 0) emscripten_webgl_destroy_context(context_);
  context_ = 0;
}

// The canvas fills the page: its CSS size is the game's screen, its backing store the CSS size
// times the device pixel ratio (sharp on a phone), at most twice: a phone of three device pixels
// a CSS pixel would draw 2.25 times the pixels for a sharpness hardly seen at arm's length, at
// half the frame rate. A rotation or a zoom arrives as a new size.
void WebBackend::UpdateSize() {
  double w = 0.0, h = 0.0;
  emscripten_get_element_css_size(kCanvas, &w, &h);
  constexpr double kMostPixelsPerCssPixel = 2.0;
  const double ratio = std::clamp(emscripten_get_device_pixel_ratio(), 0.5, kMostPixelsPerCssPixel);
  if (w == cssWidth_ && h == cssHeight_ && ratio == pixelRatio_) return;
  cssWidth_ = w, cssHeight_ = h, pixelRatio_ = ratio;
  const int cw = std::max(1, int(std::lround(w))), ch = std::max(1, int(std::lround(h)));
  const int dw = std::max(1, int(std::lround(w * ratio))), dh = std::max(1, int(std::lround(h * ratio)));
  emscripten_set_canvas_element_size(kCanvas, dw, dh);
  viewport_ = {cw, ch, dw, dh};
  engine_.app.screenWidth = cw;
  engine_.app.screenHeight = ch;
  if (auto* ui = engine_.GetSystem<UiDrawSource>()) ui->SetScreenSize(cw, ch);
  Log::Info("screen {}x{} (device pixels {}x{})", cw, ch, dw, dh);
}

void WebBackend::ReleaseAll() {
  keys_.fill(false);
  render::FeedKeys(keys_);
  mouseButtons_ = 0;
  for (int b = 0; b < 3; ++b) Input::SetMouseButton(b, false);
  Input::ClearSource(InputSource::Keyboard);
  Input::ClearSource(InputSource::Mouse);
}

// A hidden tab (another tab, the phone's home screen, a locked screen) pauses the game and its
// sound; the page sees no frames meanwhile anyway.
void WebBackend::Hide(bool hidden) {
  if (hidden == hidden_) return;
  hidden_ = hidden;
  if (hidden) ReleaseAll();
  engine_.SetPaused(hidden_ || covered_);
  if (hidden) web::KeepSavedData();  // the page may never come back
}

// While the page asks the player to turn the phone, the game waits as if paused.
void WebBackend::Cover(bool covered) {
  if (covered == covered_) return;
  covered_ = covered;
  if (covered) ReleaseAll();
  engine_.SetPaused(hidden_ || covered_);
}

EM_BOOL WebBackend::OnVisibility(int, const EmscriptenVisibilityChangeEvent* e, void* self) {
  static_cast<WebBackend*>(self)->Hide(e->hidden != 0);
  return EM_FALSE;
}

EM_BOOL WebBackend::OnBlur(int, const EmscriptenFocusEvent*, void* self) {
  // Keys held while the page lost focus would otherwise stay held.
  static_cast<WebBackend*>(self)->ReleaseAll();
  return EM_FALSE;
}

EM_BOOL WebBackend::OnKey(int type, const EmscriptenKeyboardEvent* e, void* self) {
  auto* b = static_cast<WebBackend*>(self);
  const Key key = KeyForCode(e->code);
  if (key == Key::None) return EM_FALSE;  // the browser's own keys (zoom, reload) stay the browser's
  if (type == EMSCRIPTEN_EVENT_KEYDOWN) {
    if (e->repeat) return EM_TRUE;
    // A key pressed for a rebinding goes to the rebinding only.
    if (Controls::Capturing()) {
      Controls::OfferPress(ControlDevice::Keyboard, int(key));
      return EM_TRUE;
    }
    if (key == Key::F11) web::ToggleFullscreen();
  }
  b->keys_[std::size_t(key)] = type == EMSCRIPTEN_EVENT_KEYDOWN;
  // Fed at once, so that a press and release between two frames still reaches the game.
  render::FeedKeys(b->keys_);
  // F5 and F12 stay the browser's; the rest would scroll the page or leave it.
  return key == Key::F5 || key == Key::F12 ? EM_FALSE : EM_TRUE;
}

EM_BOOL WebBackend::OnMouse(int type, const EmscriptenMouseEvent* e, void* self) {
  auto* b = static_cast<WebBackend*>(self);
  // The canvas fills the page from its top left, so page coordinates are the canvas's.
  const Vector2 pos{float(e->clientX), float(b->viewport_.windowHeight - e->clientY)};
  if (type == EMSCRIPTEN_EVENT_MOUSEMOVE) {
    Input::SetMousePosition(pos);
    b->mouseMotion_ += Vector2(float(e->movementX), float(-e->movementY));
    return EM_FALSE;
  }
  const int button = e->button == 0 ? 0 : e->button == 2 ? 1 : e->button == 1 ? 2 : -1;
  if (button < 0) return EM_FALSE;
  const bool down = type == EMSCRIPTEN_EVENT_MOUSEDOWN;
  if (down) b->mouseButtons_ |= 1 << button;
  else b->mouseButtons_ &= ~(1 << button);
  Input::SetMousePosition(pos);
  Input::SetMouseButton(button, down);
  return down ? EM_TRUE : EM_FALSE;
}

EM_BOOL WebBackend::OnWheel(int, const EmscriptenWheelEvent* e, void*) {
  // Lines or pages of the browser's wheel as the desktop's notches, up positive.
  const double unit = e->deltaMode == DOM_DELTA_PIXEL ? 100.0 : e->deltaMode == DOM_DELTA_LINE ? 3.0 : 1.0;
  Input::AddMouseScroll({float(e->deltaX / unit), float(-e->deltaY / unit)});
  return EM_TRUE;
}

EM_BOOL WebBackend::OnTouch(int type, const EmscriptenTouchEvent* e, void* self) {
  auto* b = static_cast<WebBackend*>(self);
  for (int i = 0; i < e->numTouches; ++i) {
    const EmscriptenTouchPoint& t = e->touches[i];
    if (!t.isChanged) continue;
    const Vector2 pos{float(t.targetX), float(b->viewport_.windowHeight - t.targetY)};
    switch (type) {
      case EMSCRIPTEN_EVENT_TOUCHSTART: b->touches_.Down(t.identifier, pos); break;
      case EMSCRIPTEN_EVENT_TOUCHMOVE: b->touches_.Move(t.identifier, pos); break;
      case EMSCRIPTEN_EVENT_TOUCHEND: b->touches_.Up(t.identifier, pos); break;
      default: b->touches_.Up(t.identifier, pos, true); break;
    }
  }
  // The page's own gestures (scroll, zoom, a mouse copy of the touch) never run over the game.
  return EM_TRUE;
}

EM_BOOL WebBackend::OnContextLost(int, const void*, void* self) {
  auto* b = static_cast<WebBackend*>(self);
  Log::Warn("the browser dropped the WebGL context; the picture comes back when it returns it");
  b->contextLost_ = true;
  // Every GL object went with it; the browser ignores the renderer's deletes now.
  b->gl_.reset();
  return EM_TRUE;  // asks for it back
}

EM_BOOL WebBackend::OnContextRestored(int, const void*, void* self) {
  auto* b = static_cast<WebBackend*>(self);
  // The same context comes back empty: the renderer starts over on it, and uploads meshes and
  // textures again as they are drawn.
  std::string error;
  if (!b->StartRenderer(&error)) {
    Log::Error("the WebGL context could not be rebuilt: {}", error);
    return EM_TRUE;
  }
  b->contextLost_ = false;
  Log::Notice("the WebGL context is back; drawing again");
  return EM_TRUE;
}

bool WebBackend::PumpEvents() {
  // The browser delivered this frame's events before the animation frame; they are in the
  // input layer already, apart from touches and pads, which go in once a frame.
  touches_.Feed();
  UpdateSize();
  FeedGamepads();
  render::FeedMouseLook(mouseMotion_, mouseButtons_ != 0 && !Input::PointerTakenByUI());
  mouseMotion_ = Vector2(0.f);
  return true;
}

void WebBackend::FeedGamepads() {
  render::PadState all;
  const bool sampled = emscripten_sample_gamepad_data() == EMSCRIPTEN_RESULT_SUCCESS;
  const int count = sampled ? std::min(int(pads_.size()), emscripten_get_num_gamepads()) : 0;
  for (int i = 0; i < int(pads_.size()); ++i) {
    Pad& pad = pads_[std::size_t(i)];
    EmscriptenGamepadEvent g{};
    const bool here = i < count && emscripten_get_gamepad_status(i, &g) == EMSCRIPTEN_RESULT_SUCCESS && g.connected;
    if (!here) {
      if (pad.connected) {
        pad = Pad{};
        Log::Notice("game controller disconnected");
        Input::ClearSource(InputSource::Gamepad);
      }
      continue;
    }
    const render::PadState now = ReadPad(g);
    if (!pad.connected) {
      pad.connected = true;
      pad.track.last = now;  // held while it was plugged in: not a press
      Controls::SetPadType(PadTypeOfId(g.id));
      Log::Notice("game controller connected: {}", g.id);
    }
    render::MergePad(pad.track, now, PadTypeOfId(g.id), all);
  }
  render::FeedGamepad(all);
}

float WebBackend::FrameDelta() {
  const double now = emscripten_get_now();
  const double dt = (now - lastTick_) / 1000.0;
  lastTick_ = now;
  // Fixed frames make game time a count of frames, so the page may stop the loop between looks.
  if (frameSeconds_ > 0.f) return frameSeconds_;
  if (!drewFrame_ && dt > 0.25) return 1.f / 60.f;
  return float(std::max(0.0, dt));
}

void WebBackend::Draw() {
  if (!gl_ || contextLost_) return;
  const render::FramePlan& plan = builder_.Build(GlRenderer::kShadowMapSize);
  const UiDrawList* list = nullptr;
  if (auto* ui = engine_.GetSystem<UiDrawSource>()) list = &ui->BuildDrawList();
  gl_->Render(plan, list, viewport_);
  if (!drewFrame_) web::FirstFrameDrawn();
  drewFrame_ = true;
}

void WebBackend::EndFrame() {
  if (!drewFrame_) Draw();
  touches_.BeginFrame();  // the next frame's events land on touches that ended going, the rest held
}

void WebBackend::Step(void* self) {
  auto* b = static_cast<WebBackend*>(self);
  if (b->frame_()) return;
  emscripten_cancel_main_loop();
  const int status = b->finish_();
  web::KeepSavedData();  // the last saves, made on the way out
  web::GameEnded(status);
  emscripten_force_exit(status);
}

// The browser calls each animation frame; the page must never be held up, so there is no loop
// here and main() returns to the browser at once, its locals kept.
int WebBackend::Run(std::function<bool()> frame, std::function<int()> finish) {
  frame_ = std::move(frame);
  finish_ = std::move(finish);
  emscripten_set_main_loop_arg(Step, this, 0, EM_TRUE);
  return 0;  // not reached: the call above leaves main for the browser
}

}  // namespace

// The page covers the game (1) or shows it again (0).
extern "C" EMSCRIPTEN_KEEPALIVE void paddock_cover(int covered) {
  if (g_backend) g_backend->Cover(covered != 0);
}

std::unique_ptr<Backend> CreateWebBackend(Engine& engine, float frameSeconds, std::string* error) {
  auto backend = std::make_unique<WebBackend>(engine, frameSeconds);
  if (!backend->Open(error)) return nullptr;
  return backend;
}

}  // namespace px::engine
