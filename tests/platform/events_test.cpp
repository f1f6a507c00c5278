// Scene events: persistent and run-time listeners, snapshots, dead targets; handles.
#include <gtest/gtest.h>

#include "px/event.h"
#include "px/test/test_world.h"

namespace px::test {
namespace {

// Checks which listeners a scene event calls, and what a handle does once its object is gone. Each
// event test builds a world with one Target, whose fields show the calls that arrived. Bind
// supplies the names that AddPersistent looks up by string, while AddListener takes a closure and
// an owner. Destruction is carried out in world.Step(), so the tests step before checking a dead
// target.
struct Target : Component {
  int presses = 0;
  float value = 0.f;
  void Press() { ++presses; }
  void SetValue(float v) { value = v; }
  static void Bind(BindTable& t) {
    t.Op("Press", &Target::Press);
    t.Op("SetValue", &Target::SetValue);
  }
};

TEST(Events, InvokeRunsOverASnapshotAndRemoveAllKeepsSceneWiring) {
  TestWorld world;
  Ref<Target> target;
  world.Build([&] { target = GameObject::Create("T")->AddComponent<Target>(); });
  Event onClick;
  onClick.AddPersistent(target.Get(), "Press");
  int runtime = 0;
  onClick.AddListener([&] {
    ++runtime;
    onClick.AddListener([&] { runtime += 100; }, target.Get());  // takes effect next time
  }, target.Get());
  // A listener added during this call must not run in it, or runtime would be 101 instead of 1.
  onClick.Invoke();
  EXPECT_EQ(target->presses, 1);
  EXPECT_EQ(runtime, 1);
  // Drops both run-time listeners, so the next Invoke raises presses to 2 but leaves runtime at 1.
  onClick.RemoveAllListeners();
  onClick.Invoke();
  EXPECT_EQ(target->presses, 2);
  EXPECT_EQ(runtime, 1);
  EXPECT_EQ(onClick.PersistentCount(), 1u);
}

TEST(Events, ListenersNeedAnOwnerAndAreSkippedOnceItIsGone) {
  TestWorld world;
  Ref<Target> target;
  world.Build([&] { target = GameObject::Create("T")->AddComponent<Target>(); });
  Event e;
  e.AddPersistent(target.Get(), "Press");
  int owned = 0;
  e.AddListener([&] { ++owned; }, target.Get());
  EXPECT_EQ(e.AddListener([&] { ++owned; }, nullptr), 0);  // without an owner it is refused
  EXPECT_EQ(e.ListenerCount(), 1u);
  EXPECT_TRUE(world.log().Contains("has no owner"));
  e.Invoke();
  EXPECT_EQ(owned, 1);
  Destroy(&target->gameObject());
  world.Step();
  e.Invoke();
  EXPECT_EQ(owned, 1);
}

TEST(Events, OneValueEventPassesItsValueToAnUnboundArgument) {
  TestWorld world;
  Ref<Target> target;
  world.Build([&] { target = GameObject::Create("T")->AddComponent<Target>(); });
  EventOf<float> changed;
  changed.AddPersistent(target.Get(), "SetValue");
  changed.Invoke(0.75f);
  EXPECT_FLOAT_EQ(target->value, 0.75f);
  // The first wiring stays, so Invoke(0.5f) sets 0.5 and then 0.25; the final value depends on
  // wirings running in the order they were added.
  changed.AddPersistent(target.Get(), "SetValue", 0.25f);
  changed.Invoke(0.5f);
  EXPECT_FLOAT_EQ(target->value, 0.25f);  // wired argument wins
}

TEST(Events, WiringToAnOperationTheTargetLacksIsRefusedWhenMade) {
  TestWorld world;
  Ref<Target> target;
  world.Build([&] { target = GameObject::Create("T")->AddComponent<Target>(); });
  Event onClick;
  onClick.AddPersistent(target.Get(), "Hitt");
  onClick.AddPersistent(nullptr, "Press");
  EXPECT_EQ(onClick.PersistentCount(), 0u);
  EXPECT_TRUE(world.log().Contains("has no operation 'Hitt'"));
  // One error for the unknown name and one for the null target.
  world.ExpectSceneErrors(2);
}

TEST(Handles, StaleAfterDestroyAndSlotReuseDoesNotRevive) {
  TestWorld world;
  Ref<GameObject> first;
  world.Build([&] { first = GameObject::Create("First"); });
  Destroy(first.Get());
  world.Step();
  EXPECT_FALSE(first);
  EXPECT_TRUE(first == nullptr);
  GameObject* second = GameObject::Create("Second");  // may reuse the slot
  EXPECT_FALSE(first);
  EXPECT_TRUE(Ref<GameObject>(second));
  // Using a stale handle throws rather than reaching the object now in the slot.
  EXPECT_THROW(first->Name(), SceneError);
}

}  // namespace
}  // namespace px::test
