// Real drawing: a small scene rendered into a window (a virtual display in CI, through Mesa's
// software renderer), written as a PNG by the screenshot path and checked pixel by pixel.
#include <gtest/gtest.h>

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <limits>
#include <filesystem>
#include <optional>
#include <set>

#include "px/application.h"
#include "px/controls.h"
#include "px/engine/backend.h"
#include "px/game_object.h"
#include "px/engine/ui_draw.h"
#include "px/input.h"
#include "px/prefs.h"
#include "px/render.h"
#include "px/test/test_world.h"
#include "px/ui.h"

namespace px::test {
namespace {

struct Rgb {
  int r = 0, g = 0, b = 0;
};

struct Png {
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgba;
  // (x, y) in window pixels with the origin bottom-left, as the camera maths gives them.
  Rgb At(float x, float y) const {
    const int px = std::clamp(int(x), 0, width - 1);
    const int py = std::clamp(height - 1 - int(y), 0, height - 1);
    const std::uint8_t* p = &rgba[(std::size_t(py) * std::size_t(width) + std::size_t(px)) * 4];
    return {p[0], p[1], p[2]};
  }
};

bool HasDisplay() {
  const char* x = std::getenv("DISPLAY");
  const char* wl = std::getenv("WAYLAND_DISPLAY");
  return (x && *x) || (wl && *wl);
}

// Runs `frames` frames through the desktop back end and returns the screenshot; skips the test
// when there is no display to draw on.
std::optional<Png> Render(TestWorld& world, int frames, const TempDir& dir, bool* skipped,
                          const std::function<void(int frame)>& beforeFrame = {}, int sceneSamples = 0) {
  engine::DesktopOptions options;
  options.sceneSamples = sceneSamples;
  options.width = 480;
  options.height = 270;
  options.screenshotPath = dir.File("shot.png");
  std::string error;
  auto backend = engine::CreateDesktopBackend(world.engine(), options, &error);
  if (!backend) {
    *skipped = !HasDisplay() || error.rfind("no display", 0) == 0;
    if (!*skipped) ADD_FAILURE() << error;
    return std::nullopt;
  }
  for (int i = 0; i < frames && backend->PumpEvents(); ++i) {
    if (beforeFrame) beforeFrame(i);
    world.engine().Frame(backend->FrameDelta());
    backend->EndFrame();
  }
  backend->Close();
  // PADDOCK_TEST_SHOT=FILE keeps a copy to look at.
  if (const char* keep = std::getenv("PADDOCK_TEST_SHOT"); keep && *keep)
    std::filesystem::copy_file(options.screenshotPath, keep, std::filesystem::copy_options::overwrite_existing);
  Png png;
  int channels = 0;
  stbi_uc* data = stbi_load(options.screenshotPath.c_str(), &png.width, &png.height, &channels, 4);
  if (!data) {
    ADD_FAILURE() << "no screenshot was written";
    return std::nullopt;
  }
  png.rgba.assign(data, data + std::size_t(png.width) * std::size_t(png.height) * 4);
  stbi_image_free(data);
  return png;
}

// Drawn straight into the window (1 sample) and through the multisampled target resolved into
// it (4): the same scene either way, but smoothed edges in the second.
TEST(Window, DrawsALitBoxOnAPlaneWithShadowSkyAndACornerView) {
  std::vector<std::vector<std::uint8_t>> shots;
  for (const int samples : {1, 4}) {
    SCOPED_TRACE(testing::Message() << samples << " sample(s)");
    TempDir dir;
    TestWorld world;
    Ref<Camera> cam, map;
    Ref<Light> sun;
    world.Build([&] {
      RenderSettings::Reset();
      auto* ground = GameObject::Create("Ground");
      auto* gr = ground->AddComponent<MeshRenderer>();
      gr->mesh = Mesh::Plane(20.f, 20.f);
      gr->material = Material::Create({0.45f, 0.75f, 0.35f, 1.f});
      auto* box = GameObject::Create("Box");
      box->transform().SetPosition({0.f, 0.75f, 0.f});
      auto* br = box->AddComponent<MeshRenderer>();
      br->mesh = Mesh::Box({1.5f, 1.5f, 1.5f});
      br->material = Material::Create({0.9f, 0.2f, 0.15f, 1.f});
      auto* light = GameObject::Create("Sun");
      light->transform().SetEulerAngles({40.f, 90.f, 0.f});  // low, from -X: the shade falls to +X
      sun = light->AddComponent<Light>();
      auto* eye = GameObject::Create("Main Camera");
      eye->SetTag("MainCamera");
      eye->transform().SetPosition({0.f, 5.f, -9.f});
      eye->transform().LookAt(Vector3{0.f, 0.5f, 0.f});
      cam = eye->AddComponent<Camera>();
      // A top-down corner view over everything, as the minimap draws.
      auto* top = GameObject::Create("Map Camera");
      top->transform().SetPosition({0.f, 30.f, 0.f});
      top->transform().SetEulerAngles({90.f, 0.f, 0.f});
      map = top->AddComponent<Camera>();
      map->orthographic = true;
      map->orthographicSize = 14.f;
      map->depth = 1.f;
      map->rect = {0.7f, 0.6f, 0.28f, 0.38f};
      map->clearFlags = Camera::ClearFlags::SolidColor;
      map->backgroundColor = {1.f, 0.f, 1.f, 1.f};
    });
    bool skipped = false;
    const auto png = Render(world, 3, dir, &skipped, {}, samples);
    if (skipped) GTEST_SKIP() << "no display to draw on";
    ASSERT_TRUE(png);
    ASSERT_EQ(png->width, 480);
    ASSERT_EQ(png->height, 270);

    // Not blank: sky, grass, box and shade make many colours.
    std::set<int> colours;
    for (std::size_t i = 0; i < png->rgba.size(); i += 4 * 7)
      colours.insert(png->rgba[i] << 16 | png->rgba[i + 1] << 8 | png->rgba[i + 2]);
    EXPECT_GT(colours.size(), 20u);
    shots.push_back(png->rgba);

    // The box is drawn where the camera's maths puts it, red.
    const Vector3 boxAt = cam->WorldToScreenPoint({0.f, 0.75f, -0.76f});  // its front face
    const auto box = png->At(boxAt.x, boxAt.y);
    EXPECT_GT(box.r, box.g + 60) << "box pixel " << box.r << "," << box.g << "," << box.b;
    EXPECT_GT(box.r, box.b + 60);

    // Grass in front of the box, sky above the horizon.
    const Vector3 grassAt = cam->WorldToScreenPoint({-4.f, 0.f, -3.f});
    const auto grass = png->At(grassAt.x, grassAt.y);
    EXPECT_GT(grass.g, grass.r + 30) << "grass pixel " << grass.r << "," << grass.g << "," << grass.b;
    const auto sky = png->At(20.f, 265.f);
    EXPECT_GT(sky.b, sky.r + 20) << "sky pixel " << sky.r << "," << sky.g << "," << sky.b;

    // The shadow: ground in the box's shade is darker than open ground as far away on the side
    // the sun comes from.
    const Vector3 shade{1.6f, 0.f, -0.3f}, open{-1.6f, 0.f, -0.3f};
    const auto inShade = png->At(cam->WorldToScreenPoint(shade).x, cam->WorldToScreenPoint(shade).y);
    const auto inSun = png->At(cam->WorldToScreenPoint(open).x, cam->WorldToScreenPoint(open).y);
    EXPECT_LT(inShade.g + 25, inSun.g) << "shade " << inShade.g << " sun " << inSun.g;

    // The corner view: its own clear colour at its edge, the box's top in its middle.
    const Vector4 r = map->PixelRect();
    const auto edge = png->At(r.x + 2.f, r.y + 2.f);
    EXPECT_GT(edge.r, 200);
    EXPECT_LT(edge.g, 40);
    EXPECT_GT(edge.b, 200);
    const Vector3 mapBox = map->WorldToScreenPoint({0.f, 1.5f, 0.f});
    const auto fromAbove = png->At(mapBox.x, mapBox.y);
    EXPECT_GT(fromAbove.r, fromAbove.g + 60) << "map pixel " << fromAbove.r << "," << fromAbove.g;
  }
  ASSERT_EQ(shots.size(), 2u);
  std::size_t differ = 0;
  for (std::size_t i = 0; i < shots[0].size(); i += 4)
    if (std::memcmp(&shots[0][i], &shots[1][i], 3) != 0) ++differ;
  const std::size_t pixels = shots[0].size() / 4;
  EXPECT_GT(differ, pixels / 1000) << "the edges were not smoothed";
  EXPECT_LT(differ, pixels / 10) << "not the same scene";
}

TEST(Window, TheScreenSaverIsHeldOffOnlyWhileTheGameAsksTheScreenNeverToSleep) {
  TempDir dir;
  TestWorld world;
  world.Build([] { GameObject::Create("Empty"); });
  std::vector<bool> allowed;  // the desktop's screen saver, as each frame found it
  bool skipped = false;
  Render(world, 5, dir, &skipped, [&](int frame) {
    allowed.push_back(SDL_IsScreenSaverEnabled() == SDL_TRUE);
    if (frame == 1) Screen::SetSleepTimeout(Screen::NeverSleep);
    if (frame == 3) Screen::SetSleepTimeout(Screen::SystemSetting);
  });
  if (skipped) GTEST_SKIP() << "no display to draw on";
  EXPECT_EQ(allowed, (std::vector<bool>{true, true, false, false, true}));
}

// The player's window comes back as it was left: its size and fullscreen are kept with the
// preferences as they change, a size asked for on the command line wins, and a stored size that
// makes no sense is ignored.
TEST(Window, TheWindowComesBackAtItsSizeAndFullscreen) {
  TestWorld world;
  world.Build([] { GameObject::Create("Empty"); });
  auto open = [&](bool sizeAsked) {
    engine::DesktopOptions options;
    options.width = 480;
    options.height = 270;
    options.rememberPlacement = true;
    options.sizeAsked = sizeAsked;
    // Opening the display again straight after closing it can fail for a moment on a busy
    // virtual display; a few tries tell that from a display that is really gone.
    std::string error;
    auto made = engine::CreateDesktopBackend(world.engine(), options, &error);
    for (int tries = 1; !made && tries < 5; ++tries) {
      SDL_Delay(200);
      made = engine::CreateDesktopBackend(world.engine(), options, &error);
    }
    if (!made) std::fprintf(stderr, "the window did not open: %s\n", error.c_str());
    return made;
  };
  auto backend = open(false);
  if (!backend) GTEST_SKIP() << "no display to draw on";
  SDL_Window* window = SDL_GL_GetCurrentWindow();
  ASSERT_NE(window, nullptr);
  // The window system answers a resize or a fullscreen switch in its own time, later on a busy
  // machine: pump its events until the change has come back, for at most a few seconds.
  auto pumpUntil = [&](auto done) {
    for (int i = 0; i < 300 && !done(); ++i) {
      backend->PumpEvents();
      if (!done()) SDL_Delay(10);
    }
  };
  SDL_SetWindowSize(window, 640, 400);
  pumpUntil([] { return PlayerPrefs::GetInt("WindowWidth") == 640 && PlayerPrefs::GetInt("WindowHeight") == 400; });
  backend->Close();
  EXPECT_EQ(PlayerPrefs::GetInt("WindowWidth"), 640);
  EXPECT_EQ(PlayerPrefs::GetInt("WindowHeight"), 400);
  EXPECT_EQ(PlayerPrefs::GetInt("WindowFullscreen", -1), 0);

  backend = open(false);
  ASSERT_TRUE(backend);
  EXPECT_EQ(world.engine().app.screenWidth, 640);
  EXPECT_EQ(world.engine().app.screenHeight, 400);
  // F11 goes fullscreen; the windowed size is what is kept, for leaving fullscreen next time.
  SDL_Event key{};
  key.type = SDL_KEYDOWN;
  key.key.keysym.scancode = SDL_SCANCODE_F11;
  SDL_PushEvent(&key);
  pumpUntil([] { return PlayerPrefs::GetInt("WindowFullscreen") == 1; });
  backend->Close();
  EXPECT_EQ(PlayerPrefs::GetInt("WindowFullscreen"), 1);
  EXPECT_EQ(PlayerPrefs::GetInt("WindowWidth"), 640);

  backend = open(false);
  ASSERT_TRUE(backend);
  EXPECT_NE(SDL_GetWindowFlags(SDL_GL_GetCurrentWindow()) & SDL_WINDOW_FULLSCREEN_DESKTOP, 0u);
  backend->Close();

  PlayerPrefs::SetInt("WindowFullscreen", 0);
  backend = open(true);
  ASSERT_TRUE(backend);
  EXPECT_EQ(world.engine().app.screenWidth, 480);
  backend->Close();
  PlayerPrefs::SetInt("WindowWidth", -5);
  backend = open(false);
  ASSERT_TRUE(backend);
  EXPECT_EQ(world.engine().app.screenWidth, 480);
  backend->Close();

  // A stored place at the ends of the range (a damaged file) is refused, not added to.
  for (int edge : {std::numeric_limits<int>::max(), std::numeric_limits<int>::min()}) {
    PlayerPrefs::SetInt("WindowX", edge);
    PlayerPrefs::SetInt("WindowY", edge);
    backend = open(false);
    ASSERT_TRUE(backend);
    int x = 0, y = 0;
    SDL_GetWindowPosition(SDL_GL_GetCurrentWindow(), &x, &y);
    EXPECT_NE(y, edge);
    backend->Close();
  }
}

// Pads plugged in and pulled out while the game runs (SDL's virtual pads stand in): each one is
// opened as it comes and works the bound actions; one pulled out lets go of what it held, and a
// press made for a rebinding goes to the rebinding alone.
TEST(Window, PadsComeAndGoWhilePlaying) {
  TestWorld world;
  world.Build([] { GameObject::Create("Empty"); });
  // Other tests' windows share the virtual display and may take its focus; SDL would then drop
  // the pads' input, as it should for a game in the background.
  SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
  engine::DesktopOptions options;
  options.width = 480;
  options.height = 270;
  std::string error;
  auto backend = engine::CreateDesktopBackend(world.engine(), options, &error);
  if (!backend) GTEST_SKIP() << "no display to draw on";
  auto frame = [&] {
    backend->PumpEvents();
    world.engine().Frame(1.f / 60.f);
  };
  auto plug = [] {
    const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                                SDL_CONTROLLER_BUTTON_MAX, 0);
    EXPECT_GE(index, 0) << SDL_GetError();
    return SDL_JoystickOpen(index);
  };
  SDL_Joystick* first = plug();
  ASSERT_NE(first, nullptr);
  frame();
  SDL_JoystickSetVirtualButton(first, SDL_CONTROLLER_BUTTON_A, 1);
  frame();
  EXPECT_TRUE(Input::GetButton("Jump"));

