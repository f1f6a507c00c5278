// Timed routines and delayed calls by name.
#include <gtest/gtest.h>

#include "px/test/test_world.h"
#include "px/time.h"

namespace px::test {
namespace {

// Runs a component's coroutines and its delayed calls by name in a stepped world, and checks on
// which frame they resume and what ends them. Host supplies the sample routines, which append to
// marks as they get past a wait, while Guard reports through a flag that a suspended routine was
// destroyed. RoutineTest gives each test a new world with one Host, and the tests move time on
// with world.Step. The frame counts rest on 60 frames to a second at time scale 1.
struct Host : Component {
  std::vector<long> marks;  // frame numbers at which the routine went past each wait
  bool localDestroyed = false;
  int calls = 0;
  std::string lastArg;

  // Lives in a coroutine's frame, so its destructor runs when that frame is destroyed, even if the
  // routine is suspended and never reaches its end. The flag has to outlive the routine.
  struct Guard {
    bool* flag;
    ~Guard() { *flag = true; }
  };

  Routine Wait(float seconds) {
    co_await WaitSeconds{seconds};
    marks.push_back(Time::FrameCount());
  }
  Routine WaitReal(float seconds) {
    co_await WaitRealSeconds{seconds};
    marks.push_back(Time::FrameCount());
  }
  // Has no exit of its own: it adds one mark per frame until the coroutine is destroyed, which
  // also destroys g.
  Routine Forever() {
    Guard g{&localDestroyed};
    for (;;) {
      co_await NextFrame{};
      marks.push_back(Time::FrameCount());
    }
  }
  Routine Inner() {
    co_await WaitSeconds{0.5f};
    // No frame has this number, so the mark tells Inner's end apart from Outer's.
    marks.push_back(-1);
  }
  Routine Outer() {
    co_await Inner();
    marks.push_back(Time::FrameCount());
  }
  Routine Failing() {
    co_await NextFrame{};
    // An empty reference: using it on the next line raises the error, so 99 is marked only if the
    // routine wrongly carries on.
    Ref<GameObject> none;
    none->SetActive(true);
    marks.push_back(99);
  }
  void Ping() { ++calls; }
  void Named(std::string s) { lastArg = s; }
  // Call and Invoke find operations by these names. Outer returns a Routine, so calling it by name
  // starts a coroutine instead of just running a function.
  static void Bind(BindTable& t) {
    t.Op("Ping", &Host::Ping);
    t.Op("Named", &Host::Named);
    t.Op("Outer", &Host::Outer);
  }
};

struct RoutineTest : ::testing::Test {
  TestWorld world;
  Ref<Host> host;
  void SetUp() override {
    world.Build([&] { host = GameObject::Create("Host")->AddComponent<Host>(); });
    // Takes the new Host through a first frame, so the tests count from a world that is already
    // running.
    world.Step();
  }
};

TEST_F(RoutineTest, WaitsResumeOnTheRightFrame) {
  struct Case {
    float seconds;
    int framesAfterStart;
  };
  // One second is 60 frames and half a second 30. Waits of 0 and 0.001 seconds both resume one
  // frame later, never in the frame that started them.
  for (const Case& k : {Case{1.f, 60}, Case{0.001f, 1}, Case{0.f, 1}, Case{0.5f, 30}}) {
    host->marks.clear();
    const long start = Time::FrameCount();
    host->StartCoroutine(host->Wait(k.seconds));
    // The five spare frames would show a second mark if a routine resumed more than once.
    world.Step(k.framesAfterStart + 5);
    ASSERT_EQ(host->marks.size(), 1u) << k.seconds;
    EXPECT_EQ(host->marks[0] - start, k.framesAfterStart) << k.seconds;
  }
}

TEST_F(RoutineTest, ScaledWaitFreezesAtTimeScaleZeroButRealWaitDoesNot) {
  host->StartCoroutine(host->Wait(0.5f));
  host->StartCoroutine(host->WaitReal(0.5f));
  Time::SetTimeScale(0.f);
  world.Step(120);
  EXPECT_EQ(host->marks.size(), 1u);  // the real-time one
  Time::SetTimeScale(1.f);
  // The scaled wait made no progress during the 120 frozen frames, so it still needs its full 30;
  // one frame is spare.
  world.Step(31);
  EXPECT_EQ(host->marks.size(), 2u);
}

TEST_F(RoutineTest, DeactivationStopsRoutinesAndRunsTheirDestructors) {
  host->StartCoroutine(host->Forever());
  world.Step(3);
  EXPECT_EQ(host->marks.size(), 3u);
  host->gameObject().SetActive(false);
  world.Step(3);
  // The flag is a member of the host, which can still be read here because deactivation leaves the
  // component alive.
  EXPECT_TRUE(host->localDestroyed);
  host->gameObject().SetActive(true);
  world.Step(3);
  EXPECT_EQ(host->marks.size(), 3u);  // not resumed by reactivation
}

TEST_F(RoutineTest, DisablingTheHostDoesNotStopRoutines) {
  host->StartCoroutine(host->Forever());
  host->SetEnabled(false);
  world.Step(3);
  EXPECT_EQ(host->marks.size(), 3u);
}

TEST_F(RoutineTest, DestroyAndStopAllEndRoutines) {
  host->StartCoroutine(host->Forever());
  host->StopAllCoroutines();
  world.Step(2);
  EXPECT_TRUE(host->marks.empty());
  // The flag can be set only if the body got as far as its first wait, since Guard is built there;
  // the empty marks show that it got no further.
  EXPECT_TRUE(host->localDestroyed);
  host->localDestroyed = false;
  bool destroyed = false;
  // The flag is a parameter, not a capture: parameters are copied into the coroutine frame, while
  // captures would die with the temporary lambda at the end of this statement. It points to a
  // local because the host's own members can't be read after the destruction below.
  host->StartCoroutine([](bool* flag) -> Routine {
    Host::Guard g{flag};
    for (;;) co_await NextFrame{};
  }(&destroyed));
  Destroy(&host->gameObject());
  world.Step();
  EXPECT_TRUE(destroyed);
}

// B's member routine hosted by A (the riding controller starting a routine of the level
// controller's): it belongs to B as well and never resumes once B or B's object is gone.
TEST_F(RoutineTest, AMemberRoutineOfAnotherComponentEndsWithThatComponent) {
  enum class Gone { DestroyComponent, DestroyObject, Deactivate };
  for (Gone how : {Gone::DestroyComponent, Gone::DestroyObject, Gone::Deactivate}) {
    Ref<Host> other = GameObject::Create("Other")->AddComponent<Host>();
    world.Step();
    bool localDestroyed = false;
    other->localDestroyed = false;
    // Forever's this is other, so its marks and its Guard write into other although host runs it.
    // When other is destroyed, the routine therefore has to end while that memory is still valid.
    host->StartCoroutine(other->Forever());
    world.Step(2);
    EXPECT_EQ(other->marks.size(), 2u);
    if (how == Gone::DestroyComponent) Destroy(other.Get());
    if (how == Gone::DestroyObject) Destroy(&other->gameObject());
    if (how == Gone::Deactivate) {
      other->gameObject().SetActive(false);
      // Taken at once, so the check below accepts a routine destroyed either during SetActive or
      // in the frames after it.
      localDestroyed = other->localDestroyed;
    }
    world.Step(3);  // under the address sanitizer a resume into the dead B would be caught here
    if (how == Gone::Deactivate) {
      EXPECT_TRUE(other->localDestroyed || localDestroyed);
      EXPECT_EQ(other->marks.size(), 2u);
      other->gameObject().SetActive(true);
      world.Step(2);
      EXPECT_EQ(other->marks.size(), 2u);
      // This is the one case in which the component is still alive, so it is removed here.
      Destroy(&other->gameObject());
      world.Step();
    }
    EXPECT_TRUE(host->marks.empty());
  }
}

TEST_F(RoutineTest, AMemberRoutineOfAnInactiveComponentDoesNotStart) {
  Ref<Host> other = GameObject::Create("Other")->AddComponent<Host>();
  world.Step();
  other->gameObject().SetActive(false);
  // The host itself is active; the start is refused because of the state of the component whose
  // member the routine is.
  host->StartCoroutine(other->Forever());
  world.Step(2);
  EXPECT_TRUE(other->marks.empty());
  EXPECT_TRUE(world.log().Contains("routine not started on Host"));
}

TEST_F(RoutineTest, AwaitedRoutineRunsToItsEndFirst) {
  const long start = Time::FrameCount();
  host->Call("Outer");  // a bindable operation that is a routine starts it
  world.Step(40);
  ASSERT_EQ(host->marks.size(), 2u);
  EXPECT_EQ(host->marks[0], -1);
  // Inner's 0.5 seconds take 30 frames, and Outer goes on in the same frame that Inner ends, with
  // no extra frame for the hand-over.
  EXPECT_EQ(host->marks[1] - start, 30);
}

TEST_F(RoutineTest, ErrorInsideRoutineIsLoggedAndEndsIt) {
  host->StartCoroutine(host->Failing());
  // The error comes with the first resume; the further frames show that it isn't repeated.
  world.Step(3);
  world.ExpectSceneErrors(1);
  EXPECT_TRUE(host->marks.empty());
}

TEST_F(RoutineTest, ThousandWaitingRoutinesAllResume) {
  // The waits run from 0 to 0.9 seconds, a hundred routines for each length. The longest needs 54
  // frames, so 70 cover them all.
  for (int i = 0; i < 1000; ++i) host->StartCoroutine(host->Wait(0.1f * float(i % 10)));
  world.Step(70);
  EXPECT_EQ(host->marks.size(), 1000u);
}

TEST_F(RoutineTest, DelayedCallsUseScaledTimeSurviveDisableAndDieWithTheObject) {
  host->Invoke("Ping", 0.25f);
  host->SetEnabled(false);
  // 0.25 seconds are 15 frames: after 14 the call is still pending, and after 16 it has been made
  // once, although the host is disabled.
  world.Step(14);
  EXPECT_EQ(host->calls, 0);
  EXPECT_TRUE(host->IsInvoking("Ping"));
  world.Step(2);
  EXPECT_EQ(host->calls, 1);

  host->Invoke("Ping", 0.1f);
  Time::SetTimeScale(0.f);
  world.Step(30);
  EXPECT_EQ(host->calls, 1);
  Time::SetTimeScale(1.f);
  // The second call is still pending here, as its 6 frames never passed at time scale zero. The 30
  // frames below go well beyond its due time with the object gone.
  Destroy(&host->gameObject());
  world.Step(30);
  EXPECT_FALSE(host);
}

TEST_F(RoutineTest, CancelAndUnknownNames) {
  host->Invoke("Ping", 0.1f);
  host->CancelInvoke("Ping");
  world.Step(10);
  EXPECT_EQ(host->calls, 0);
  host->Invoke("Pong", 0.1f);
  // No frame is stepped in between, so the unknown name is reported by Invoke itself and not when
  // the delay ends.
  EXPECT_TRUE(world.log().Contains("no operation 'Pong'"));
  EXPECT_FALSE(host->Call("Pong"));
  EXPECT_TRUE(host->Call("Named", std::string("hint")));
  EXPECT_EQ(host->lastArg, "hint");
}

}  // namespace
}  // namespace px::test
