// Riding and flying as a person does it, through the desktop's own key and pad mapping and a
// finger on the on-screen stick, in the real level scene with its own cameras.
#include <gtest/gtest.h>

#include <SDL_scancode.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <initializer_list>
#include <set>
#include <string>
#include <vector>

#include "px/actors/vehicle_controller.h"
#include "px/content/scenes.h"
#include "px/game_object.h"
#include "px/input.h"
#include "px/level/gameplay.h"
#include "px/level/level_handler.h"
#include "px/physics.h"
#include "px/prefs.h"
#include "px/random.h"
#include "px/scene.h"
#include "px/render/device_input.h"
#include "px/test/test_world.h"
#include "px/ui.h"

namespace px::test {
namespace {

// `fromMenu`: a scene stands in for the menus first, and the level is loaded from it.
GamePlay& StartLevel(TestWorld& world, const char* mode, int level, bool fromMenu = false) {
  PlayerPrefs::SetString("Modeselection", mode);
  PlayerPrefs::SetInt("CurrentLevel", level);
  world.AddScene("MainScene", content::BuildMainScene);
  if (fromMenu) SceneManager::LoadScene("MainScene");
  world.Step(3);
  GameObject* start = GameObject::Find("StartButton");
  EXPECT_NE(start, nullptr) << "the level did not load";
  if (start) {
    EXPECT_TRUE(ui::Click(*start->GetComponent<Button>()));
  }
  world.Step(2);
  return *GamePlay::ins;
}

float Yaw(const Transform& t) { return glm::degrees(std::atan2(t.Forward().x, t.Forward().z)); }
float YawDiff(float a, float b) { return std::remainder(a - b, 360.f); }

// One way of pushing the move "ahead" (or a side), held while `on`; and of pulling it back.
struct Device {
  const char* name;
  void (*push)(bool on, float side);
  void (*pull)(bool on);
};

void KeysHeld(bool ahead, bool back, float side) {
  std::vector<std::uint8_t> held(SDL_NUM_SCANCODES, 0);
  held[SDL_SCANCODE_W] = ahead;
  held[SDL_SCANCODE_S] = back;
  held[SDL_SCANCODE_D] = side > 0.f;
  held[SDL_SCANCODE_A] = side < 0.f;
  render::FeedKeyboard(held.data(), int(held.size()));
}
void Keys(bool on, float side) { KeysHeld(on && side == 0.f, false, on ? side : 0.f); }
void KeysBack(bool on) { KeysHeld(false, on, 0.f); }

void PadHeld(PadInput towards, bool on) {
  render::PadState pad;
  if (on) pad[towards] = 1.f;
  render::FeedGamepad(pad);
}
void Pad(bool on, float side) {
  PadHeld(side == 0.f ? PadInput::LeftStickUp : side > 0.f ? PadInput::LeftStickRight : PadInput::LeftStickLeft, on);
}
void PadBack(bool on) { PadHeld(PadInput::LeftStickDown, on); }

// A finger on the on-screen stick, pushed towards `towards` (screen up is ahead) near its rim.
void FingerTowards(bool on, Vector2 towards) {
  GameObject* stick = GameObject::Find("Joystick");
  ASSERT_NE(stick, nullptr);
  const RectTransform& rect = *stick->GetComponent<RectTransform>();
  const Vector2 centre = (rect.ScreenMin() + rect.ScreenMax()) * 0.5f;
  const float r = (rect.ScreenMax().x - rect.ScreenMin().x) * 0.5f;
  static bool down = false;
  Touch t;
  t.fingerId = 1;
  t.position = centre + towards * r * 0.9f;
  t.phase = !on ? Touch::Phase::Ended : down ? Touch::Phase::Stationary : Touch::Phase::Began;
  down = on;
  Input::SetTouches(&t, 1);
}
void Finger(bool on, float side) { FingerTowards(on, side == 0.f ? Vector2(0.f, 1.f) : Vector2(side, 0.f)); }
void FingerBack(bool on) { FingerTowards(on, {0.f, -1.f}); }

const Device kDevices[] = {{"keys", Keys, KeysBack}, {"pad", Pad, PadBack}, {"finger on the stick", Finger, FingerBack}};

void Let(TestWorld& world, const Device& d) {
  d.push(false, 0.f);
  world.Step(2);
  Input::SetTouches(nullptr, 0);
  world.Step();
}

// Straight ahead on every device goes straight ahead: the horse and the helicopter keep their
// heading and drift to neither side.
TEST(ByHand, StraightAheadGoesStraightAheadOnEveryDevice) {
  struct Ride {
    const char* mode;
    int level;
    float seconds, minDistance;
  } rides[] = {{"Free", 3, 2.f, 10.f}, {"helicopter", 1, 3.f, 4.f}};
  for (const Ride& ride : rides) {
    for (const Device& d : kDevices) {
      SCOPED_TRACE(testing::Message() << ride.mode << " " << ride.level << ", " << d.name);
      TestWorld world;
      GamePlay& gp = StartLevel(world, ride.mode, ride.level);
      GameObject& player = *gp.PlayerObject();
      if (d.push == Finger) {
        ASSERT_TRUE(GameObject::Find("Joystick")->ActiveInHierarchy());
      }
      const Vector3 start = player.transform().Position();
      const float yaw = Yaw(player.transform());
      for (float t = 0.f; t < ride.seconds; t += 1.f / 60.f) {
        d.push(true, 0.f);
        world.Step();
      }
      const Vector3 moved = player.transform().Position() - start;
      const Vector3 ahead = glm::normalize(Vector3(std::sin(glm::radians(yaw)), 0.f, std::cos(glm::radians(yaw))));
      EXPECT_GT(glm::dot(moved, ahead), ride.minDistance);
      EXPECT_NEAR(glm::length(glm::cross(Vector3(moved.x, 0.f, moved.z), ahead)), 0.f, 0.1f) << "drifted to a side";
      EXPECT_NEAR(YawDiff(Yaw(player.transform()), yaw), 0.f, 0.5f);
      Let(world, d);
    }
  }
}

// Each device in turn on the animal of each of `levels`, each in a fresh start of its level.
void OnEachDevice(std::initializer_list<int> levels, const std::function<void(TestWorld&, Transform&, const Device&)>& ride) {
  for (const int level : levels) {
    for (const Device& d : kDevices) {
      SCOPED_TRACE(testing::Message() << "level " << level << ", " << d.name);
      TestWorld world;
      GamePlay& gp = StartLevel(world, "Free", level);
      ride(world, gp.PlayerObject()->transform(), d);
      Let(world, d);
    }
  }
}

// Steps `seconds` of frames, `hold` feeding the input before each.
void Hold(TestWorld& world, float seconds, const std::function<void()>& hold) {
  for (float t = 0.f; t < seconds; t += 1.f / 60.f) {
    hold();
    world.Step();
  }
}

// A quick tap of a side key turns the horse (or the dog) a little, not round, and the camera
// stays with its heading, so the way ahead stays in view while it turns.
TEST(ByHand, ATapTurnsALittleAndTheCameraKeepsTheWayAheadInView) {
  OnEachDevice({3, 7}, [](TestWorld& world, Transform& animal, const Device& d) {
    const float yaw = Yaw(animal);
    Hold(world, 0.25f, [&] { d.push(true, 1.f); });
    Let(world, d);
    const float turned = YawDiff(Yaw(animal), yaw);
    EXPECT_GT(turned, 10.f);
    EXPECT_LT(turned, 45.f);
    // Held: it circles, and the camera never falls far behind its heading.
    float worst = 0.f;
    Hold(world, 3.f, [&] {
      d.push(true, 1.f);
      worst = std::max(worst, std::abs(YawDiff(Yaw(animal), Yaw(GameObject::FindWithTag("MainCamera")->transform()))));
    });
    EXPECT_LT(worst, 35.f);
  });
}

// Held back from a standing start, the horse (or the dog) turns round and rides back the way it
// faced, steadily, although the follow camera swings behind it as it turns.
TEST(ByHand, HeldBackTurnsRoundAndRidesBackTheWayItCame) {
  OnEachDevice({6, 2}, [](TestWorld& world, Transform& animal, const Device& d) {
    const float yaw = Yaw(animal);
    const Vector3 faced(std::sin(glm::radians(yaw)), 0.f, std::cos(glm::radians(yaw)));
    Hold(world, 2.5f, [&] { d.pull(true); });
    EXPECT_NEAR(std::abs(YawDiff(Yaw(animal), yaw)), 180.f, 15.f) << "turned " << YawDiff(Yaw(animal), yaw);
    const Vector3 from = animal.Position();
    const float turnedYaw = Yaw(animal);
    Hold(world, 2.f, [&] { d.pull(true); });
    const Vector3 moved = animal.Position() - from;
    EXPECT_GT(glm::dot(moved, -faced), 8.f) << "rode back " << glm::dot(moved, -faced);
    EXPECT_LT(std::abs(YawDiff(Yaw(animal), turnedYaw)), 10.f) << "kept turning";
  });
}

// Picks up a device for a moment, as a player does: a key, a pad button, a finger on the screen.
void PickUp(TestWorld& world, InputSource device) {
  if (device == InputSource::Keyboard) {
    std::vector<std::uint8_t> held(SDL_NUM_SCANCODES, 0);
    held[SDL_SCANCODE_LCTRL] = 1;
    render::FeedKeyboard(held.data(), int(held.size()));
    world.Step(2);
    held[SDL_SCANCODE_LCTRL] = 0;
    render::FeedKeyboard(held.data(), int(held.size()));
  } else if (device == InputSource::Gamepad) {
    render::PadState pad;
    pad[PadInput::North] = 1.f;
    render::FeedGamepad(pad);
    world.Step(2);
    render::FeedGamepad({});
  } else {
    Touch t;
    t.fingerId = 3;
    t.position = {640.f, 600.f};
    t.phase = Touch::Phase::Began;
    Input::SetTouches(&t, 1);
    world.Step(2);
    Input::SetTouches(nullptr, 0);
  }
  world.Step(2);
}

// The hint line names the controls of the device in use, in every phase of a level, and the
// level's own message names them too.
TEST(ByHand, HintsNameTheControlsOfTheDeviceInUseInEveryPhase) {
  enum class Phase { OnFoot, Boarding, Driving, Flying };
  struct Case {
    Phase phase;
    InputSource device;
    std::vector<const char*> says, saysNot;
  } cases[] = {
      {Phase::OnFoot, InputSource::Keyboard, {"W, A, S, D", "Space", "Shift"}, {"Sprint", "stick"}},
      {Phase::OnFoot, InputSource::Gamepad, {"left stick", "RB"}, {"Sprint", "Space"}},
      {Phase::OnFoot, InputSource::Touch, {"Jump", "Sprint", "stick"}, {"Space", "Shift"}},
      {Phase::Boarding, InputSource::Keyboard, {"ramp", "W"}, {"Go"}},
      {Phase::Boarding, InputSource::Touch, {"ramp", "Go"}, {}},
      {Phase::Driving, InputSource::Keyboard, {"Drive", "A and D"}, {"stick", "arrows"}},
      {Phase::Driving, InputSource::Touch, {"Drive", "Gas", "the arrows"}, {"Space"}},
      {Phase::Flying, InputSource::Keyboard, {"Climb: U", "I", "L"}, {"Up,", "Boost."}},
      {Phase::Flying, InputSource::Touch, {"Climb: Up", "Boost"}, {"U,"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "phase " << int(c.phase) << ", device " << int(c.device));
    TestWorld world;
    world.Build([] {});
    PickUp(world, c.device);  // in the menus, before the level
    GamePlay& gp = StartLevel(world, c.phase == Phase::Flying ? "helicopter" : "Free", c.phase == Phase::Flying ? 1 : 3, true);
    if (c.phase == Phase::Flying) {
      const std::string message = gp.table.CurrentLevel().levelMessage;
      EXPECT_EQ(message.find("{"), std::string::npos) << message;
      EXPECT_NE(message.find(c.device == InputSource::Keyboard ? "Take off with U" : "Take off with Up"), std::string::npos) << message;
    }
    ASSERT_TRUE(GamePlay::ins);
    GameObject& animal = *gp.PlayerObject();
    if (c.phase == Phase::Boarding || c.phase == Phase::Driving)
      animal.GetComponent<PlayerCollisionHandler>()->OnTriggerEnter(*LevelHandler::ins->CarTrigger->GetComponent<Collider>());
    if (c.phase == Phase::Driving) {
      Transform* inside = gp.ChosenVehicle()->transform().Find("Inside");
      ASSERT_NE(inside, nullptr);
      animal.GetComponent<PlayerCameraController>()->OnTriggerStay(*inside->gameObject().GetComponent<Collider>());
      world.StepSeconds(1.5f);
    }
    PickUp(world, c.device);
    GameObject* line = GameObject::Find("TutorialOverlay");
    ASSERT_NE(line, nullptr);
    const Text& hint = *line->GetComponent<Text>();
    EXPECT_TRUE(hint.gameObject().ActiveInHierarchy());
    const std::string text = hint.GetText();
    for (const char* part : c.says) EXPECT_NE(text.find(part), std::string::npos) << text;
    for (const char* part : c.saysNot) EXPECT_EQ(text.find(part), std::string::npos) << text;
  }
}

// A player on the keys clicks the task panel's Start with the mouse and drags the view with it
// while riding on W: the hints go on naming the keys, the only controls there are on screen.
void MouseClick(TestWorld& world, const RectTransform& rect) {
  Input::SetMousePosition((rect.ScreenMin() + rect.ScreenMax()) * 0.5f);
  world.Step();
  Input::SetMouseButton(0, true);
  world.Step();
  Input::SetMouseButton(0, false);
  world.Step(2);
}

TEST(ByHand, AMouseBesideTheKeysLeavesTheHintsNamingTheKeys) {
  TestWorld world;
  world.Build([] {});
  PickUp(world, InputSource::Keyboard);
  PlayerPrefs::SetString("Modeselection", "Free");
  PlayerPrefs::SetInt("CurrentLevel", 3);
  world.AddScene("MainScene", content::BuildMainScene);
  SceneManager::LoadScene("MainScene");
  world.Step(3);
  GameObject* start = GameObject::Find("StartButton");
  ASSERT_NE(start, nullptr);
  MouseClick(world, *start->GetComponent<RectTransform>());
  ASSERT_FALSE(start->ActiveInHierarchy()) << "the click did not start the level";
  const Text& hint = *GameObject::Find("TutorialOverlay")->GetComponent<Text>();
  EXPECT_NE(hint.GetText().find("Shift"), std::string::npos) << hint.GetText();

  std::vector<std::uint8_t> held(SDL_NUM_SCANCODES, 0);
  held[SDL_SCANCODE_W] = 1;
  render::FeedKeyboard(held.data(), int(held.size()));
  world.Step(10);
  const Transform& horse = GamePlay::ins->PlayerObject()->transform();
  const float yaw = Yaw(horse);
  Input::SetMousePosition({640.f, 300.f});
  world.Step();
  Input::SetMouseButton(0, true);
  for (int i = 1; i <= 20; ++i) {
    Input::SetMousePosition({640.f + 10.f * float(i), 300.f});
    world.Step();
  }
  Input::SetMouseButton(0, false);
  world.Step(3);
  EXPECT_GT(std::abs(YawDiff(Yaw(horse), yaw)), 10.f) << "the drag did not turn the view";
  EXPECT_NE(hint.GetText().find("Shift"), std::string::npos) << hint.GetText();
  EXPECT_EQ(hint.GetText().find("Sprint"), std::string::npos) << hint.GetText();
}

}  // namespace
}  // namespace px::test

namespace px::test {
namespace {

// The tip on the screen before a level suits the level (before a flight: flying, not galloping or
// the truck) and names the controls of the device the player came with.
TEST(ByHand, TheTipBeforeALevelSuitsItAndNamesTheControlsOfTheDeviceInUse) {
  const struct {
    const char* mode;
    InputSource device;
    std::vector<const char*> someSay, noneSay;
  } cases[] = {
      {"Free", InputSource::Keyboard, {"Hold Shift to gallop", "Press Space to jump"}, {"{", "SPRINT"}},
      {"Free", InputSource::Gamepad, {"Hold RB to gallop", "Press A to jump"}, {"{"}},
      {"Free", InputSource::Touch, {"Hold Sprint to gallop", "Press Jump to jump"}, {"{"}},
      {"helicopter", InputSource::Keyboard, {"Climb: U, down: I", "L gives", "pad"}, {"{", "allop", "animal", "truck", "ump"}},
      {"helicopter", InputSource::Touch, {"Climb: Up, down: Down", "Boost gives"}, {"{", "allop", "U,"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.mode << ", device " << int(c.device));
    TestWorld world;
    world.Build([] {});
    world.AddScene("Loading", content::BuildLoadingScene);
    PickUp(world, c.device);
    PlayerPrefs::SetString("Modeselection", c.mode);
    std::set<std::string> tips;
    for (std::uint64_t seed = 1; seed <= 40 && tips.size() < 5; ++seed) {
      Random::InitState(seed);  // each seed draws a tip
      SceneManager::LoadScene("Loading");
      world.Step();
      tips.insert(std::string(GameObject::Find("Tip")->GetComponent<Text>()->GetText()));
    }
    EXPECT_EQ(tips.size(), 5u);
    for (const char* part : c.someSay)
      EXPECT_TRUE(std::any_of(tips.begin(), tips.end(), [&](const std::string& t) { return t.find(part) != std::string::npos; }))
          << "no tip says " << part;
    for (const std::string& t : tips)
      for (const char* part : c.noneSay) EXPECT_EQ(t.find(part), std::string::npos) << t;
  }
}

// Where the level is won by its pickups, the hint line keeps the tally of them, and there is no
// truck's door to open (the level ends before any boarding).
TEST(ByHand, ALevelWonByItsPickupsKeepsTheirTallyAndHasNoDoor) {
  const struct {
    int level;
    const char* tally;  // before any is taken; null: no tally
    const char* afterOne;
  } cases[] = {
      {11, "Bones found: 0 of 8. Walk: hold W", "Bones found: 1 of 8. "},
      {13, "Hoops passed: 0 of 9. ", "Hoops passed: 1 of 9. "},
      {3, nullptr, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.level);
    TestWorld world;
    world.Build([] {});
    PickUp(world, InputSource::Keyboard);
    GamePlay& gp = StartLevel(world, "Free", c.level, true);
    world.Step(2);
    const Text& hint = *GameObject::Find("TutorialOverlay")->GetComponent<Text>();
    GameObject* door = GameObject::Find("DoorButton");
    if (!c.tally) {
      EXPECT_EQ(hint.GetText().find(" of "), std::string::npos) << hint.GetText();
      EXPECT_TRUE(door && door->ActiveInHierarchy());
      continue;
    }
    EXPECT_EQ(hint.GetText().rfind(c.tally, 0), 0u) << hint.GetText();
    EXPECT_FALSE(door && door->ActiveInHierarchy());
    // One taken the way a player takes it: the animal walks into it.
    GameObject& pickup = *gp.table.CurrentLevel().checkpointsCount[0];
    gp.PlayerObject()->transform().SetPosition(pickup.transform().Position());
    world.StepSeconds(0.5f);
    EXPECT_EQ(hint.GetText().rfind(c.afterOne, 0), 0u) << hint.GetText();
  }
}

}  // namespace
}  // namespace px::test
