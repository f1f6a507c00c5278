// The desktop back end: an SDL2 window with an OpenGL 3.3 core context, device input (keyboard,
// mouse, touch, game controllers) fed into the input layer, the renderer as a frame-loop system,
// the 60 fps pace and the screenshot.
#include <SDL.h>
#include <epoxy/gl.h>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "px/application.h"
#include "px/controls.h"
#include "px/engine/backend.h"
#include "px/engine/engine.h"
#include "px/engine/frame_pacer.h"
#include "px/engine/ui_draw.h"
#include "px/input.h"
#include "px/log.h"
#include "px/prefs.h"
#include "px/render/device_input.h"
#include "px/render/frame.h"
#include "px/render/gl_renderer.h"

namespace px::engine {
namespace {

using render::FrameBuilder;
using render::GlRenderer;

// Whether the desktop's link opener can be found on PATH.
[[maybe_unused]] bool OpenerOnPath() {
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "";
  for (std::size_t at = 0; at <= dirs.size();) {
    const std::size_t end = std::min(dirs.find(':', at), dirs.size());
    const std::string dir = dirs.substr(at, end - at);
    if (!dir.empty() && ::access((dir + "/xdg-open").c_str(), X_OK) == 0) return true;
    at = end + 1;
  }
  return false;
}

float Deadzone(Sint16 raw) {
  constexpr float kDead = 0.2f;
  const float v = std::max(-1.f, float(raw) / 32767.f);
  const float a = std::abs(v);
  if (a < kDead) return 0.f;
  return std::copysign((a - kDead) / (1.f - kDead), v);
}

// The pad family by SDL's controller type, for the names of its buttons.
PadType PadTypeOf(SDL_GameController* pad) {
  switch (SDL_GameControllerGetType(pad)) {
    case SDL_CONTROLLER_TYPE_XBOX360:
    case SDL_CONTROLLER_TYPE_XBOXONE:
      return PadType::Xbox;
    case SDL_CONTROLLER_TYPE_PS3:
    case SDL_CONTROLLER_TYPE_PS4:
    case SDL_CONTROLLER_TYPE_PS5:
      return PadType::PlayStation;
    case SDL_CONTROLLER_TYPE_NINTENDO_SWITCH_PRO:
    case SDL_CONTROLLER_TYPE_NINTENDO_SWITCH_JOYCON_LEFT:
    case SDL_CONTROLLER_TYPE_NINTENDO_SWITCH_JOYCON_RIGHT:
    case SDL_CONTROLLER_TYPE_NINTENDO_SWITCH_JOYCON_PAIR:
      return PadType::Nintendo;
    default:
      return PadType::Generic;
  }
}

// One controller's inputs, each 0..1, by where they sit on the pad.
render::PadState ReadPad(SDL_GameController* pad) {
  render::PadState s;
  auto button = [&](PadInput in, SDL_GameControllerButton b) { s[in] = SDL_GameControllerGetButton(pad, b) != 0 ? 1.f : 0.f; };
  auto axis = [&](SDL_GameControllerAxis a) { return SDL_GameControllerGetAxis(pad, a); };
  button(PadInput::South, SDL_CONTROLLER_BUTTON_A);
  button(PadInput::East, SDL_CONTROLLER_BUTTON_B);
  button(PadInput::West, SDL_CONTROLLER_BUTTON_X);
  button(PadInput::North, SDL_CONTROLLER_BUTTON_Y);
  button(PadInput::Back, SDL_CONTROLLER_BUTTON_BACK);
  button(PadInput::Start, SDL_CONTROLLER_BUTTON_START);
  button(PadInput::LeftStickPress, SDL_CONTROLLER_BUTTON_LEFTSTICK);
  button(PadInput::RightStickPress, SDL_CONTROLLER_BUTTON_RIGHTSTICK);
  button(PadInput::LeftShoulder, SDL_CONTROLLER_BUTTON_LEFTSHOULDER);
  button(PadInput::RightShoulder, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER);
  button(PadInput::DpadUp, SDL_CONTROLLER_BUTTON_DPAD_UP);
  button(PadInput::DpadDown, SDL_CONTROLLER_BUTTON_DPAD_DOWN);
  button(PadInput::DpadLeft, SDL_CONTROLLER_BUTTON_DPAD_LEFT);
  button(PadInput::DpadRight, SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
  s[PadInput::LeftTrigger] = std::max(0.f, float(axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT)) / 32767.f);
  s[PadInput::RightTrigger] = std::max(0.f, float(axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT)) / 32767.f);
  // SDL's sticks point down for +y; ours point up.
  const float x = Deadzone(axis(SDL_CONTROLLER_AXIS_LEFTX)), y = -Deadzone(axis(SDL_CONTROLLER_AXIS_LEFTY));
  s[PadInput::LeftStickRight] = std::max(0.f, x);
  s[PadInput::LeftStickLeft] = std::max(0.f, -x);
  s[PadInput::LeftStickUp] = std::max(0.f, y);
  s[PadInput::LeftStickDown] = std::max(0.f, -y);
  s.rightStick = Vector2(Deadzone(axis(SDL_CONTROLLER_AXIS_RIGHTX)), -Deadzone(axis(SDL_CONTROLLER_AXIS_RIGHTY)));
  return s;
}

class DesktopBackend;

// The frame loop's drawing step: prepares the frame and replays it into the window.
class RenderSystem final : public System {
 public:
  explicit RenderSystem(DesktopBackend* backend) : backend_(backend) {}
  void OnRender() override;
  void Detach() { backend_ = nullptr; }

