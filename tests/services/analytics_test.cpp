// The analytics facade: event names, reports dropped until the client is ready, the single
// instance rules, the button logger and the client start-up.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "px/analytics.h"
#include "px/game_object.h"
#include "px/scene.h"
#include "px/services/analytics_manager.h"
#include "px/test/test_world.h"
#include "px/ui.h"

using px::AnalyticsParameter;
using px::DependencyStatus;

namespace {

// A client whose dependency checks the test completes by hand, recording what reaches it.
struct FakeAnalytics : px::AnalyticsClient {
  std::vector<px::DependencyTask> checks;
  std::vector<std::string> events;
  // Grows by one entry per event, an empty one for an event without parameters. A test that clears
  // events alone loses the matching positions, so it should read the last entry.
  std::vector<std::vector<AnalyticsParameter>> parameters;
  bool collection = false;
  bool ready = false;
  int appRequests = 0;
  std::shared_ptr<px::AnalyticsApp> app = std::make_shared<px::AnalyticsApp>(px::AnalyticsApp{"test"});

  // Hands out a copy of the task and keeps the other in checks. The two have to share their state,
  // because FinishChecks completes the kept one and the facade waits on its own.
  px::DependencyTask CheckAndFixDependenciesAsync() override { return checks.emplace_back(); }
  // Counts the request even when it answers null, so a test can tell that nobody asked from having
  // been asked too early.
  std::shared_ptr<px::AnalyticsApp> DefaultInstance() override {
    ++appRequests;
    return ready ? app : nullptr;
  }
  void SetAnalyticsCollectionEnabled(bool enabled) override { collection = enabled; }
  // Goes through the overload below, so that events and parameters both get an entry.
  void LogEvent(std::string_view name) override { LogEvent(name, {}); }
  void LogEvent(std::string_view name, std::span<const AnalyticsParameter> params) override {
    // Name and parameters arrive as views, so they are copied here to outlive the call.
    events.emplace_back(name);
    parameters.emplace_back(params.begin(), params.end());
  }
  int flushes = 0;  // sends of what was waiting, outside the batches
  void Flush() override { ++flushes; }
  // Sets ready before completing the tasks, because a continuation may run inside Complete and ask
  // for DefaultInstance there and then. The other way round it would get null despite an Available
  // status.
  void FinishChecks(DependencyStatus status) {
    ready = status == DependencyStatus::Available;
    for (auto& task : checks) task.Complete(status);
  }
};

// Declared in this order so that the client is in place before the world exists and is still there
// while the world is torn down.
struct AnalyticsWorld {
  std::shared_ptr<FakeAnalytics> client = std::make_shared<FakeAnalytics>();
  px::ScopedAnalytics scoped{client};
  px::test::TestWorld world;

  // A scene holding one facade; started, and initialised when the check reports `status`.
  AnalyticsManager* WithFacade(std::optional<DependencyStatus> status = DependencyStatus::Available,
                               bool persistent = false) {
    px::Ref<AnalyticsManager> facade;
    world.Build([&] {
      facade = px::GameObject::Create("Services")->AddComponent<AnalyticsManager>();
      // Set while the scene is being built, so that the facade has it by the time the scene
      // starts.
      facade->isPersisitent = persistent;
    });
    world.Step();  // scene start: the check is asked for
    // With nullopt the check stays pending, and the test decides when, and with what status, it
    // comes back.
    if (status) client->FinishChecks(*status);
    // A raw pointer, good only while the facade lives. Tests that let it outlast a scene change
    // put it in a Ref.
    return facade.Get();
  }
};

}  // namespace

