// The checkpoint course: gates hidden until it starts, one gate shown at a time and passed in
// order, the count line, and the two pointers that face a gate or a fixed target.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "px/game_object.h"
#include "px/level/arrow_find.h"
#include "px/level/checkpoint.h"
#include "px/level/level_handler.h"
#include "px/level/lookat.h"
#include "px/physics.h"
#include "px/render.h"
#include "px/test/test_world.h"


namespace px::test {
namespace {

constexpr Color kGlow{0.1f, 0.9f, 0.3f, 1.f};

// `count` gates 20 m apart along +Z under one course, each with a trigger and one effect, plus an
// arrow that points at the next gate.
struct Course {
  TestWorld world;
  Ref<LevelHandler> handler;
  std::vector<Ref<Checkpoint>> gates;
  Ref<lookat> arrow;

  explicit Course(int count) {
    world.Build([&] {
      GameObject* root = GameObject::Create("Course");
      handler = root->AddComponent<LevelHandler>();
      for (int i = 0; i < count; ++i) {
        GameObject* gate = GameObject::Create("Gate" + std::to_string(i), &root->transform());
        gate->transform().SetPosition({0.f, 0.f, 20.f * float(i + 1)});
        gate->SetTag("checkpoint");
        Checkpoint* checkpoint = gate->AddComponent<Checkpoint>();
        Checkpoint::Mat mat;
        mat.actv = kGlow;
        gate->AddComponent<BoxCollider>()->isTrigger = true;
        mat.ps = GameObject::Create("Glow", &gate->transform())->AddComponent<ParticleSystem>();
        mat.ps->playOnAwake = false;  // the gate starts it
        checkpoint->mats.push_back(mat);
        gates.push_back(checkpoint);
        handler->checkpoints.push_back(checkpoint);
      }
      arrow = GameObject::Create("Arrow")->AddComponent<lookat>();
    });
    world.Step();
  }

  // Which gates are shown, as a string of 0 and 1 in course order.
  std::string Shown() const {
    std::string out;
    for (const auto& g : gates) out += g->gameObject().ActiveSelf() ? '1' : '0';
    return out;
  }
  void ExpectTrigger(int i, bool open) const {
    EXPECT_EQ(gates[std::size_t(i)]->GetComponent<Collider>()->Enabled(), open) << "gate " << i;
  }
  // The arrow's forward axis points at gate `i`.
  bool ArrowFaces(int i) const {
    const Vector3 to = gates[std::size_t(i)]->transform().Position() - arrow->transform().Position();
    return glm::dot(arrow->transform().Forward(), glm::normalize(to)) > 0.999f;
  }
};

TEST(CheckpointCourse, HiddenUntilStartedThenOneGateAtATime) {
  Course c(3);
  EXPECT_EQ(c.Shown(), "000");
  EXPECT_EQ(c.handler->currentCheckPoint, 0);
  for (int i = 0; i < 3; ++i) c.ExpectTrigger(i, false);

  c.handler->EnableCheckpoints();
  c.world.Step();
  EXPECT_TRUE(c.gates[0]->mats[0].ps->IsPlaying());
  EXPECT_FALSE(c.gates[1]->mats[0].ps->IsPlaying());
  struct Step {
    const char* shown;
    int current;
    int faced;  // the gate the course and the arrow point at
  };
  const Step steps[] = {{"100", 0, 0}, {"010", 1, 1}, {"001", 2, 2}, {"000", 3, 2}};
  for (int k = 0; k < 4; ++k) {
    SCOPED_TRACE(k);
    const Step& s = steps[k];
    EXPECT_EQ(c.Shown(), s.shown);
    EXPECT_EQ(c.handler->currentCheckPoint, s.current);
    EXPECT_EQ(c.handler->target.Get(), &c.gates[std::size_t(s.faced)]->gameObject());
    EXPECT_TRUE(c.ArrowFaces(s.faced));  // once all are passed it keeps facing the last gate
    if (s.current < 3) {
      c.ExpectTrigger(s.current, true);
      for (const auto& mat : c.gates[std::size_t(s.current)]->mats) EXPECT_EQ(mat.ps->startColor, kGlow);
      c.gates[std::size_t(s.current)]->Triggered();
      c.world.Step();
    }
  }
}

TEST(CheckpointCourse, OneGateIsCompleteAfterOnePass) {
  Course c(1);
  c.handler->EnableCheckpoints();
  EXPECT_EQ(c.Shown(), "1");
  c.gates[0]->Triggered();
  EXPECT_EQ(c.Shown(), "0");
  EXPECT_EQ(c.handler->currentCheckPoint, 1);
  EXPECT_EQ(c.handler->target.Get(), &c.gates[0]->gameObject());
  c.world.Step();  // the arrow still has a gate to face
}

TEST(CheckpointCourse, CountLineWhenStarted) {
  for (int n : {12, 5, 1}) {
    Course c(n);
    c.handler->EnableCheckpoints();
    EXPECT_EQ(c.world.log().Count(std::to_string(n) + "This is count"), 1) << n;
  }
}

TEST(CheckpointCourse, GatePassedBeforeItsFirstFrameStillMovesTheCourseOn) {
  Course c(2);
  c.handler->EnableCheckpoints();
  c.gates[0]->Triggered();  // gate 1 shown, not yet started: no course found by it yet
  ASSERT_FALSE(c.gates[1]->levelHandler);
  c.gates[1]->Triggered();
  EXPECT_EQ(c.handler->currentCheckPoint, 2);
}

TEST(CheckpointCourse, WithoutGatesStartingIsOnlyLogged) {
  Course c(0);
  c.handler->EnableCheckpoints();
  EXPECT_EQ(c.world.log().Errors(), 1);
  c.world.Step();  // the arrow has nothing to face
}

TEST(CheckpointCourse, LastCreatedCourseIsTheCurrentOne) {
  TestWorld world;
  Ref<LevelHandler> first, second;
  world.Build([&] {
    first = GameObject::Create("First")->AddComponent<LevelHandler>();
    second = GameObject::Create("Second")->AddComponent<LevelHandler>();
  });
  EXPECT_EQ(LevelHandler::ins.Get(), second.Get());
}

TEST(ArrowFind, FirstOneIsRegisteredAndEachFacesItsTarget) {
  TestWorld world;
  Ref<ArrowFind> first, second;
  Ref<GameObject> target;
  world.Build([&] {
    target = GameObject::Create("Target");
    target->transform().SetPosition({10.f, 0.f, 0.f});
    first = GameObject::Create("First")->AddComponent<ArrowFind>();
    first->target = target;
    second = GameObject::Create("Second")->AddComponent<ArrowFind>();  // no target: left alone
  });
  world.Step();
  EXPECT_EQ(ArrowFind::ins.Get(), first.Get());
  EXPECT_EQ(first->arrow.Get(), &first->gameObject());
  EXPECT_GT(glm::dot(first->transform().Forward(), vec::Right), 0.999f);
  EXPECT_GT(glm::dot(second->transform().Forward(), vec::Forward), 0.999f);
}

}  // namespace
}  // namespace px::test