 private:
  DesktopBackend* backend_;
};

class DesktopBackend final : public Backend {
 public:
  DesktopBackend(Engine& engine, DesktopOptions options) : engine_(engine), options_(std::move(options)) {}
  ~DesktopBackend() override { Shutdown(); }

  bool Open(std::string* error);
  bool PumpEvents() override;
  float FrameDelta() override;
  void EndFrame() override;
  void Close() override;
  DrawStats LastFrameDrawStats() const override {
    if (!gl_) return {};
    return {gl_->LastFrameStats().drawCalls, gl_->LastFrameStats().stateChanges};
  }
  void Draw();

 private:
  void Shutdown();
  void UpdateSize();
  void ToggleFullscreen();
  void RestorePlacement(int& x, int& y, int& width, int& height, bool& fullscreen) const;
  void KeepPlacement();
  void FeedKeyboard();
  void FeedGamepads();
  void OpenController(int deviceIndex);
  void ApplyScreenSleep();

  Engine& engine_;
  DesktopOptions options_;
  SDL_Window* window_ = nullptr;
  SDL_GLContext context_ = nullptr;
  bool videoUp_ = false;
  RenderSystem* system_ = nullptr;
  std::unique_ptr<GlRenderer> gl_;
  FrameBuilder builder_;
  render::Viewport viewport_;
  struct Pad {
    SDL_GameController* controller = nullptr;
    render::PadTrack track;
  };
  std::map<SDL_JoystickID, Pad> pads_;
  render::TouchTracker touches_;
  Vector2 mouseMotion_{0.f};
  // Keys as the events left them, fed after each key event so that a press and release between
  // two frames still reaches the input layer.
  std::array<std::uint8_t, SDL_NUM_SCANCODES> keys_{};
  bool closed_ = false;
  bool drewFrame_ = false;
  std::vector<std::uint8_t> lastFrame_;
  int lastFrameWidth_ = 0, lastFrameHeight_ = 0;
  Uint64 lastTick_ = 0;
  FramePacer pacer_;
  bool screenSaverHeld_ = false;
  // The last windowed size and place: what fullscreen goes back to, and what the next run opens.
  int windowedX_ = 0, windowedY_ = 0, windowedW_ = 0, windowedH_ = 0;
  bool hasPosition_ = false;
};

constexpr const char* kWindowX = "WindowX";
constexpr const char* kWindowY = "WindowY";
constexpr const char* kWindowWidth = "WindowWidth";
constexpr const char* kWindowHeight = "WindowHeight";
constexpr const char* kWindowFullscreen = "WindowFullscreen";

void RenderSystem::OnRender() {
  if (backend_) backend_->Draw();
}

bool DesktopBackend::Open(std::string* error) {
  auto fail = [&](const std::string& what) {
    if (error) *error = what;
    Shutdown();
    return false;
  };
  // We feed touches ourselves; SDL's mouse copies of them would press the UI twice.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
    return fail(std::string("no display: cannot open a window (") + SDL_GetError() + ")");
  videoUp_ = true;
  // SDL falls back to drawing off screen when there is no display; a player would see nothing,
  // so that counts as no display unless it was asked for by name.
  const char* driver = SDL_GetCurrentVideoDriver();
  const char* asked = SDL_getenv("SDL_VIDEODRIVER");
  if (driver && std::string(driver) == "offscreen" && !(asked && std::string(asked) == "offscreen"))
    return fail("no display: cannot open a window (DISPLAY and WAYLAND_DISPLAY are not set)");
  // Buttons by where they sit (South is A on one pad, B on another); their names follow the pad.
  SDL_SetHint(SDL_HINT_GAMECONTROLLER_USE_BUTTON_LABELS, "0");
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
    Log::Info("game controllers are not available: {}", SDL_GetError());

  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  int x = SDL_WINDOWPOS_CENTERED, y = SDL_WINDOWPOS_CENTERED, width = options_.width, height = options_.height;
  bool fullscreen = options_.fullscreen;
  if (options_.rememberPlacement) RestorePlacement(x, y, width, height, fullscreen);
  windowedW_ = width;
  windowedH_ = height;
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  // No multisampling in the window itself: the renderer draws the scene multisampled into a
  // target of its own and the UI on the resolved picture.
  SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);
  SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, 0);
  window_ = SDL_CreateWindow("Paddock Express", x, y, std::max(1, width), std::max(1, height), flags);
  if (window_) {
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) {
      SDL_DestroyWindow(window_);
      window_ = nullptr;
    }
  }
  if (!window_) return fail(std::string("OpenGL 3.3 is not available: ") + SDL_GetError());
  if (SDL_GL_MakeCurrent(window_, context_) != 0)
    return fail(std::string("OpenGL 3.3 is not available: ") + SDL_GetError());
  const int version = epoxy_gl_version();
  if (version < 33 || epoxy_is_desktop_gl() == 0)
    return fail("OpenGL 3.3 is not available: the driver offers version " + std::to_string(version / 10) + "." +
                std::to_string(version % 10));
  // Vsync where the driver has it; EndFrame's limiter keeps the pace where it has not.
  if (SDL_GL_SetSwapInterval(1) != 0) Log::Info("no vsync ({}); pacing frames by the clock", SDL_GetError());

  gl_ = std::make_unique<GlRenderer>();
  std::string glError;
  // Smooth edges suit the low-poly look; drivers without multisampling get plain edges.
  const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  const int samples = options_.sceneSamples > 0 ? options_.sceneSamples : render::SceneSamplesFor(renderer ? renderer : "");
  if (!gl_->Init(&glError, samples)) return fail("the OpenGL renderer cannot start: " + glError);
  if (!fullscreen) {
    SDL_GetWindowPosition(window_, &windowedX_, &windowedY_);
    hasPosition_ = true;
  }
  Log::Info("window {}x{} ({}), OpenGL {} ({}), {} sample(s) a pixel", width, height, SDL_GetCurrentVideoDriver(),
            reinterpret_cast<const char*>(glGetString(GL_VERSION)), renderer ? renderer : "", gl_->SceneSamples());

  system_ = engine_.AddSystem(std::make_unique<RenderSystem>(this));
  // Web links open in the desktop's browser through SDL: the address is never seen by a shell.
  engine_.SetLinkOpener([](const std::string& url) {
#if defined(__linux__)
    // The desktop's opener is started without waiting for it, so a missing one would pass for
    // success: look for it first.
    if (!OpenerOnPath()) {
      Log::Error("the browser could not be started for {}: no xdg-open on this system", url);
      return false;
    }
#endif
    if (SDL_OpenURL(url.c_str()) == 0) return true;
    Log::Error("the browser could not be started for {}: {}", url, SDL_GetError());
    return false;
  });
  UpdateSize();
  lastTick_ = SDL_GetPerformanceCounter();
  return true;
}

