// The callback order of creation, activation, deactivation, disabling, destruction and
// objects made at run time.
#include <gtest/gtest.h>

#include <memory>
#include <random>

#include "px/engine/world.h"
#include "px/registered.h"
#include "px/test/test_world.h"
#include "px/time.h"
#include "recorder.h"

namespace px::test {
namespace {

using Lines = std::vector<std::string>;

// The common scene: A with child C, and B, which is inactive and has no parent. Each object
// carries a Recorder that writes its callbacks into the one journal as "name:callback". Tests
// usually step once and call Take to throw away the lines from starting up, then act and compare
// the exact lines that follow.
struct LifecycleTest : ::testing::Test {
  Journal j;  // outlives the world, whose last callbacks still write to it
  TestWorld world;
  Ref<GameObject> a, b, c;
  Ref<Recorder> ra, rb, rc;

  void SetUp() override {
    world.Build([&] {
      a = GameObject::Create("A");
      b = GameObject::Create("B");
      // Switched off before its recorder is added, so B must stay silent until something activates
      // it.
      b->SetActive(false);
      c = GameObject::Create("C", &a->transform());
      ra = AddRecorder(a.Get(), j);
      rb = AddRecorder(b.Get(), j);
      rc = AddRecorder(c.Get(), j);
      // No callback may run while the builder wires the scene.
      EXPECT_TRUE(j.lines.empty());
    });
  }
};

TEST_F(LifecycleTest, SceneCreationThenStartBeforeFirstFrame) {
  // Awake and OnEnable come in pairs, object by object, as soon as the scene is built. Start waits
  // for the first frame.
  EXPECT_EQ(j.Take(), (Lines{"A:Awake", "A:OnEnable", "C:Awake", "C:OnEnable"}));
  world.Step();
  EXPECT_EQ(j.Take(), (Lines{"A:Start", "C:Start", "A:Update", "C:Update"}));
}

TEST_F(LifecycleTest, InactiveObjectIsCreatedWhenFirstActivated) {
  world.Step();
  j.Take();
  b->SetActive(true);
  EXPECT_EQ(j.Take(), (Lines{"B:Awake", "B:OnEnable"}));
  world.Step();
  // B's Start comes before every Update of the frame. C updates after B although it is A's child,
  // because updates follow creation and not the hierarchy.
  EXPECT_EQ(j.Take(), (Lines{"B:Start", "A:Update", "B:Update", "C:Update"}));  // creation order
}

TEST_F(LifecycleTest, DeactivatingParentDisablesChildrenAndStopsUpdates) {
  world.Step();
  j.Take();
  a->SetActive(false);
  EXPECT_EQ(j.Take(), (Lines{"A:OnDisable", "C:OnDisable"}));
  EXPECT_FALSE(c->ActiveInHierarchy());
  // C keeps its own active flag while its parent is off, which is why activating A alone brings it
  // back.
  EXPECT_TRUE(c->ActiveSelf());
  world.Step();
  EXPECT_TRUE(j.Take().empty());
  a->SetActive(true);
  EXPECT_EQ(j.Take(), (Lines{"A:OnEnable", "C:OnEnable"}));  // no second Awake or Start
  world.Step();
  EXPECT_EQ(j.Take(), (Lines{"A:Update", "C:Update"}));
}

TEST_F(LifecycleTest, DisabledComponentGetsNoStartUntilEnabled) {
  world.Step();
  j.Take();
  ra->SetEnabled(false);
  EXPECT_EQ(j.Take(), (Lines{"A:OnDisable"}));
  world.Step();
  EXPECT_EQ(j.Take(), (Lines{"C:Update"}));
  ra->SetEnabled(true);
  EXPECT_EQ(j.Take(), (Lines{"A:OnEnable"}));
}

TEST(Lifecycle, ComponentDisabledFromTheStartIsCreatedButNotStarted) {
  Journal k;
  TestWorld world;
  Ref<Recorder> late;
  // The last argument adds the recorder disabled. It still gets Awake, since its object is active,
  // but OnEnable and Start wait for SetEnabled.
  world.Build([&] { late = AddRecorder(GameObject::Create("D"), k, false); });
  EXPECT_EQ(k.Take(), (Lines{"D:Awake"}));
  world.Step(3);
  EXPECT_TRUE(k.Take().empty());
  late->SetEnabled(true);
  world.Step();
  EXPECT_EQ(k.Take(), (Lines{"D:OnEnable", "D:Start", "D:Update"}));
}

TEST_F(LifecycleTest, DestroyHappensAtEndOfFrameAndClearsHandles) {
  world.Step();
  j.Take();
  Destroy(a.Get());
  EXPECT_TRUE(a);  // still there until the frame ends
  EXPECT_TRUE(j.Take().empty());
  world.Step();
  // The doomed objects still get this frame's Update. Then both are disabled before either gets
  // OnDestroy, so an OnDestroy here never meets a partner that is still enabled.
  EXPECT_EQ(j.Take(), (Lines{"A:Update", "C:Update", "A:OnDisable", "C:OnDisable", "A:OnDestroy", "C:OnDestroy"}));
  // Destroying A takes its child C and their components with it, and the handles to them turn
  // empty without being reset.
  EXPECT_FALSE(a);
  EXPECT_FALSE(c);
  EXPECT_FALSE(rc);
  EXPECT_TRUE(b);
}

TEST_F(LifecycleTest, DestroyingAComponentKeepsItsObject) {
  world.Step();
  j.Take();
  Destroy(rc.Get());
  world.Step();
  EXPECT_EQ(j.Take(), (Lines{"A:Update", "C:Update", "C:OnDisable", "C:OnDestroy"}));
  EXPECT_FALSE(rc);
  ASSERT_TRUE(c);
  EXPECT_EQ(c->GetComponent<Recorder>(), nullptr);
}

TEST_F(LifecycleTest, NeverActivatedObjectGetsNoDestroyStep) {
  Destroy(b.Get());
  world.Step();
  // rfind with position 0 looks only at the start of the line, so this rejects callbacks of B and
  // lets the others' pass.
  for (const auto& l : j.Take()) EXPECT_NE(l.rfind("B:", 0), 0u) << l;
}

TEST_F(LifecycleTest, TemplateInstancesAreCreatedAtOnceAndStartedBeforeNextFrame) {
  world.Step();
  j.Take();
  // The template is a function that builds the objects and returns their root. It captures the
  // journal, so its instances write to the same one.
  Prefab tmpl([&] {
    auto* root = GameObject::Create("T");
    AddRecorder(root, j);
    AddRecorder(GameObject::Create("T2", &root->transform()), j);
    return root;
  });
  GameObject* made = Instantiate(tmpl, &a->transform());
  EXPECT_EQ(j.Take(), (Lines{"T:Awake", "T:OnEnable", "T2:Awake", "T2:OnEnable"}));
  EXPECT_EQ(made->transform().Parent(), &a->transform());
  world.Step();
  // Both new objects start before any Update runs, then update after the older objects, A and C.
  EXPECT_EQ(j.Take(), (Lines{"T:Start", "T2:Start", "A:Update", "C:Update", "T:Update", "T2:Update"}));
}

TEST_F(LifecycleTest, AddedAtRunTimeToActiveObjectIsCreatedAtOnce) {
  world.Step();
  j.Take();
  AddRecorder(GameObject::Create("R"), j);
  EXPECT_EQ(j.Take(), (Lines{"R:Awake", "R:OnEnable"}));
}

TEST_F(LifecycleTest, ComponentAddedToAnInactiveObjectIsCreatedWhenItIsActivated) {
  world.Step();
  j.Take();
  a->SetActive(false);
  // Throws away the OnDisable lines, so that the next check sees only what adding the recorder
  // causes.
  j.Take();
  AddRecorder(a.Get(), j);  // a second recorder, named after the object too
  EXPECT_TRUE(j.Take().empty());
  a->SetActive(true);
  // Activation goes component by component: the first recorder is only enabled again, the new one
  // gets its delayed Awake and then OnEnable, and the child follows.
  EXPECT_EQ(j.Take(), (Lines{"A:OnEnable", "A:Awake", "A:OnEnable", "C:OnEnable"}));
}

TEST(Lifecycle, FixedStepsFollowScaledTime) {
  struct Case {
    float timeScale;
    float dt;
    int frames;
    int fixedSteps;
  };
  // The expected counts come from 50 fixed steps per scaled second. 60 frames of 1/60 s make one
  // second and 50 steps, half speed gives 25, and a time scale of 0 gives none. The 2 s frame is
  // cut to 1/3 s, which is 16.67 steps' worth, and 17 are expected.
  for (const Case& k : {Case{1.f, 1.f / 60.f, 60, 50}, Case{0.f, 1.f / 60.f, 60, 0}, Case{0.5f, 1.f / 60.f, 60, 25},
                        Case{1.f, 0.1f, 10, 50}, Case{1.f, 2.f, 1, 17}}) {  // a long frame counts as 1/3 s
    Journal j;
    TestWorld world;
    Ref<Recorder> r;
    world.Build([&] { r = AddRecorder(GameObject::Create("A"), j); });
    world.Step();  // start
    // Forgets the steps of the starting frame, which ran before the case's time scale was set.
    r->fixedSteps = 0;
    Time::SetTimeScale(k.timeScale);
    world.Step(k.frames, k.dt);
    EXPECT_EQ(r->fixedSteps, k.fixedSteps) << "scale " << k.timeScale << " dt " << k.dt;
  }
}

// A scene error is caught, logged once with the object's and component's names, and the frame
// goes on; a hook that keeps failing is counted instead of flooding the log, and after
// World::kStopHookAfter failures it is no longer called. Each hook of each component is told
// apart.
TEST(Lifecycle, SceneErrorIsCaughtLoggedOnceWithNamesAndTheFrameGoesOn) {
  struct NeedsTarget : Component {
    Ref<GameObject> target;
    int updates = 0, lates = 0;
    void Update() override {
      ++updates;
      target->SetActive(false);  // unset: a scene error
    }
    void LateUpdate() override {
      if (++lates <= 3) target->SetActive(true);
    }
  };
  Journal j;
  TestWorld world;
  NeedsTarget* n = nullptr;
  NeedsTarget* other = nullptr;
  world.Build([&] {
    n = GameObject::Create("Gate")->AddComponent<NeedsTarget>();
    other = GameObject::Create("Fence")->AddComponent<NeedsTarget>();
    AddRecorder(GameObject::Create("After"), j);
  });
  constexpr int kFrames = 30;
  world.Step(kFrames);
  world.ExpectSceneErrors(4);  // Update and LateUpdate of both components, once each
  EXPECT_TRUE(world.log().Contains("scene error in Gate/"));
  EXPECT_TRUE(world.log().Contains("NeedsTarget"));
  EXPECT_EQ(n->updates, engine::World::kStopHookAfter);
  EXPECT_EQ(other->updates, engine::World::kStopHookAfter);
  EXPECT_EQ(n->lates, kFrames);  // its late step came back to health and goes on
  EXPECT_EQ(world.log().Count("(Update) failed 10 times in all; it is no longer called"), 2);
  EXPECT_EQ(std::count(j.lines.begin(), j.lines.end(), "After:Update"), kFrames);
  // The repeats nobody was told of are counted when the scene goes.
  world.Build([] {});
  EXPECT_EQ(world.log().Count("(LateUpdate) failed 2 more times after the error logged"), 2);
}

// A component whose destruction is being carried out is found by no finder, the lists as well as
// the single ones: from its own destroy step it sees only the sibling that stays.
TEST(Lifecycle, NoFinderSeesAComponentBeingDestroyed) {
  struct Probe : Component {
    std::vector<std::vector<Component*>>* seen = nullptr;
    void OnDestroy() override {
      if (!seen) return;
      auto list = [](const std::vector<Probe*>& v) { return std::vector<Component*>(v.begin(), v.end()); };
      *seen = {{GetComponent<Probe>()}, list(gameObject().GetComponents<Probe>()), {FindObjectOfType<Probe>()},
               list(FindObjectsOfType<Probe>())};
    }
  };
  TestWorld world;
  Probe *goes = nullptr, *stays = nullptr;
  world.Build([&] {
    GameObject* go = GameObject::Create("Pair");
    goes = go->AddComponent<Probe>();  // first in every list: a finder without the rule sees it
    stays = go->AddComponent<Probe>();
  });
  std::vector<std::vector<Component*>> seen;
  goes->seen = &seen;
  Destroy(goes);
  world.Step();
  const char* finders[] = {"GetComponent", "GetComponents", "FindObjectOfType", "FindObjectsOfType"};
  ASSERT_EQ(seen.size(), 4u);
  for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(seen[i], std::vector<Component*>{stays}) << finders[i];
}

TEST(Lifecycle, FindersSeeActiveObjectsOnly) {
  TestWorld world;
  world.Build([&] {
    GameObject::Create("Hidden")->SetActive(false);
    auto* shown = GameObject::Create("Shown");
    shown->SetTag("Player");
    shown->AddComponent<Recorder>();
  });
  EXPECT_EQ(GameObject::Find("Hidden"), nullptr);
  ASSERT_NE(GameObject::Find("Shown"), nullptr);
  EXPECT_EQ(GameObject::FindWithTag("Player"), GameObject::Find("Shown"));
  EXPECT_NE(FindObjectOfType<Recorder>(), nullptr);
  // The argument true includes inactive objects, and there is still just one Recorder in the
  // scene.
  EXPECT_EQ(FindObjectsOfType<Recorder>(true).size(), 1u);
}

// Finding by tag follows the tags as they change, in creation order, and forgets what is gone.
TEST(Lifecycle, FindingByTagFollowsRetaggingAndDestroys) {
  TestWorld world;
  GameObject *a = nullptr, *b = nullptr, *c = nullptr;
  world.Build([&] {
    a = GameObject::Create("A");
    b = GameObject::Create("B");
    c = GameObject::Create("C");
    c->SetTag("Gate");
    a->SetTag("Gate");  // tagged after C, found before it: creation order counts
    b->SetTag("Gate");
    // An object has one tag, so this takes B out of the "Gate" results.
    b->SetTag("Wall");
  });
  auto names = [](const std::vector<GameObject*>& list) {
    std::string out;
    for (GameObject* g : list) out += g->Name();
    return out;
  };
  EXPECT_EQ(names(GameObject::FindGameObjectsWithTag("Gate")), "AC");
  EXPECT_EQ(GameObject::FindWithTag("Wall"), b);
  EXPECT_EQ(GameObject::FindWithTag("Nothing"), nullptr);
  a->SetActive(false);
  EXPECT_EQ(GameObject::FindWithTag("Gate"), c);
  a->SetActive(true);
  Destroy(a);
  // Destroy hides an object from tag searches at once, although the object itself lasts until the
  // frame ends.
  EXPECT_EQ(GameObject::FindWithTag("Gate"), c);  // going at the end of the frame: no longer found
  world.Step();
  b->SetTag("Gate");
  // B comes first although it got the tag again long after C: its place comes from its creation.
  EXPECT_EQ(names(GameObject::FindGameObjectsWithTag("Gate")), "BC");
  EXPECT_TRUE(GameObject::FindGameObjectsWithTag("Wall").empty());
}

// Finding by type keeps up with objects and components made, activated and destroyed between
// two searches, in the order of a scan of the scene.
TEST(Lifecycle, FindingByTypeFollowsAdditionsAndDestroys) {
  struct Marker : Component {};
  // Derives from Marker, so that a search for the base type has to find it as well.
  struct Special : Marker {};
  TestWorld world;
  GameObject *a = nullptr, *b = nullptr;
  world.Build([&] {
    a = GameObject::Create("A");
    b = GameObject::Create("B");
    b->AddComponent<Special>();
  });
  auto names = [](const std::vector<Marker*>& list) {
    std::string out;
    for (Marker* m : list) out += m->gameObject().Name();
    return out;
  };
  EXPECT_EQ(names(FindObjectsOfType<Marker>()), "B");  // a derived type counts
  a->AddComponent<Marker>();
  // Made outside Build, after a search has already run, so the next search must notice new objects
  // as well as new components.
  GameObject* c = GameObject::Create("C");
  c->AddComponent<Marker>();
  c->AddComponent<Marker>();
  // The result lists components, not objects, so C appears twice for its two markers.
  EXPECT_EQ(names(FindObjectsOfType<Marker>()), "ABCC");
  EXPECT_EQ(FindObjectOfType<Special>(), b->GetComponent<Special>());
  b->SetActive(false);
  EXPECT_EQ(names(FindObjectsOfType<Marker>()), "ACC");
  EXPECT_EQ(FindObjectOfType<Special>(), nullptr);
  EXPECT_EQ(names(FindObjectsOfType<Marker>(true)), "ABCC");
  Destroy(a->GetComponent<Marker>());
  Destroy(c);
  // The two destroys differ until the frame ends: a destroyed object's components are left out at
  // once, while a single destroyed component is still found. B is missing because it is inactive.
  EXPECT_EQ(names(FindObjectsOfType<Marker>()), "A");  // C is going; A's marker until the frame ends
  world.Step();
  EXPECT_TRUE(FindObjectsOfType<Marker>().empty());
  // B's marker was never destroyed, only hidden by its inactive object, so the search that
  // includes inactive objects still finds it.
  EXPECT_EQ(names(FindObjectsOfType<Marker>(true)), "B");
}

// The lists kept by type follow every addition and removal as a fresh scan of the scene would
// see it, in its order: objects made and destroyed out of order, components on earlier objects,
// whole subtrees going, a scene change, and freed memory taken again by new components.
TEST(Lifecycle, FindingByTypeAgreesWithAScanThroughRandomChanges) {
  struct Marker : Component {};
  struct Special : Marker {};
  struct Other : Component {};
  struct Face {  // found through a component that is one too, away from the component's start
    virtual ~Face() = default;
    int mark = 5;
  };
  struct Both : Other, Face {};
  TestWorld world;
  world.Build([] {});
  auto scan = []<class T>(T*) {
    std::vector<T*> out;
    detail::ForEachObject([&](GameObject& go) {
      if (go.DestroyRequested()) return;
      for (const auto& c : go.Components())
        if (auto* m = dynamic_cast<T*>(c.get()); m && !c->BeingDestroyed()) out.push_back(m);
    });
    return out;
  };
  std::mt19937 random(7);
  auto pick = [&](int n) { return int(random() % unsigned(n)); };
  std::vector<Ref<GameObject>> objects;
  for (int step = 0; step < 3000; ++step) {
    std::erase_if(objects, [](const Ref<GameObject>& r) { return !r; });
    const int what = objects.empty() ? 0 : pick(11);
    GameObject* some = objects.empty() ? nullptr : objects[std::size_t(pick(int(objects.size())))].Get();
    switch (what) {
      case 0:
      case 1: objects.emplace_back(GameObject::Create("o", some && pick(2) ? &some->transform() : nullptr)); break;
      case 2: some->AddComponent<Marker>(); break;
      case 3: some->AddComponent<Special>(); break;
      case 4: some->AddComponent<Other>(); break;
      case 5: some->AddComponent<Both>(); break;
      case 6:
        if (!some->Components().empty()) Destroy(some->Components()[std::size_t(pick(int(some->Components().size())))].get());
        break;
      case 7: Destroy(some); break;
      case 8: world.Step(); break;
      case 9:
        if (pick(40) == 0) world.Build([] {});  // a new scene: everything goes
        break;
      default: (void)FindObjectOfType<Special>(true); break;  // a third list kept in step too
    }
    ASSERT_EQ(FindObjectsOfType<Marker>(true), scan(static_cast<Marker*>(nullptr))) << "after step " << step << " (" << what << ")";
    const std::vector<Face*> faces = FindObjectsOfType<Face>(true);
    ASSERT_EQ(faces, scan(static_cast<Face*>(nullptr))) << "after step " << step << " (" << what << ")";
    for (Face* f : faces) ASSERT_EQ(f->mark, 5);
  }
}

// The interfaces between the game's parts: the one made last is current; destroying it leaves
// none current, destroying an older one leaves the current alone. The interface need not be the
// first base of its implementation.
TEST(Registered, TheLastMadeIsCurrentUntilItGoes) {
  struct Door : Registered<Door> {
    virtual ~Door() = default;
  };
  struct Padding {
    virtual ~Padding() = default;
    double before = 0.;
  };
  struct Truck final : Padding, Door {};
  EXPECT_EQ(Door::Current(), nullptr);
  {
    Truck first;
    EXPECT_EQ(Door::Current(), &first);
    {
      auto second = std::make_unique<Truck>();
      EXPECT_EQ(Door::Current(), second.get());
      second.reset();
      EXPECT_EQ(Door::Current(), nullptr);
    }
    auto third = std::make_unique<Truck>();
    {
      Truck latest;  // made last, so current while it lives
      EXPECT_EQ(Door::Current(), &latest);
    }
    EXPECT_EQ(Door::Current(), nullptr);
    Truck fourth;
    third.reset();
    EXPECT_EQ(Door::Current(), &fourth);
  }
  EXPECT_EQ(Door::Current(), nullptr);
}

}  // namespace
}  // namespace px::test
