// The animals' and rider's model files: each loads with its joints, clips and size; the gait
// follows the ground speed; a foot on the ground stays where it touched down through a stride.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <set>
#include <tuple>

#include "px/animation.h"
#include "px/content/models.h"
#include "px/content/vehicles.h"
#include "px/engine/log_sink.h"
#include "px/game_object.h"
#include "px/model.h"
#include "px/render.h"
#include "px/test/test_world.h"
#include "mainscene/road_parts.h"

namespace px::test {
namespace {

struct Expected {
  const char* file;
  float minHeight, maxHeight;  // metres, at rest
  std::vector<const char*> joints;
};

TEST(GameModels, EachLoadsWithItsJointsClipsAndSize) {
  const std::vector<const char*> quadruped{"Body", "Neck", "Head", "EarL", "EarR", "Tail", "Tail2", "LegFL", "KneeFL",
                                           "HoofFL", "LegFR", "KneeFR", "HoofFR", "LegBL", "KneeBL", "HoofBL",
                                           "LegBR", "KneeBR", "HoofBR"};
  std::vector<const char*> horse = quadruped;
  horse.push_back("Saddle");
  const Expected cases[] = {
      {"horse", 2.3f, 2.7f, horse},
      {"dog", 0.8f, 1.05f, quadruped},
      {"rider", 0.9f, 1.8f, {"RiderBody", "RiderHead", "RiderArmL", "RiderArmR", "RiderForearmL", "RiderThighL", "RiderShinR"}},
  };
  for (const Expected& e : cases) {
    SCOPED_TRACE(e.file);
    const ModelPtr m = content::GameModel(e.file);
    ASSERT_TRUE(m);
    ASSERT_EQ(m->skins.size(), 1u);
    const ModelSkin& skin = m->skins[0];
    EXPECT_LE(int(skin.joints.size()), SkinnedMeshRenderer::kMaxBones);
    std::set<std::string> names;
    for (int j : skin.joints) names.insert(m->nodes[std::size_t(j)].name);
    for (const char* j : e.joints) EXPECT_TRUE(names.count(j)) << j;
    // Every vertex weighs 1 in all over bones of its own skin.
    for (const ModelMesh& mesh : m->meshes)
      for (const ModelPrimitive& p : mesh.primitives) {
        ASSERT_EQ(p.mesh->weights.size(), p.mesh->positions.size());
        for (const Vector4& w : p.mesh->weights) ASSERT_NEAR(w.x + w.y + w.z + w.w, 1.f, 1e-3f);
      }
    const float height = 2.f * m->bounds.extents.y;
    EXPECT_GE(height, e.minHeight);
    EXPECT_LE(height, e.maxHeight);
    for (const char* clip : {"idle", "walk", "trot", "gallop", "jump"}) {
      const ClipPtr c = m->Clip(clip);
      ASSERT_TRUE(c) << clip;
      EXPECT_GT(c->length, 0.2f) << clip;
      EXPECT_EQ(c->loop, std::string(clip) != "jump") << clip;
    }
    if (std::string(e.file) != "rider") {
      // Standing on the ground, and one hoof beat per leg each stride.
      EXPECT_NEAR(m->bounds.center.y - m->bounds.extents.y, 0.f, 0.02f);
      for (const char* gait : {"walk", "trot", "gallop"}) {
        EXPECT_GT(m->Clip(gait)->groundSpeed, 0.f) << gait;
        EXPECT_EQ(m->Clip(gait)->events.size(), 4u) << gait;
      }
      EXPECT_LT(m->Clip("walk")->groundSpeed, m->Clip("trot")->groundSpeed);
      EXPECT_LT(m->Clip("trot")->groundSpeed, m->Clip("gallop")->groundSpeed);
    }
  }
}

TEST(GameModels, EachVehicleAndPropHasThePartsTheGameMoves) {
  struct Case {
    std::string file;
    std::vector<const char*> nodes;
    float minLength, maxLength;  // metres along +Z
  };
  std::vector<Case> cases;
  for (const content::VehicleKind& k : content::Trucks())
    cases.push_back({k.key, {"Body", "Door", "BrakeLights", "WheelFL", "WheelFR", "WheelBL", "WheelBR"}, 8.f, 9.5f});
  for (const content::VehicleKind& k : content::Helicopters()) cases.push_back({k.key, {"Body", "Rotor", "TailRotor"}, 6.f, 13.f});
  for (const char* prop : {"PropHayBale", "PropRock", "PropCrate", "PropHouse", "Tree"}) cases.push_back({prop, {"Body"}, 1.f, 8.f});
  cases.push_back({"Barn", {"Body"}, 10.f, 11.f});
  std::set<std::tuple<int, int, int>> shapes;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const ModelPtr m = content::GameModel(c.file);
    ASSERT_TRUE(m);
    for (const char* n : c.nodes) EXPECT_GE(m->Node(n), 0) << n;
    const float length = 2.f * m->bounds.extents.z;
    EXPECT_GE(length, c.minLength);
    EXPECT_LE(length, c.maxLength);
    EXPECT_NEAR(m->bounds.center.y - m->bounds.extents.y, 0.f, 0.3f);  // about on the ground (a rock sits in it)
    shapes.insert({m->TriangleCount(), int(m->bounds.extents.x * 100.f), int(m->bounds.extents.y * 100.f)});
  }
  EXPECT_EQ(shapes.size(), cases.size());  // each a shape of its own
}

// The level's pieces that a builder stretches: each one unit long along that axis, from where its
// copies are laid end to end, so that sections meet without gaps or overlaps.
TEST(LevelPieces, EachStretchedPieceSpansOneUnitAlongItsAxis) {
  struct Case {
    const char* file;
    int axis;
    float from;
  };
  const Case cases[] = {{"FenceRail", 2, 0.f},  {"BridgeRail", 2, 0.f},   {"BridgeDeck", 2, 0.f},  {"BridgeDeck", 0, -0.5f},
                        {"GateBeam", 0, -0.5f}, {"JumpRodRed", 0, -0.5f}, {"JumpRodBlue", 0, -0.5f}, {"FlagPole", 1, 0.f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const ModelPtr m = content::GameModel(c.file);
    ASSERT_TRUE(m);
    const float lo = m->bounds.center[c.axis] - m->bounds.extents[c.axis], hi = m->bounds.center[c.axis] + m->bounds.extents[c.axis];
    EXPECT_NEAR(lo, c.from, 1e-3f);
    EXPECT_NEAR(hi - lo, 1.f, 1e-3f);
  }
}

// The pieces' copies under `root` named `name`, in the order of their place along `axis`.
std::vector<Transform*> Copies(Transform& root, const std::string& name, int axis) {
  std::vector<Transform*> out;
  for (Transform* t : root.Children())
    if (t->gameObject().Name() == name) out.push_back(t);
  std::sort(out.begin(), out.end(), [axis](Transform* a, Transform* b) { return a->LocalPosition()[axis] < b->LocalPosition()[axis]; });
  return out;
}

TEST(LevelPieces, FencesAndBridgesAreCopiesOfOnePieceEachLaidEndToEnd) {
  TestWorld world;
  struct Case {
    const char* what;
    Transform* root;
    const char* post;
    const char* rail;
    float length;
  };
  const float length = 11.f;
  GameObject* fence = content::BuildFence(&GameObject::Create("A")->transform(), {2.f, 0.f, 1.f}, {2.f, 0.f, 1.f + length});
  GameObject* other = content::BuildFence(&GameObject::Create("B")->transform(), {0.f, 0.f, 0.f}, {7.f, 0.f, 0.f});
  GameObject* bridge = content::mainscene::BuildBridge(&GameObject::Create("C")->transform(), {0.f, 0.f, 0.f}, {0.f, 0.f, length}, 5.f);
  const Case cases[] = {{"fence", &fence->transform(), "Post", "Rail", length}, {"bridge", &bridge->transform(), "Post", "Rail", length}};
  const Mesh* fencePost = nullptr;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<Transform*> posts = Copies(*c.root, c.post, 2);
    std::vector<Transform*> rails = Copies(*c.root, c.rail, 2);
    // A bridge has a railing each side: the rails of the right-hand side.
    if (std::string(c.what) == "bridge") {
      std::erase_if(posts, [](Transform* t) { return t->LocalPosition().x < 0.f; });
      std::erase_if(rails, [](Transform* t) { return t->LocalPosition().x < 0.f; });
    }
    ASSERT_GE(posts.size(), 2u);
    ASSERT_EQ(rails.size(), posts.size() - 1);
    EXPECT_NEAR(posts.front()->LocalPosition().z, 0.f, 1e-4f);
    EXPECT_NEAR(posts.back()->LocalPosition().z, c.length, 1e-4f);
    float end = 0.f;
    for (Transform* r : rails) {
      EXPECT_NEAR(r->LocalPosition().z, end, 1e-4f);  // no gap, no overlap
      EXPECT_EQ(r->LocalScale().x, 1.f);  // stretched along its length only
      EXPECT_EQ(r->LocalScale().y, 1.f);
      end += r->LocalScale().z;
    }
    EXPECT_NEAR(end, c.length, 1e-4f);
    // Every copy of a piece draws with the same mesh and material: one batch.
    const MeshRenderer* first = posts.front()->gameObject().GetComponent<MeshRenderer>();
    ASSERT_TRUE(first && first->mesh);
    for (Transform* t : posts) {
      const MeshRenderer* r = t->gameObject().GetComponent<MeshRenderer>();
      EXPECT_EQ(r->mesh, first->mesh);
      EXPECT_EQ(r->material, first->material);
    }
    if (!fencePost) fencePost = first->mesh.get();
  }
  // Another fence shares the first one's pieces.
  EXPECT_EQ(Copies(other->transform(), "Post", 2).front()->gameObject().GetComponent<MeshRenderer>()->mesh.get(), fencePost);
  // The deck is laid section by section over the whole length, stretched to the bridge's width.
  float deck = 0.f;
  for (Transform* d : Copies(bridge->transform(), "Deck", 2)) {
    EXPECT_NEAR(d->LocalPosition().z, deck, 1e-4f);
    EXPECT_EQ(d->LocalScale().x, 5.f);
    deck += d->LocalScale().z;
  }
  EXPECT_NEAR(deck, length, 1e-4f);
}

TEST(LevelPieces, AMissingPieceIsLeftOutWithAMessage) {
  TestWorld world;
  engine::LogCapture log;
  GameObject* go = content::AddPiece(&GameObject::Create("Root")->transform(), "Post", "NoSuchPiece", {1.f, 0.f, 2.f}, vec::Zero, {1.f, 1.f, 3.f});
  ASSERT_TRUE(go);
  EXPECT_EQ(go->GetComponent<MeshRenderer>(), nullptr);
  EXPECT_EQ(go->transform().LocalPosition(), Vector3(1.f, 0.f, 2.f));
  EXPECT_TRUE(log.Contains("NoSuchPiece"));
}

// An animal built as the level builds it, its animator driven by hand.
struct Animal {
  GameObject* root = nullptr;
  Animator* animator = nullptr;
};

Animal MakeAnimal(bool horse) {
  Animal a;
  a.root = GameObject::Create(horse ? "Horse" : "Dog");
  if (horse) content::BuildHorseModel(&a.root->transform(), {}, false);
  else content::BuildDogModel(&a.root->transform(), {});
  a.animator = a.root->AddComponent<Animator>();
  a.animator->controller = horse ? content::HorseController() : content::DogController();
  return a;
}

TEST(Gait, TheClipFollowsTheGroundSpeed) {
  struct Case {
    bool horse;
    bool moving;
    float speed;
    const char* state;
    const char* clip;
  };
  const Case cases[] = {
      {true, false, 0.f, "Idle", "idle"},   {true, true, 0.5f, "Run", "walk"},   {true, true, 1.7f, "Run", "walk"},
      {true, true, 4.f, "Run", "trot"},      {true, true, 9.f, "Run", "gallop"}, {true, true, 15.f, "Run", "gallop"},
      {false, true, 1.f, "Run", "walk"},     {false, true, 3.f, "Run", "trot"},  {false, true, 7.5f, "Run", "gallop"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.horse ? "horse" : "dog") << " at " << c.speed);
    TestWorld world;
    Animal a;
    world.Build([&] { a = MakeAnimal(c.horse); });
    a.animator->SetBool("run", c.moving);
    a.animator->SetFloat(content::kGaitSpeed, c.speed);
    world.Step(30);
    EXPECT_EQ(a.animator->CurrentState(), c.state);
    ASSERT_TRUE(a.animator->CurrentClip());
    EXPECT_EQ(a.animator->CurrentClip()->name, c.clip);
  }
}