void DesktopBackend::Shutdown() {
  engine_.SetLinkOpener({});
  if (screenSaverHeld_) {
    SDL_EnableScreenSaver();
    screenSaverHeld_ = false;
  }
  if (system_) {
    system_->Detach();
    system_ = nullptr;
  }
  for (auto& [_, pad] : pads_) SDL_GameControllerClose(pad.controller);
  pads_.clear();
  if (context_) {
    gl_.reset();  // GL objects go while their context still exists
    SDL_GL_DeleteContext(context_);
    context_ = nullptr;
  }
  if (window_) {
    SDL_DestroyWindow(window_);
    window_ = nullptr;
  }
  if (videoUp_) {
    // Only what we started: the sound device (if any) keeps its own subsystem.
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    videoUp_ = false;
  }
}

void DesktopBackend::UpdateSize() {
  int w = 0, h = 0, dw = 0, dh = 0;
  SDL_GetWindowSize(window_, &w, &h);
  SDL_GL_GetDrawableSize(window_, &dw, &dh);
  viewport_ = {std::max(1, w), std::max(1, h), std::max(1, dw), std::max(1, dh)};
  engine_.app.screenWidth = viewport_.windowWidth;
  engine_.app.screenHeight = viewport_.windowHeight;
  if (auto* ui = engine_.GetSystem<UiDrawSource>()) ui->SetScreenSize(viewport_.windowWidth, viewport_.windowHeight);
}