  SDL_Joystick* second = plug();  // a second pad joins; both work the same names
  ASSERT_NE(second, nullptr);
  frame();
  SDL_JoystickSetVirtualButton(second, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, 1);
  frame();
  EXPECT_TRUE(Input::GetKey(Key::P));
  EXPECT_TRUE(Input::GetButton("Jump"));

  // The first pad goes, holding A: Jump lets go, the second pad's sprint holds on.
  const SDL_JoystickID firstId = SDL_JoystickInstanceID(first);
  SDL_JoystickClose(first);
  for (int i = 0; i < SDL_NumJoysticks(); ++i)
    if (SDL_JoystickGetDeviceInstanceID(i) == firstId) SDL_JoystickDetachVirtual(i);
  frame();
  frame();
  EXPECT_FALSE(Input::GetButton("Jump"));
  EXPECT_TRUE(Input::GetKey(Key::P));

  // Waiting for a rebinding: the press goes there, and not to the game.
  Controls::BeginCapture();
  SDL_JoystickSetVirtualButton(second, SDL_CONTROLLER_BUTTON_B, 1);
  frame();
  const auto taken = Controls::TakeCaptured();
  ASSERT_TRUE(taken);
  EXPECT_EQ(taken->device, ControlDevice::Pad);
  EXPECT_EQ(taken->input, int(PadInput::East));
  EXPECT_FALSE(Input::GetKey(Key::Escape));
  EXPECT_FALSE(Input::GetButton("UiCancel"));

