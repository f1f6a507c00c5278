// The level's decorations as built: every barn wears the one barn paint with a tint from its list,
// the water splashes when the truck drives in, and the complete screen bursts confetti.
#include <gtest/gtest.h>

#include "open_level.h"
#include "px/content/scenes.h"
#include "px/game_object.h"
#include "px/level/checkpoint.h"
#include "px/level/gameplay.h"
#include "px/physics.h"
#include "px/prefs.h"
#include "px/render.h"
#include "px/test/test_world.h"

namespace px::test {
namespace {

int Bursts() {
  int n = 0;
  for (ParticleSystem* p : FindObjectsOfType<ParticleSystem>())
    if (p->gameObject().Name() == "Particles") ++n;
  return n;
}

TEST(LevelDecorations, BarnsShareATintedPaintWaterSplashesAndTheCompleteScreenBurstsConfetti) {
  TestWorld world;
  OpenLevel(world, "Free", 4);
  GamePlay* gp = GamePlay::ins.Get();
  ASSERT_NE(gp, nullptr);

  MaterialPtr barnPaint;
  int barns = 0;
  for (MeshRenderer* r : FindObjectsOfType<MeshRenderer>(true)) {
    if (r->gameObject().Name() != "Barn") continue;
    ++barns;
    if (!barnPaint) barnPaint = r->material;
    EXPECT_EQ(r->material, barnPaint) << "one paint for every barn";
  }
  ASSERT_GT(barns, 0);
  EXPECT_NE(barnPaint->mainTexture, nullptr) << "a tint was picked when the level started";

  GameObject* water = nullptr;
  for (GameObject* w : GameObject::FindGameObjectsWithTag("water"))
    if (w->ActiveInHierarchy()) water = w;
  ASSERT_NE(water, nullptr) << "level 4 has its ponds";
  GameObject* truck = gp->ChosenVehicle();
  ASSERT_NE(truck, nullptr);
  ASSERT_EQ(Bursts(), 0);
  if (auto* body = truck->GetComponent<Rigidbody>()) body->MovePosition(water->transform().Position());
  truck->transform().SetPosition(water->transform().Position());
  world.Step(5);
  EXPECT_EQ(Bursts(), 1) << "the splash";

  gp->LevelUpFunc();
  world.StepSeconds(1.2f);
  EXPECT_GE(Bursts(), 2) << "and the confetti";
  world.StepSeconds(3.f);
  EXPECT_EQ(Bursts(), 0) << "both gone after their time";
}

// With flashing effects turned off in the settings, a gate shows by its steady glow without its
// sparks, and the complete screen comes up without its confetti.
TEST(LevelDecorations, FlashingEffectsOffMeanNoSparksAndNoConfetti) {
  for (const int flashing : {1, 0}) {
    TestWorld world;
    PlayerPrefs::SetInt("FlashEffects", flashing);
    OpenLevel(world, "Free", 4);
    Checkpoint* gate = nullptr;
    for (Checkpoint* c : FindObjectsOfType<Checkpoint>(true))
      if (c->gameObject().ActiveInHierarchy() || !gate) gate = c;
    ASSERT_NE(gate, nullptr) << "level 4 has its gates";
    for (Transform* t = &gate->transform(); t; t = t->Parent()) t->gameObject().SetActive(true);
    world.Step(2);
    ASSERT_FALSE(gate->mats.empty());
    EXPECT_EQ(gate->mats.front().ps->IsPlaying(), flashing == 1) << "flashing " << flashing;
    GamePlay::ins->LevelUpFunc();
    world.StepSeconds(1.2f);
    EXPECT_EQ(Bursts() > 0, flashing == 1) << "flashing " << flashing;
  }
}

}  // namespace
}  // namespace px::test