void DesktopBackend::ToggleFullscreen() {
  KeepPlacement();  // the windowed size and place, before fullscreen covers them
  const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  UpdateSize();
  KeepPlacement();
}

// The stored window, where it still makes sense: a sane size, and a place on a display that is
// still there (a monitor unplugged since would leave the window out of sight).
void DesktopBackend::RestorePlacement(int& x, int& y, int& width, int& height, bool& fullscreen) const {
  const int w = PlayerPrefs::GetInt(kWindowWidth), h = PlayerPrefs::GetInt(kWindowHeight);
  const bool sane = w >= 320 && h >= 240 && w <= 16384 && h <= 16384;
  if (!options_.sizeAsked && sane) {
    width = w;
    height = h;
  }
  if (PlayerPrefs::HasKey(kWindowX) && PlayerPrefs::HasKey(kWindowY)) {
    // A damaged file may hold any number: clamped far beyond every display before any sum, so
    // the test below refuses it instead of overflowing.
    constexpr int kFar = 1 << 20;
    const int sx = std::clamp(PlayerPrefs::GetInt(kWindowX), -kFar, kFar);
    const int sy = std::clamp(PlayerPrefs::GetInt(kWindowY), -kFar, kFar);
    // The title bar's corner must be on some display.
    const SDL_Point corner{sx + 40, sy + 10};
    for (int d = 0; d < SDL_GetNumVideoDisplays(); ++d) {
      SDL_Rect bounds;
      if (SDL_GetDisplayBounds(d, &bounds) == 0 && SDL_PointInRect(&corner, &bounds)) {
        x = sx;
        y = sy;
        break;
      }
    }
  }
  if (!options_.fullscreen) fullscreen = PlayerPrefs::GetInt(kWindowFullscreen) == 1;
}

// Notes the window as it is now in the preferences, which save it with their own saves.
void DesktopBackend::KeepPlacement() {
  if (!window_ || !options_.rememberPlacement) return;
  const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  if (!full && !(SDL_GetWindowFlags(window_) & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_MAXIMIZED))) {
    SDL_GetWindowSize(window_, &windowedW_, &windowedH_);
    SDL_GetWindowPosition(window_, &windowedX_, &windowedY_);
    hasPosition_ = true;
  }
  PlayerPrefs::SetInt(kWindowWidth, windowedW_);
  PlayerPrefs::SetInt(kWindowHeight, windowedH_);
  if (hasPosition_) {
    PlayerPrefs::SetInt(kWindowX, windowedX_);
    PlayerPrefs::SetInt(kWindowY, windowedY_);
  }
  PlayerPrefs::SetInt(kWindowFullscreen, full ? 1 : 0);
}

void DesktopBackend::OpenController(int deviceIndex) {
  if (!SDL_IsGameController(deviceIndex)) return;
  SDL_GameController* pad = SDL_GameControllerOpen(deviceIndex);
  if (!pad) return;
  const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
  if (pads_.count(id)) {
    SDL_GameControllerClose(pad);
    return;
  }
  Pad& added = pads_[id];
  added.controller = pad;
  added.track.last = ReadPad(pad);  // held while it was plugged in: not a press
  if (pads_.size() == 1) Controls::SetPadType(PadTypeOf(pad));
  const char* name = SDL_GameControllerName(pad);
  Log::Notice("game controller connected: {}", name ? name : "unnamed");
}

