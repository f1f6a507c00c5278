// The levels built from their records: each has a way to be won, each is its own place, and a
// race is lost to a rival that reaches the finish first.
#include <gtest/gtest.h>

#include <SDL_scancode.h>

#include <cmath>
#include <optional>
#include <set>
#include <vector>

#include "open_level.h"
#include "px/content/level_records.h"
#include "px/content/scenes.h"
#include "px/game_object.h"
#include "px/kits/vehicle.h"
#include "px/level/checkpoint.h"
#include "px/level/gameplay.h"
#include "px/level/level_handler.h"
#include "px/physics.h"
#include "px/prefs.h"
#include "px/render/device_input.h"
#include "px/test/test_world.h"
#include "px/ui.h"

namespace px::test {
namespace {

using T = GamePlay::LevelType;

struct Level {
  TestWorld world;
  GamePlay* gp = nullptr;
  explicit Level(int level) {
    PlayerPrefs::SetInt("Complete", level);
    OpenLevel(world, "Free", level);
    world.AddScene("MainMenu", [] {});
    gp = GamePlay::ins.Get();
  }
};

GameObject* Part(GamePlay::Levels& level, const char* name) {
  Transform* t = level.levelObj->transform().Find(name);
  return t ? &t->gameObject() : nullptr;
}

bool HasTrigger(const GameObject& go) {
  for (Collider* c : go.GetComponents<Collider>())
    if (c->isTrigger) return true;
  return false;
}

// The simple levels built so far; a level joins the table when its way to be won is built.
TEST(LevelsBuilt, EachHasAWayToBeWon) {
  enum Way { Parking, Pickups, Finish };
  struct Case {
    int level;
    Way way;
  };
  const Case cases[] = {{3, Parking},  {4, Parking},  {5, Parking},  {6, Pickups},  {7, Parking},
                        {8, Finish},   {11, Pickups}, {12, Pickups}, {13, Pickups}, {14, Finish}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    Level l(c.level);
    ASSERT_NE(l.gp, nullptr);
    GamePlay::Levels& L = l.gp->table.CurrentLevel();
    GameObject* end = Part(L, "ParkingZone");
    switch (c.way) {
      case Parking:
        ASSERT_NE(end, nullptr);
        EXPECT_TRUE(end->ActiveInHierarchy());
        EXPECT_TRUE(end->CompareTag("end"));
        EXPECT_TRUE(HasTrigger(*end));
        ASSERT_TRUE(LevelHandler::ins);  // the gates on the way there
        EXPECT_FALSE(LevelHandler::ins->checkpoints.empty());
        break;
      case Pickups:
        ASSERT_FALSE(L.checkpointsCount.empty());
        for (const Ref<GameObject>& p : L.checkpointsCount) {
          EXPECT_TRUE(p->ActiveInHierarchy()) << p->Name();
          EXPECT_TRUE(p->CompareTag("PickUp"));
          EXPECT_TRUE(HasTrigger(*p));
        }
        break;
      case Finish:
        ASSERT_NE(end, nullptr);
        EXPECT_TRUE(end->CompareTag("end"));
        EXPECT_FALSE(end->ActiveSelf());  // shown once the gates are driven
        ASSERT_TRUE(LevelHandler::ins);
        EXPECT_FALSE(LevelHandler::ins->checkpoints.empty());
        EXPECT_FALSE(L.aiVehicles.empty());
        break;
    }
  }
}

// The way the road runs at `at`: along the segment it lies on, or halfway between two segments at
// the bend joining them. Empty off every road.
std::optional<float> RoadHeadingAt(const content::LevelRecord& r, const Vector3& at) {
  const auto heading = [](const Vector3& a, const Vector3& b) { return std::atan2(b.x - a.x, b.z - a.z); };
  for (const content::LevelRecord::Road& road : r.roads)
    for (std::size_t i = 0; i + 1 < road.points.size(); ++i) {
      const Vector3 a = road.points[i], b = road.points[i + 1];
      const Vector2 ab(b.x - a.x, b.z - a.z), aAt(at.x - a.x, at.z - a.z);
      const float length = glm::length(ab);
      const float along = glm::dot(aAt, ab) / length;
      if (along < -0.5f || along > length + 0.5f) continue;
      if (std::abs(ab.x * aAt.y - ab.y * aAt.x) / length > road.width * 0.5f + 0.5f) continue;
      float h = heading(a, b);
      if (along > length - 1.f && i + 2 < road.points.size()) {
        const float next = heading(b, road.points[i + 2]);
        h = std::atan2(std::sin(h) + std::sin(next), std::cos(h) + std::cos(next));
      }
      return h;
    }
  return std::nullopt;
}

// A gate on a road stands square across it, its posts at the road's sides, so the road leads
// through it and not past one of its posts.
TEST(LevelsBuilt, AGateOnARoadStandsSquareAcrossIt) {
  const content::LevelTable& table = content::GameLevels();
  int checked = 0;
  for (int level = 1; level <= table.Count("Free"); ++level) {
    const auto& r = table.slots[std::size_t(table.SlotOf("Free", level))].record;
    ASSERT_TRUE(r);
    if (r->gates.empty() || r->roads.empty()) continue;
    Level l(level);
    ASSERT_TRUE(LevelHandler::ins) << "level " << level;
    const auto& gates = LevelHandler::ins->checkpoints;
    ASSERT_EQ(gates.size(), r->gates.size()) << "level " << level;
    for (std::size_t i = 0; i < gates.size(); ++i) {
      const std::optional<float> road = RoadHeadingAt(*r, r->gates[i].at);
      if (!road) continue;
      const Vector3 through = gates[i]->transform().Forward();
      const Vector2 along(std::sin(*road), std::cos(*road));
      const float across = std::abs(glm::dot(Vector2(through.x, through.z), Vector2(along.y, -along.x)));
      EXPECT_LT(across, std::sin(3.f * mathf::Deg2Rad)) << "level " << level << " gate " << i + 1 << " stands "
                                                        << std::asin(std::min(1.f, across)) * mathf::Rad2Deg
                                                        << " degrees askew across its road";
      ++checked;
    }
  }
  EXPECT_GT(checked, 30);
}

// A truck steered into a bridge's railing scrapes along it on the planks and comes off the far end
// still in the level: the water meeting the deck's sides is for trucks that miss the bridge.
TEST(LevelsBuilt, ATruckAgainstABridgesRailingStaysOnTheDeck) {
  const content::LevelTable& table = content::GameLevels();
  const auto& r = table.slots[std::size_t(table.SlotOf("Free", 5))].record;
  ASSERT_TRUE(r && !r->bridges.empty());
  const content::LevelRecord::Bridge& bridge = r->bridges.front();
  ASSERT_LT(std::abs(bridge.to.x - bridge.from.x), 0.01f) << "the case below drives a bridge laid along z";
  for (const float side : {-1.f, 1.f}) {
    SCOPED_TRACE(side < 0.f ? "left railing" : "right railing");
    TestWorld world;
    GamePlay* gp = OpenLevel(world, "Free", 5);
    ASSERT_NE(gp, nullptr);
    ASSERT_TRUE(ui::Click(*GameObject::Find("StartButton")->GetComponent<Button>()));
    world.Step(2);
    GameObject& truck = *gp->ChosenVehicle();
    // On the deck's first metres, a lane off its middle, turned 12 degrees towards the railing.
    truck.transform().SetPosition({bridge.from.x + side * 2.5f, 0.3f, bridge.from.z + 1.5f});
    truck.transform().SetRotation(quat::Euler(0.f, side * 12.f, 0.f));
    truck.GetComponent<Rigidbody>()->SetVelocity(vec::Zero);
    world.Step();
    std::vector<std::uint8_t> keys(SDL_NUM_SCANCODES, 0);
    keys[SDL_SCANCODE_W] = 1;
    render::FeedKeyboard(keys.data(), int(keys.size()));
    world.StepSeconds(3.5f);
    keys[SDL_SCANCODE_W] = 0;
    render::FeedKeyboard(keys.data(), int(keys.size()));
    world.Step();
    const Vector3 at = truck.transform().Position();
    EXPECT_FALSE(gp->outcome.levelFail) << gp->outcome.failReason;
    EXPECT_GT(at.z, bridge.to.z) << "it did not get across";
    EXPECT_LT(std::abs(at.x - bridge.from.x), bridge.width * 0.5f) << "it left the deck at x " << at.x;
  }
}

TEST(LevelsBuilt, EachIsItsOwnPlace) {
  // Where the player starts and where it is headed differ from level to level.
  std::set<std::pair<int, int>> starts;
  const content::LevelTable& table = content::GameLevels();
  for (int level = 1; level <= table.Count("Free"); ++level) {
    const auto& r = table.slots[std::size_t(table.SlotOf("Free", level))].record;
    ASSERT_TRUE(r);
    const bool animal = r->type != T::Vehicle && r->type != T::Race;
    const Vector3 at = animal ? r->animalStart.at : r->vehicleStart.at;
    if (level >= 3 && level != 4 && level != 7 && level != 9 && level != 10) {
      EXPECT_TRUE(starts.insert({int(at.x), int(at.z)}).second) << "level " << level << " starts where another does";
    }
  }
}

TEST(Race, ARivalAtTheFinishFirstLosesTheRaceAndAPlayerThereFirstWinsIt) {
  struct Case {
    int level;
    bool playerFirst;
    float rivalsAtLeast;  // seconds a rival needs: the automated player drives the course faster
  };
  for (const Case& c : {Case{8, false, 70.f}, Case{8, true, 0.f}, Case{14, false, 80.f}}) {
    SCOPED_TRACE(testing::Message() << "level " << c.level << (c.playerFirst ? ", player first" : ", rival first"));
    const bool playerFirst = c.playerFirst;
    Level l(c.level);
    ASSERT_NE(l.gp, nullptr);
    GamePlay& gp = *l.gp;
    gp.StartGame();
    LevelHandler* course = LevelHandler::ins.Get();
    ASSERT_NE(course, nullptr);
    course->EnableCheckpoints();
    GameObject* truck = gp.ChosenVehicle();
    GameObject* finish = Part(gp.table.CurrentLevel(), "ParkingZone");
    ASSERT_NE(finish, nullptr);
    if (playerFirst) {
      // Every gate passed, then onto the finish line before any rival gets round.
      while (course->currentCheckPoint < int(course->checkpoints.size()))
        course->checkpoints[std::size_t(course->currentCheckPoint)]->Triggered();
      l.world.Step(2);
      EXPECT_TRUE(finish->ActiveSelf());
      truck->transform().SetPosition(finish->transform().Position());
      ASSERT_TRUE(l.world.StepUntil([&] { return gp.panels.levelUpCanvas->gameObject().ActiveSelf(); }, 60 * 10));
      l.world.StepSeconds(60.f);  // the rivals come in after: the race stays won
      EXPECT_FALSE(gp.panels.levelFailCanvas->gameObject().ActiveSelf());
    } else {
      // The player never gets going: a rival comes round and the race is lost, after long
      // enough that a player who drives the course is there first.
      const float clock = gp.clock.interval;
      ASSERT_TRUE(l.world.StepUntil([&] { return gp.panels.levelFailCanvas->gameObject().ActiveSelf(); }, 60 * 160));
      EXPECT_TRUE(l.world.log().Contains("crossed the finish first"));
      EXPECT_GT(clock - gp.clock.interval, c.rivalsAtLeast);
      EXPECT_FALSE(finish->ActiveSelf());
    }
  }
}

}  // namespace
}  // namespace px::test