TEST(AnalyticsEvents, NamesPerOperation) {
  AnalyticsWorld w;
  AnalyticsManager* facade = w.WithFacade();
  // Stops here if the start-up failed: every report would then be dropped, and each case below
  // would fail for the wrong reason.
  ASSERT_TRUE(facade->isInitialized);
  struct Case {
    std::function<void(AnalyticsManager&)> report;
    const char* name;
    bool sentAtOnce = false;  // a level's end: not left in a batch that a crash would lose
  };
  // Numbers are padded to two digits, so 3 becomes 03 while 120 stays as it is, and a minus sign
  // stands before the padding, as in -03. A mode name goes before the number. A level given as
  // text is added unchanged, so LevelNo4 gets no padding.
  const Case cases[] = {
      {[](auto& a) { a.LogLevelStart(0); }, "level_start_00"},
      {[](auto& a) { a.LogLevelStart(3); }, "level_start_03"},
      {[](auto& a) { a.LogLevelStart(120); }, "level_start_120"},
      {[](auto& a) { a.LogLevelStart(7, "helicopter"); }, "level_start_helicopter_07"},
      {[](auto& a) { a.LogLevelComplete("LevelNo4"); }, "level_complete_LevelNo4", true},
      {[](auto& a) { a.LogLevelComplete("LevelNo12"); }, "level_complete_LevelNo12", true},
      {[](auto& a) { a.LogLevelComplete(5, "Free"); }, "level_complete_Free_05", true},
      {[](auto& a) { a.LogLevelFail(4); }, "level_fail_04", true},
      {[](auto& a) { a.LogLevelFail(25); }, "level_fail_25", true},
      {[](auto& a) { a.LogLevelFail(-3); }, "level_fail_-03", true},
      {[](auto& a) { a.LogLevelFail(12, "helicopter"); }, "level_fail_helicopter_12", true},
      {[](auto& a) { a.LogEvent("shop_open"); }, "shop_open"},
  };
  for (const Case& c : cases) {
    // Emptied for each case, so that the comparison below proves exactly one event per report.
    w.client->events.clear();
    w.client->flushes = 0;
    c.report(*facade);
    EXPECT_EQ(w.client->events, std::vector<std::string>{c.name});
    // Completes and fails flush exactly once. Starts and plain events must not flush at all.
    EXPECT_EQ(w.client->flushes, c.sentAtOnce ? 1 : 0) << c.name;
  }

  facade->LogEvent("reward", "kind", "double");
  // The loop never cleared parameters, so the newest entry is the one that belongs to this event.
  EXPECT_EQ(w.client->parameters.back(), (std::vector<AnalyticsParameter>{{"kind", "double"}}));
}

TEST(AnalyticsManager, InitialisesOnlyWhenTheCheckReportsAvailable) {
  struct Case {
    DependencyStatus status;
    bool initialised;
  };
  for (const Case c : {Case{DependencyStatus::Available, true}, Case{DependencyStatus::UnavailableMissing, false},
                       Case{DependencyStatus::UnavailablePermission, false}}) {
    AnalyticsWorld w;
    AnalyticsManager* facade = w.WithFacade(std::nullopt);
    // Must hold before FinishChecks is of any use, since completing an empty list would do nothing
    // and the cases would test nothing.
    ASSERT_EQ(w.client->checks.size(), 1u);

    // Before the check has come back every report is dropped, silently.
    facade->LogLevelStart(1);
    facade->LogLevelComplete("LevelNo1");
    facade->LogLevelFail(1);
    facade->LogEvent("early", "p", "v");
    EXPECT_TRUE(w.client->events.empty());

    // No step follows: the facade takes in the result during this call.
    w.client->FinishChecks(c.status);
    SCOPED_TRACE(std::string(px::ToString(c.status)));
    EXPECT_EQ(facade->isInitialized, c.initialised);
    EXPECT_EQ(facade->app != nullptr, c.initialised);
    EXPECT_EQ(w.client->collection, c.initialised);
    // Stays at its starting value even after an Available result, so isInitialized is the field
    // that tells whether the facade works.
    EXPECT_EQ(facade->dependencyStatus, DependencyStatus::UnavailableOther) << "only construction writes it";
    EXPECT_EQ(w.world.log().Errors(), c.initialised ? 0 : 1);
    if (!c.initialised) {
      EXPECT_TRUE(w.world.log().Contains("Could not resolve all analytics dependencies: " + std::string(px::ToString(c.status))));
    }

    facade->LogLevelFail(2);
    // One event, not five: the four early reports were dropped for good and not kept back to be
    // sent after initialisation.
    EXPECT_EQ(w.client->events.size(), c.initialised ? 1u : 0u);
  }
}

