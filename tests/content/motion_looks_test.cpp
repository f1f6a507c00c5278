// What the truck shows and sounds like as it is driven in the real level: the engine's note
// rises with speed, the brake lamps light on the brake, the body leans out of a turn and dust
// rises off the tarmac; the animals' gaits call a footfall per leg each stride.
#include <gtest/gtest.h>

#include "open_level.h"
#include "px/animation.h"
#include "px/content/models.h"
#include "px/content/motion_looks.h"
#include "px/content/scenes.h"
#include "px/input.h"
#include "px/level/gameplay.h"
#include "px/prefs.h"
#include "px/render.h"
#include "px/test/test_world.h"
#include "px/ui.h"

namespace px::test {
namespace {

TEST(TruckLooks, EngineNoteBrakeLampsAndLeanFollowTheDriving) {
  TestWorld world;
  OpenLevel(world, "Free", 4);  // the truck from the start
  GamePlay& gp = *GamePlay::ins;
  GameObject* start = GameObject::Find("StartButton");
  ASSERT_NE(start, nullptr);
  ASSERT_TRUE(ui::Click(*start->GetComponent<Button>()));
  world.StepSeconds(1.5f);
  GameObject& truck = *gp.players.PlayerVehicle[std::size_t(gp.players.vehicleIndex)];
  auto* looks = truck.GetComponent<content::TruckLooks>();
  ASSERT_TRUE(looks);
  auto* lamps = truck.transform().Find("TruckModel/Body/BrakeLights")->gameObject().GetComponent<MeshRenderer>();
  ASSERT_TRUE(lamps);
  const float idle = looks->EnginePitch();
  EXPECT_EQ(lamps->material, content::TruckLooks::LampOff());

  Input::SetAxis("Throttle", InputSource::Automation, 1.f);
  world.StepSeconds(2.5f);
  EXPECT_GT(looks->EnginePitch(), idle + 0.1f);
  EXPECT_FALSE(looks->BrakeLightsOn());

  // Fast on the road: no dust off the tarmac.
  EXPECT_EQ(looks->dustLeft->ParticleCount() + looks->dustRight->ParticleCount(), 0);

  Input::SetAxis("Steer", InputSource::Automation, 1.f);  // a right turn at speed
  world.StepSeconds(0.8f);
  EXPECT_GT(looks->LeanDeg(), 0.3f);  // the left side sinks, the body rolls out of the turn
  EXPECT_LE(looks->LeanDeg(), looks->maxLeanDeg);
  Input::SetAxis("Steer", InputSource::Automation, 0.f);

  Input::SetAxis("Throttle", InputSource::Automation, -1.f);  // the brake
  world.Step(3);
  EXPECT_TRUE(looks->BrakeLightsOn());
  EXPECT_EQ(lamps->material, content::TruckLooks::LampOn());
  Input::SetAxis("Throttle", InputSource::Automation, 0.f);
  world.Step(3);
  EXPECT_FALSE(looks->BrakeLightsOn());
}

TEST(Tarmac, TellsTheRoadFromTheGrassBesideIt) {
  TestWorld world;
  world.Build([&] { content::BuildRoad(nullptr, {0.f, 0.f, 0.f}, {30.f, 0.f, 40.f}, 8.f); });  // 50 m, to the north-east
  content::Tarmac tarmac;
  EXPECT_TRUE(tarmac.Under({15.f, 0.5f, 20.f}, 0.f));    // half way along
  EXPECT_TRUE(tarmac.Under({12.f, 0.5f, 20.f}, 0.f));    // near its edge, 2.4 m across
  EXPECT_FALSE(tarmac.Under({10.f, 0.5f, 22.f}, 0.f));   // 5.2 m across: the grass
  EXPECT_FALSE(tarmac.Under({33.f, 0.5f, 44.f}, 0.f));   // past its end
}

// Counts the footfalls an animator's clips call on its object.
class FootfallCounter final : public Component {
 public:
  int count = 0;
  void Footfall() { ++count; }
  static void Bind(BindTable& t) { t.Op("Footfall", &FootfallCounter::Footfall); }
};

TEST(Hoofbeats, EachGaitCallsAFootfallPerLegEachStride) {
  for (const char* gait : {"walk", "trot", "gallop"}) {
    SCOPED_TRACE(gait);
    TestWorld world;
    Animator* anim = nullptr;
    FootfallCounter* beats = nullptr;
    world.Build([&] {
      GameObject* horse = GameObject::Create("Horse");
      content::BuildHorseModel(&horse->transform(), {}, false);
      anim = horse->AddComponent<Animator>();
      anim->controller = content::HorseController();
      beats = horse->AddComponent<FootfallCounter>();
    });
    const ClipPtr clip = content::GameModel("horse")->Clip(gait);
    anim->SetBool("run", true);
    anim->SetFloat(content::kGaitSpeed, clip->groundSpeed);
    world.Step(30);
    const int before = beats->count;
    world.StepSeconds(clip->length * 3.f, 1.f / 120.f);
    EXPECT_NEAR(beats->count - before, 12, 1);  // three strides of four legs
  }
}

}  // namespace
}  // namespace px::test
