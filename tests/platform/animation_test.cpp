// Animation: parameter-driven transitions, a one-shot state returning, events, poses on bones.
#include <gtest/gtest.h>

#include "px/animation.h"
#include "px/test/test_world.h"

namespace px::test {
namespace {

// Steps small scenes in a TestWorld and reads the angle of a bone named "Leg" to see what Animator
// and Animation have done. The clips made here give the same pose at any time, so the angle shows
// which clip is playing or how far a cross-fade has come. Listener counts the clip events that
// reach it by name.
ClipPtr Swing(const char* name, float degrees, bool loop = true, float length = 1.f) {
  auto c = std::make_shared<AnimationClip>();
  c->name = name;
  c->loop = loop;
  c->length = length;
  c->sample = [degrees](float, Pose& out) { out.push_back({"Leg", quat::Euler(degrees, 0.f, 0.f)}); };
  return c;
}

struct Listener : Component {
  int steps = 0;
  void Step() { ++steps; }
  // The bound name must match the "Step" in the clip's event, as the two are joined only by that
  // string.
  static void Bind(BindTable& t) { t.Op("Step", &Listener::Step); }
};

TEST(Animator, ParametersDriveStatesAndAOneShotReturns) {
  TestWorld world;
  auto ctrl = std::make_shared<AnimatorController>();
  auto walk = std::const_pointer_cast<AnimationClip>(Swing("walk", 20.f));
  walk->events.push_back({0.5f, "Step"});
  // Jump is the one state whose clip does not loop; it lasts 0.5 and names idle as the state to go
  // back to.
  ctrl->states = {{"idle", Swing("idle", 0.f)}, {"walk", walk}, {"Jump", Swing("jump", 60.f, false, 0.5f), 1.f, "idle", 0.f}};
  ctrl->transitions = {{"idle", "walk", [](const Animator& a) { return a.GetBool("run"); }, 0.f},
                       {"walk", "idle", [](const Animator& a) { return !a.GetBool("run"); }, 0.f}};
  ctrl->defaultState = "idle";
  Ref<Animator> anim;
  Ref<GameObject> leg;
  Ref<Listener> listener;
  world.Build([&] {
    auto* horse = GameObject::Create("Horse");
    // The leg sits two levels below the Animator, so the bone must be found by name deeper than
    // its direct children.
    leg = GameObject::Create("Leg", &GameObject::Create("Body", &horse->transform())->transform());
    anim = horse->AddComponent<Animator>();
    anim->controller = ctrl;
    listener = horse->AddComponent<Listener>();
  });
  world.Step(2);
  EXPECT_EQ(anim->CurrentState(), "idle");
  anim->SetBool("run", true);
  world.Step(60);
  EXPECT_EQ(anim->CurrentState(), "walk");
  EXPECT_NEAR(leg->transform().LocalEulerAngles().x, 20.f, 0.01f);
  EXPECT_EQ(listener->steps, 1);  // one event per second of walking
  // Cleared before the jump; otherwise the idle-to-walk transition would fire after the return and
  // the last state would not be idle.
  anim->SetBool("run", false);
  anim->Play("Jump");
  // Checked without a step in between: Play changes the state at once.
  EXPECT_EQ(anim->CurrentState(), "Jump");
  world.Step(40);
  EXPECT_EQ(anim->CurrentState(), "idle");
  anim->Play("Nope");
  EXPECT_TRUE(world.log().Contains("no animation state \"Nope\""));
}

TEST(Animation, ClipPlayerCrossFadesByName) {
  TestWorld world;
  Ref<Animation> player;
  Ref<GameObject> leg;
  world.Build([&] {
    auto* model = GameObject::Create("Model");
    leg = GameObject::Create("Leg", &model->transform());
    player = model->AddComponent<Animation>();
    player->clips = {Swing("idle", 0.f), Swing("move", 30.f)};
    player->defaultClip = "idle";
  });
  world.Step();
  EXPECT_TRUE(player->IsPlaying("idle"));
  player->CrossFade("move", 0.5f);
  world.Step(15);
  // The fade runs from 0 to 30 degrees, so a reading well inside both ends shows a blend and not a
  // sudden switch.
  const float mid = leg->transform().LocalEulerAngles().x;
  EXPECT_GT(mid, 5.f);
  EXPECT_LT(mid, 25.f);
  world.Step(30);
  EXPECT_NEAR(leg->transform().LocalEulerAngles().x, 30.f, 0.01f);
  // A bone replaced by another of its name is posed from then on.
  Ref<GameObject> model(&leg->transform().Parent()->gameObject());
  Destroy(leg.Get());
  // Lets the old leg go before its replacement appears, so two bones never share the name.
  world.Step();
  Ref<GameObject> newLeg = GameObject::Create("Leg", &model->transform());
  world.Step();
  EXPECT_NEAR(newLeg->transform().LocalEulerAngles().x, 30.f, 0.01f);
}

}  // namespace
}  // namespace px::test