TEST(Gait, SprintingKeepsTheStrideInStep) {
  // Walk to run to sprint: the cycle goes on where it was instead of starting again.
  TestWorld world;
  Animal a;
  world.Build([&] { a = MakeAnimal(true); });
  a.animator->SetBool("run", true);
  a.animator->SetFloat(content::kGaitSpeed, 9.f);
  world.Step(20);
  const float before = a.animator->StateTime();
  a.animator->SetBool("Faster", true);
  world.Step(1);
  EXPECT_EQ(a.animator->CurrentState(), "Sprint");
  EXPECT_GT(a.animator->StateTime(), before);
}

TEST(Gait, AnAnimalWhoseAnimatorIsSwitchedOffStandsAtRest) {
  // As a passenger: the truck switches the animator off in mid-stride.
  TestWorld world;
  Animal a;
  world.Build([&] {
    a = MakeAnimal(true);
    a.root->AddComponent<content::GaitSpeed>()->animators.push_back(a.animator);
  });
  Transform* leg = a.root->transform().Find("HorseModel/Body/LegFL");
  ASSERT_TRUE(leg);
  const Quaternion rest = leg->LocalRotation();
  a.animator->SetBool("run", true);
  a.animator->SetFloat(content::kGaitSpeed, 11.f);
  world.Step(20);
  ASSERT_GT(glm::angle(leg->LocalRotation() * glm::inverse(rest)), 0.05f);  // mid-stride
  a.animator->SetEnabled(false);
  world.Step(2);
  EXPECT_LT(glm::angle(leg->LocalRotation() * glm::inverse(rest)), 1e-4f);
  // Carried 30 m meanwhile and set down again: it stands, and its pace says so at once.
  a.root->transform().Translate({0.f, 0.f, 30.f}, Space::World);
  world.Step(1);
  a.animator->SetEnabled(true);
  world.Step(2);
  EXPECT_LT(a.root->GetComponent<content::GaitSpeed>()->Speed(), 0.1f);
}