TEST(AnalyticsManager, CheckReturningAfterTheFacadeIsGoneIsHarmless) {
  AnalyticsWorld w;
  AnalyticsManager* facade = w.WithFacade(std::nullopt);
  // After the step below, the raw pointer must not be used again, so the test looks at the client
  // alone.
  px::Destroy(&facade->gameObject());
  w.world.Step();
  // The client still holds the pending task, so the result does arrive, but with no facade left it
  // must not switch collection on.
  w.client->FinishChecks(DependencyStatus::Available);
  EXPECT_FALSE(w.client->collection);
}

TEST(Singleton, InsMakesAFacadeOnDemandThatLivesWithItsScene) {
  AnalyticsWorld w;
  // An empty scene, so that Ins finds no facade and has to make one.
  w.world.Build([] {});
  AnalyticsManager* made = AnalyticsManager::Ins();
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->gameObject().Name(), "AnalyticsManager");
  EXPECT_FALSE(made->isPersisitent);
  EXPECT_EQ(AnalyticsManager::Ins(), made);
  EXPECT_EQ(px::FindObjectsOfType<AnalyticsManager>().size(), 1u);

  // A facade made on demand asks for its check like a placed one, once the world has stepped.
  // Without this there would be no task to complete.
  w.world.Step();
  w.client->FinishChecks(DependencyStatus::Available);
  EXPECT_TRUE(made->isInitialized);

  // A scene change takes it; the next one asked for is fresh and starts uninitialised.
  w.world.AddScene("Next", [] {});
  px::SceneManager::LoadScene("Next");
  w.world.Step();
  AnalyticsManager* fresh = AnalyticsManager::Ins();
  ASSERT_NE(fresh, nullptr);
  // The client has been ready since the first facade's check, but that doesn't carry over: a new
  // facade waits for a check of its own.
  EXPECT_FALSE(fresh->isInitialized);
  EXPECT_EQ(px::FindObjectsOfType<AnalyticsManager>().size(), 1u);
}

TEST(Singleton, FirstRegisteredWinsAndOnlyItsDestructionClearsTheRegistration) {
  AnalyticsWorld w;
  px::Ref<AnalyticsManager> first, second;
  w.world.Build([&] {
    first = px::GameObject::Create("First")->AddComponent<AnalyticsManager>();
    second = px::GameObject::Create("Second")->AddComponent<AnalyticsManager>();
  });
  // The step is needed for the second facade's object to be gone, not just marked for removal.
  w.world.Step();
  EXPECT_FALSE(second) << "a second facade removes its own object";
  EXPECT_EQ(px::GameObject::Find("Second"), nullptr);
  // Inactive, the first can only be reached through its registration, which the other's
  // destruction left alone.
  first->gameObject().SetActive(false);
  EXPECT_EQ(AnalyticsManager::Ins(), first.Get());
  first->gameObject().SetActive(true);

  px::Destroy(&first->gameObject());
  w.world.Step();
  AnalyticsManager* next = AnalyticsManager::Ins();
  ASSERT_NE(next, nullptr);
  // The name tells the two apart: a stale registration would give back the one called First, while
  // a newly made one is named after its type.
  EXPECT_EQ(next->gameObject().Name(), "AnalyticsManager");
}

TEST(Singleton, PersistentFacadeSurvivesSceneChanges) {
  AnalyticsWorld w;
  // Held as a Ref, so that the check after the scene change can tell a surviving facade from a
  // destroyed one.
  px::Ref<AnalyticsManager> facade = w.WithFacade(DependencyStatus::Available, /*persistent=*/true);
  w.world.AddScene("Next", [] {
    px::GameObject::Create("Late")->AddComponent<AnalyticsManager>();  // placed again in a later scene
  });
  px::SceneManager::LoadScene("Next");
  // Gives both the scene change and the removal of the facade placed again in it time to finish.
  w.world.Step(2);
  ASSERT_TRUE(facade);
  EXPECT_EQ(AnalyticsManager::Ins(), facade.Get());
  // The state survives with the object: no second check is completed in this test.
  EXPECT_TRUE(facade->isInitialized);
  EXPECT_EQ(px::FindObjectsOfType<AnalyticsManager>().size(), 1u);
}