bool DesktopBackend::PumpEvents() {
  if (!window_) return false;
  touches_.BeginFrame();
  mouseMotion_ = Vector2(0.f);

  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT:
        closed_ = true;
        break;
      case SDL_WINDOWEVENT:
        switch (e.window.event) {
          case SDL_WINDOWEVENT_FOCUS_LOST:
          case SDL_WINDOWEVENT_MINIMIZED:
          case SDL_WINDOWEVENT_HIDDEN:
            // Keys held while focus left would otherwise stay held.
            keys_.fill(0);
            Input::ClearSource(InputSource::Keyboard);
            Input::ClearSource(InputSource::Mouse);
            engine_.SetPaused(true);
            break;
          case SDL_WINDOWEVENT_FOCUS_GAINED:
          case SDL_WINDOWEVENT_RESTORED:
          case SDL_WINDOWEVENT_SHOWN:
            if (!(SDL_GetWindowFlags(window_) & SDL_WINDOW_MINIMIZED)) engine_.SetPaused(false);
            break;
          case SDL_WINDOWEVENT_SIZE_CHANGED:
          case SDL_WINDOWEVENT_RESIZED:
            UpdateSize();
            KeepPlacement();
            break;
          case SDL_WINDOWEVENT_MOVED:
            KeepPlacement();
            break;
          default:
            break;
        }
        break;
      case SDL_KEYUP:
        if (e.key.keysym.scancode < SDL_NUM_SCANCODES) keys_[e.key.keysym.scancode] = 0;
        render::FeedKeyboard(keys_.data(), int(keys_.size()));
        break;
      case SDL_KEYDOWN:
        if (e.key.repeat) break;
        // A key pressed for a rebinding goes to the rebinding only: Esc cancelling it must not
        // also go back a screen.
        if (const Key key = render::KeyForScancode(e.key.keysym.scancode); key != Key::None && Controls::Capturing()) {
          Controls::OfferPress(ControlDevice::Keyboard, int(key));
          break;
        }
        if (e.key.keysym.scancode < SDL_NUM_SCANCODES) keys_[e.key.keysym.scancode] = 1;
        render::FeedKeyboard(keys_.data(), int(keys_.size()));
        if (e.key.keysym.scancode == SDL_SCANCODE_F11 ||
            ((e.key.keysym.scancode == SDL_SCANCODE_RETURN || e.key.keysym.scancode == SDL_SCANCODE_KP_ENTER) &&
             (e.key.keysym.mod & KMOD_ALT)))
          ToggleFullscreen();
        break;
      case SDL_MOUSEMOTION:
        Input::SetMousePosition({float(e.motion.x), float(viewport_.windowHeight - e.motion.y)});
        mouseMotion_ += Vector2(float(e.motion.xrel), float(-e.motion.yrel));
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        const int b = e.button.button == SDL_BUTTON_LEFT ? 0 : e.button.button == SDL_BUTTON_RIGHT ? 1
                    : e.button.button == SDL_BUTTON_MIDDLE ? 2 : -1;
        Input::SetMousePosition({float(e.button.x), float(viewport_.windowHeight - e.button.y)});
        if (b >= 0) Input::SetMouseButton(b, e.type == SDL_MOUSEBUTTONDOWN);
        break;
      }
      case SDL_MOUSEWHEEL:
        Input::AddMouseScroll({e.wheel.preciseX, e.wheel.preciseY});
        break;
      case SDL_FINGERDOWN:
      case SDL_FINGERMOTION:
      case SDL_FINGERUP: {
        const Vector2 pos{e.tfinger.x * float(viewport_.windowWidth), (1.f - e.tfinger.y) * float(viewport_.windowHeight)};
        if (e.type == SDL_FINGERDOWN) touches_.Down(e.tfinger.fingerId, pos);
        else if (e.type == SDL_FINGERUP) touches_.Up(e.tfinger.fingerId, pos);
        else touches_.Move(e.tfinger.fingerId, pos);
        break;
      }
      case SDL_CONTROLLERDEVICEADDED:
        OpenController(e.cdevice.which);
        break;
      case SDL_CONTROLLERDEVICEREMOVED: {
        auto it = pads_.find(e.cdevice.which);
        if (it != pads_.end()) {
          SDL_GameControllerClose(it->second.controller);
          pads_.erase(it);
          Log::Notice("game controller disconnected");
          // What it held lets go now; the next feed holds what the other pads hold.
          Input::ClearSource(InputSource::Gamepad);
        }
        break;
      }
      default:
        break;
    }
  }
  FeedKeyboard();
  FeedGamepads();
  touches_.Feed();
  return !closed_;
}