TEST(Gait, APlantedFootStaysWhereItTouchedDown) {
  // At the speed a gait is made for, a foot on the ground does not move; between gaits, where two
  // are blended, and past the fastest one, it keeps within a hand's breadth.
  struct Pace {
    float share;  // of the clip's own speed
    float horseTolerance, dogTolerance;  // metres
  };
  const Pace paces[] = {{1.f, 0.04f, 0.02f}, {0.7f, 0.1f, 0.05f}, {1.3f, 0.1f, 0.05f}, {1.6f, 0.1f, 0.05f}};
  for (const bool horse : {true, false}) {
    for (const Pace& pace : paces) {
      for (const char* gait : {"walk", "trot", "gallop"}) {
        SCOPED_TRACE(testing::Message() << (horse ? "horse " : "dog ") << gait << " at " << pace.share);
        TestWorld world;
        Animal a;
        world.Build([&] { a = MakeAnimal(horse); });
        const ClipPtr clip = content::GameModel(horse ? "horse" : "dog")->Clip(gait);
        ASSERT_TRUE(clip);
        const float v = clip->groundSpeed * pace.share;
        a.animator->SetBool("run", true);
        a.animator->SetFloat(content::kGaitSpeed, v);
        world.Step(40);  // past the fade from standing
        const float dt = 1.f / 120.f;
        const float tolerance = horse ? pace.horseTolerance : pace.dogTolerance;
        // Over two strides: where a hoof is at its lowest it is on the ground; it must not slide.
        Transform* hoofs[2] = {a.root->transform().Find(horse ? "HorseModel/Body/LegFL/KneeFL/HoofFL" : "DogModel/Body/LegFL/KneeFL/HoofFL"),
                               a.root->transform().Find(horse ? "HorseModel/Body/LegBR/KneeBR/HoofBR" : "DogModel/Body/LegBR/KneeBR/HoofBR")};
        ASSERT_TRUE(hoofs[0] && hoofs[1]);
        float ground[2] = {1e9f, 1e9f};
        std::vector<Vector3> track[2];
        const int frames = int(2.f * clip->length / dt);
        for (int f = 0; f < frames; ++f) {
          a.root->transform().Translate({0.f, 0.f, v * dt}, Space::World);
          world.Step(1, dt);
          for (int i = 0; i < 2; ++i) {
            track[i].push_back(hoofs[i]->Position());
            ground[i] = std::min(ground[i], hoofs[i]->Position().y);
          }
        }
        for (int i = 0; i < 2; ++i) {
          int planted = 0;
          float worst = 0.f;
          std::optional<Vector3> down;
          for (const Vector3& p : track[i]) {
            if (p.y > ground[i] + 0.005f) {
              down.reset();
              continue;
            }
            ++planted;
            if (!down) down = p;
            worst = std::max(worst, glm::length(Vector2(p.x - down->x, p.z - down->z)));
          }
          EXPECT_GT(planted, 2) << "the foot never rests";
          EXPECT_LT(worst, tolerance) << "hoof " << i << " slides on the ground";
        }
      }
    }
  }
}

}  // namespace
}  // namespace px::test