TEST(TavrelEventLogger, ReportsItsNameOnEveryPress) {
  struct Case {
    bool onButtonClick;
    const char* logMsg;
    bool initialised;
    std::size_t events;  // after two presses
  };
  const Case cases[] = {
      {true, "shop_button", true, 2},
      {true, "", true, 0},             // no name, no report
      {false, "shop_button", true, 0},  // not listening
      {true, "shop_button", false, 0},  // dropped by the facade, no error either
  };
  for (const Case& c : cases) {
    AnalyticsWorld w;
    px::Ref<px::Button> button;
    px::Ref<TavrelEventLogger> logger;
    w.world.Build([&] {
      px::GameObject::Create("Services")->AddComponent<AnalyticsManager>();
      px::GameObject* go = px::GameObject::Create("ShopButton");
      button = go->AddComponent<px::Button>();
      logger = go->AddComponent<TavrelEventLogger>();
      logger->onButtonClick = c.onButtonClick;
      logger->logMsg = c.logMsg;
    });
    w.world.Step();
    // Otherwise the check stays pending, and the facade drops the presses without logging an
    // error.
    if (c.initialised) w.client->FinishChecks(DependencyStatus::Available);

    // The button on the same object is found in all four cases, also where the logger isn't asked
    // to listen to it.
    EXPECT_EQ(logger->btnComp.Get(), button.Get());
    button->onClick.Invoke();
    button->onClick.Invoke();
    SCOPED_TRACE(testing::Message() << "onButtonClick=" << c.onButtonClick << " logMsg='" << c.logMsg << "' init=" << c.initialised);
    EXPECT_EQ(w.client->events.size(), c.events);
    EXPECT_EQ(w.world.log().Errors(), 0);

    // Disabled, it stops listening.
    logger->SetEnabled(false);
    button->onClick.Invoke();
    EXPECT_EQ(w.client->events.size(), c.events);
  }
}

TEST(TavrelEventLogger, SceneWiringReportsThroughTheFacade) {
  AnalyticsWorld w;
  px::Ref<TavrelEventLogger> logger;
  w.world.Build([&] {
    px::GameObject::Create("Services")->AddComponent<AnalyticsManager>();
    // Without a button there is no press to listen to, but the logger must still start up and be
    // callable from a scene.
    logger = px::GameObject::Create("NoButton")->AddComponent<TavrelEventLogger>();
  });
  w.world.Step();
  w.client->FinishChecks(DependencyStatus::Available);
  EXPECT_FALSE(logger->btnComp);
  // The event name is the argument passed here. Neither logMsg nor onButtonClick is set, and the
  // report goes out without them.
  EXPECT_TRUE(logger->Call("LogEvent", std::string("privacy_open")));
  EXPECT_EQ(w.client->events, std::vector<std::string>{"privacy_open"});
}

TEST(initTavrel, ChecksTheClientAndLeavesTheFacadeAlone) {
  for (const DependencyStatus status : {DependencyStatus::Available, DependencyStatus::UnavailableDisabled}) {
    AnalyticsWorld w;
    w.world.Build([] { px::GameObject::Create("Start")->AddComponent<initTavrel>(); });
    w.world.Step();
    ASSERT_EQ(w.client->checks.size(), 1u);
    w.client->FinishChecks(status);
    const bool available = status == DependencyStatus::Available;
    // The default instance is asked for once, after an Available result. After a failed check it
    // isn't touched, and one error is logged instead.
    EXPECT_EQ(w.client->appRequests, available ? 1 : 0);
    EXPECT_EQ(w.world.log().Errors(), available ? 0 : 1);
    // The start-up must not reach for Ins, which would create a facade as a side effect.
    EXPECT_EQ(px::FindObjectOfType<AnalyticsManager>(), nullptr);
    // Off even when the client is available: switching collection on is left to the facade.
    EXPECT_FALSE(w.client->collection);
  }
}