  SDL_JoystickClose(second);
  while (SDL_NumJoysticks() > 0) SDL_JoystickDetachVirtual(0);
  frame();
  EXPECT_FALSE(Input::GetKey(Key::P));
  backend->Close();
}

TEST(Window, ATextureChangedOnASharedMaterialShowsOnEveryRenderer) {
  TempDir dir;
  TestWorld world;
  const TexturePtr paint = Texture::Create(4, 4, PackRGBA(1.f, 0.1f, 0.1f));
  const MaterialPtr shared = Material::Create(Color::White(), paint);
  const MaterialPtr other = Material::Create(Color::White(), Texture::Create(2, 2, PackRGBA(1.f, 0.1f, 0.1f)));
  Ref<Camera> cam;
  world.Build([&] {
    for (int i = 0; i < 3; ++i) {
      auto* go = GameObject::Create("Crate");
      go->transform().SetPosition({float(i - 1) * 2.5f, 0.f, 0.f});
      auto* r = go->AddComponent<MeshRenderer>();
      r->mesh = Mesh::Box({1.5f, 1.5f, 1.5f});
      r->material = i < 2 ? shared : other;
      r->material->unlit = true;  // the texture's own colour, whatever the light
    }
    auto* eye = GameObject::Create("Main Camera");
    eye->SetTag("MainCamera");
    eye->transform().SetPosition({0.f, 0.f, -6.f});
    cam = eye->AddComponent<Camera>();
    cam->clearFlags = Camera::ClearFlags::SolidColor;
    cam->backgroundColor = Color::Black();
  });
  bool skipped = false;
  // Two frames drawn red first, so the textures are already on the GPU when they change.
  const auto png = Render(world, 4, dir, &skipped, [&](int frame) {
    if (frame != 2) return;
    for (auto& p : paint->Pixels()) p = PackRGBA(0.1f, 0.2f, 1.f);
    paint->MarkChanged();
    other->mainTexture = Texture::Create(2, 2, PackRGBA(0.1f, 1.f, 0.2f));
  });
  if (skipped) GTEST_SKIP() << "no display to draw on";
  ASSERT_TRUE(png);
  for (int i = 0; i < 3; ++i) {
    const Vector3 at = cam->WorldToScreenPoint({float(i - 1) * 2.5f, 0.f, -0.75f});
    const Rgb c = png->At(at.x, at.y);
    if (i < 2) {
      EXPECT_GT(c.b, 200) << "crate " << i << ": " << c.r << "," << c.g << "," << c.b;
      EXPECT_LT(c.r, 60);
    } else {
      EXPECT_GT(c.g, 200) << "crate " << i << ": " << c.r << "," << c.g << "," << c.b;
      EXPECT_LT(c.r, 60);
    }
  }
}

TEST(Window, DrawsACanvasOverTheViewWithTheTextInsideItsButton) {
  TempDir dir;
  TestWorld world;
  engine::InstallUi(world.engine());
  Ref<RectTransform> buttonRect;
  world.Build([&] {
    auto* eye = GameObject::Create("Main Camera");
    eye->SetTag("MainCamera");
    auto* cam = eye->AddComponent<Camera>();
    cam->clearFlags = Camera::ClearFlags::SolidColor;
    cam->backgroundColor = {0.7f, 0.8f, 0.9f, 1.f};
    auto* canvas = GameObject::Create("Menu");
    canvas->AddComponent<Canvas>();
    auto* button = GameObject::Create("Play", &canvas->transform());
    buttonRect = button->AddComponent<RectTransform>();
    buttonRect->Place({0.5f, 0.5f}, {0.f, 0.f}, {520.f, 200.f});
    button->AddComponent<Image>()->color = {1.f, 0.85f, 0.2f, 1.f};
    button->AddComponent<Button>();
    auto* label = GameObject::Create("Label", &button->transform());
    label->AddComponent<RectTransform>()->Stretch();
    auto* text = label->AddComponent<Text>();
    text->SetText("PLAY");
    text->fontSize = 110;
    text->alignment = TextAnchor::MiddleCenter;
    text->color = Color::Black();
    text->raycastTarget = false;
  });
  bool skipped = false;
  const auto png = Render(world, 3, dir, &skipped);
  if (skipped) GTEST_SKIP() << "no display to draw on";
  ASSERT_TRUE(png);

  const Vector2 lo = buttonRect->ScreenMin(), hi = buttonRect->ScreenMax();
  ASSERT_GT(hi.x - lo.x, 100.f);
  int yellow = 0, darkInside = 0, darkOutside = 0, inside = 0;
  for (int y = 0; y < png->height; ++y)
    for (int x = 0; x < png->width; ++x) {
      const Rgb c = png->At(float(x) + 0.5f, float(y) + 0.5f);
      const bool dark = c.r + c.g + c.b < 150;
      const bool in = x >= lo.x && x < hi.x && y >= lo.y && y < hi.y;
      if (in) {
        ++inside;
        if (dark) ++darkInside;
        if (c.r > 200 && c.g > 170 && c.b < 100) ++yellow;
      } else if (dark) {
        ++darkOutside;
      }
    }
  EXPECT_GT(yellow, inside / 2) << "the button's face";
  EXPECT_GT(darkInside, 150) << "the label's strokes";
  EXPECT_EQ(darkOutside, 0) << "ink outside the button";
}

}  // namespace
}  // namespace px::test