void DesktopBackend::FeedKeyboard() {
  // Look with the mouse while dragging outside the UI, as a finger drags the view on a phone.
  const Uint32 buttons = SDL_GetMouseState(nullptr, nullptr);
  render::FeedMouseLook(mouseMotion_, buttons != 0 && !Input::PointerTakenByUI());
}

void DesktopBackend::FeedGamepads() {
  render::PadState all;
  for (auto& [_, pad] : pads_) render::MergePad(pad.track, ReadPad(pad.controller), PadTypeOf(pad.controller), all);
  render::FeedGamepad(all);
}

float DesktopBackend::FrameDelta() {
  if (options_.frameSeconds > 0.f) return options_.frameSeconds;
  const Uint64 now = SDL_GetPerformanceCounter();
  const double dt = double(now - lastTick_) / double(SDL_GetPerformanceFrequency());
  lastTick_ = now;
  // The first frame has no predecessor: call it one frame at the target rate.
  if (!drewFrame_ && dt > 0.25) return 1.f / 60.f;
  return float(dt);
}

void DesktopBackend::Draw() {
  if (!gl_) return;
  int dw = 0, dh = 0;
  SDL_GL_GetDrawableSize(window_, &dw, &dh);
  if (dw != viewport_.drawableWidth || dh != viewport_.drawableHeight) UpdateSize();
  const render::FramePlan& plan = builder_.Build(GlRenderer::kShadowMapSize);
  const UiDrawList* list = nullptr;
  if (auto* ui = engine_.GetSystem<UiDrawSource>()) list = &ui->BuildDrawList();
  gl_->Render(plan, list, viewport_);
  drewFrame_ = true;
}

// The game's screen-sleep setting: "never sleep" holds off the desktop's screen saver, any other
// value gives it back.
void DesktopBackend::ApplyScreenSleep() {
  const bool hold = engine_.app.sleepTimeout == Screen::NeverSleep;
  if (hold == screenSaverHeld_) return;
  screenSaverHeld_ = hold;
  if (hold) {
    SDL_DisableScreenSaver();
  } else {
    SDL_EnableScreenSaver();
  }
  Log::Info("screen saver {}", hold ? "held off" : "allowed");
}

void DesktopBackend::EndFrame() {
  if (!window_) return;
  ApplyScreenSleep();
  if (!drewFrame_) Draw();  // a frame loop without the render step still shows something
  if (!options_.screenshotPath.empty()) {
    lastFrameWidth_ = viewport_.drawableWidth;
    lastFrameHeight_ = viewport_.drawableHeight;
    gl_->ReadPixels(lastFrameWidth_, lastFrameHeight_, lastFrame_);
  }
  SDL_GL_SwapWindow(window_);

  // Frame limiter: several of the game's steps are per frame, so the pace must not run away
  // where vsync is missing (virtual displays, some drivers). It sleeps; it never spins.
  const int fps = engine_.app.targetFrameRate > 0 ? engine_.app.targetFrameRate : 60;
  pacer_.Wait(options_.frameSeconds > 0.f ? double(options_.frameSeconds) * double(options_.slowMotion) : 1.0 / double(fps));
}

void DesktopBackend::Close() {
  KeepPlacement();
  if (!options_.screenshotPath.empty()) {
    if (lastFrame_.empty()) {
      Log::Error("no frame was drawn, so there is no screenshot for {}", options_.screenshotPath);
    } else if (!stbi_write_png(options_.screenshotPath.c_str(), lastFrameWidth_, lastFrameHeight_, 4, lastFrame_.data(),
                               lastFrameWidth_ * 4)) {
      Log::Error("cannot write the screenshot {}", options_.screenshotPath);
    } else {
      Log::Notice("screenshot written: {}", options_.screenshotPath);
    }
  }
  Shutdown();
}

}  // namespace

std::unique_ptr<Backend> CreateDesktopBackend(Engine& engine, const DesktopOptions& options, std::string* error) {
  auto backend = std::make_unique<DesktopBackend>(engine, options);
  if (!backend->Open(error)) return nullptr;
  return backend;
}

}  // namespace px::engine
