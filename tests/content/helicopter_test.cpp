// The helicopter in the real gameplay scene: it takes off and flies on the player's input, and
// its rotors and their sound wind up with its speed and down again when it hovers.
#include <gtest/gtest.h>

#include "px/audio.h"
#include "px/content/models.h"
#include "px/content/scenes.h"
#include "px/input.h"
#include "px/level/gameplay.h"
#include "px/prefs.h"
#include "px/test/test_world.h"
#include "px/ui.h"

namespace px::test {
namespace {

TEST(Helicopter, FliesOnInputAndItsRotorsFollowItsSpeed) {
  TestWorld world;
  PlayerPrefs::SetString("Modeselection", "helicopter");
  PlayerPrefs::SetInt("CurrentLevel", 1);
  world.AddScene("MainScene", content::BuildMainScene);
  world.Step(3);
  GamePlay& gp = *GamePlay::ins;
  GameObject& heli = *gp.PlayerVehicle[2];
  ASSERT_TRUE(heli.ActiveInHierarchy());
  GameObject* start = GameObject::Find("StartButton");
  ASSERT_NE(start, nullptr);
  ASSERT_TRUE(ui::Click(*start->GetComponent<Button>()));
  world.Step(2);

  Transform* rotorObject = heli.transform().Find("HelicopterModel/Rotor");
  ASSERT_NE(rotorObject, nullptr);
  auto* rotor = rotorObject->gameObject().GetComponent<content::Spinner>();
  auto* sound = heli.GetComponent<AudioSource>();
  ASSERT_TRUE(rotor && sound);
  const float startSpin = rotor->degreesPerSecond;  // winding up from a standstill
  world.StepSeconds(2.f);
  const float idleSpin = rotor->degreesPerSecond, idleVolume = sound->volume;
  EXPECT_LT(startSpin, idleSpin * 0.2f);
  EXPECT_TRUE(sound->IsPlaying());

  const Vector3 from = heli.transform().Position();
  Input::SetAxis("Vertical", InputSource::Automation, 1.f);
  Input::SetKey(Key::U, InputSource::Automation, true);
  Input::SetKey(Key::L, InputSource::Automation, true);
  world.StepSeconds(5.f);
  const Vector3 to = heli.transform().Position();
  EXPECT_GT(to.y - from.y, 20.f);                       // it took off
  EXPECT_GT(glm::length(Vector3(to - from)), 60.f);     // and flew, boosting
  EXPECT_GT(rotor->degreesPerSecond, idleSpin * 1.4f);
  EXPECT_GT(sound->volume, idleVolume + 0.2f);
  EXPECT_GT(sound->pitch, 1.f);  // the beat rises with the blades

  Input::SetAxis("Vertical", InputSource::Automation, 0.f);
  Input::SetKey(Key::U, InputSource::Automation, false);
  Input::SetKey(Key::L, InputSource::Automation, false);
  world.StepSeconds(4.f);
  EXPECT_NEAR(rotor->degreesPerSecond, idleSpin, idleSpin * 0.05f);
  EXPECT_NEAR(sound->volume, idleVolume, 0.02f);
}

}  // namespace
}  // namespace px::test
