// The minimap of real levels: its picture of the level from above, and the one next place on the
// way that it marks as the level is played.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "open_level.h"
#include "px/content/scenes.h"
#include "px/engine/ui_draw.h"
#include "px/game_object.h"
#include "px/kits/map.h"
#include "px/kits/waypoint.h"
#include "px/level/checkpoint.h"
#include "px/level/gameplay.h"
#include "px/level/level_handler.h"
#include "px/prefs.h"
#include "px/test/test_world.h"
#include "px/ui.h"

namespace px::test {
namespace {

Minimap& TheMap() {
  const auto maps = FindObjectsOfType<Minimap>(true);
  if (maps.size() != 1u) throw std::runtime_error("the scene has no single minimap");
  return *maps[0];
}

enum class Looks { Road, Water, Ground, Barn, Fence };

// What the picture shows at a world place (x, z), told apart by colour.
Looks At(const Minimap& map, float x, float z) {
  const Texture& t = *map.PictureImage()->sprite;
  const Vector2 lo = map.PictureMin(), hi = map.PictureMax();
  const int i = std::clamp(int((x - lo.x) / (hi.x - lo.x) * float(t.Width())), 0, t.Width() - 1);
  const int j = std::clamp(int((hi.y - z) / (hi.y - lo.y) * float(t.Height())), 0, t.Height() - 1);
  const std::uint32_t c = t.Pixels()[std::size_t(j) * std::size_t(t.Width()) + std::size_t(i)];
  const float r = float(c & 0xffu) / 255.f, g = float((c >> 8) & 0xffu) / 255.f, b = float((c >> 16) & 0xffu) / 255.f;
  if (b > r + 0.3f && b > g) return Looks::Water;
  if (std::fabs(r - g) < 0.05f && std::fabs(g - b) < 0.06f && r < 0.5f) return Looks::Road;
  if (r > 0.6f && g < 0.3f) return Looks::Barn;
  if (r < 0.4f && g < 0.3f && b < 0.2f) return Looks::Fence;
  return Looks::Ground;
}

// The road's traffic, which the map shows too: the icons of the level's marks are the others.
int MarksShown(Minimap& map) {
  int traffic = 0;
  for (GameObject* car : GameObject::FindGameObjectsWithTag("Traffic"))
    if (auto* m = car->GetComponent<MinimapMarker>(); m && map.Drew(*m)) ++traffic;
  return map.ShownIcons() - traffic;
}

MinimapMarker* MarkerOf(const char* name) {
  GameObject* go = GameObject::Find(name);
  return go ? go->GetComponent<MinimapMarker>() : nullptr;
}

void StartLevel(TestWorld& world, const char* mode, int level) {
  OpenLevel(world, mode, level, 2);
  GameObject* start = GameObject::Find("StartButton");
  ASSERT_NE(start, nullptr);
  ASSERT_TRUE(ui::Click(*start->GetComponent<Button>()));
  world.Step(2);
}

TEST(MinimapContent, ThePictureShowsTheLevelsRoadWaterFencesAndBuildings) {
  TestWorld world;
  StartLevel(world, "Free", 3);
  const Minimap& map = TheMap();
  ASSERT_NE(map.PictureImage(), nullptr);
  ASSERT_TRUE(map.PictureImage()->sprite);
  // Level 3: a road down x = 6 from z = 75 to -195, ponds beside it, a paddock fenced at its top
  // end, a barn by the parking.
  struct Case {
    float x, z;
    Looks want;
  } cases[] = {
      {6.f, 0.f, Looks::Road},     {9.f, -100.f, Looks::Road},  {-7.f, -40.f, Looks::Water}, {19.f, -120.f, Looks::Water},
      {-4.f, 70.f, Looks::Fence},  {10.f, 82.f, Looks::Fence},  {20.f, -185.f, Looks::Barn}, {6.f, 130.f, Looks::Ground},
      {-40.f, 150.f, Looks::Ground},
  };
  for (const Case& c : cases) EXPECT_EQ(At(map, c.x, c.z), c.want) << "at (" << c.x << ", " << c.z << ")";
  // The picture reaches well past the level's ends, and no further than the ground.
  EXPECT_LE(map.PictureMin().y, -195.f - 100.f);
  EXPECT_GE(map.PictureMax().y, 75.f + 100.f);
  EXPECT_GE(map.PictureMin().x, -600.f);
}

TEST(MinimapContent, MarksTheTruckThenEachGateThenTheParking) {
  TestWorld world;
  StartLevel(world, "Free", 3);
  GamePlay& gp = *GamePlay::ins;
  Minimap& map = TheMap();
  MinimapMarker* truck = gp.players.PlayerVehicle[0]->GetComponent<MinimapMarker>();
  MinimapMarker* horse = gp.players.horses[std::size_t(gp.players.horseIndex)]->GetComponent<MinimapMarker>();
  MinimapMarker* target = MarkerOf("TruckTarget");
  MinimapMarker* parking = MarkerOf("ParkingZone");
  ASSERT_TRUE(truck && horse && target && parking);
  // On the horse: the horse is the player, the truck and the way to it show, no gate yet.
  EXPECT_EQ(map.PlayerMarker(), horse);
  EXPECT_TRUE(map.Drew(*truck));
  EXPECT_TRUE(map.Drew(*target));
  EXPECT_FALSE(map.Drew(*parking));
  EXPECT_EQ(MarksShown(map), 3);

  // Aboard: the truck is the player, and the gates show one at a time, then the parking.
  gp.CameraHandler(true);
  LevelHandler& course = *LevelHandler::ins;
  course.EnableCheckpoints();
  for (std::size_t i = 0; i < course.checkpoints.size(); ++i) {
    world.Step();
    Checkpoint& gate = *course.checkpoints[i];
    const std::string name = gate.gameObject().Name();
    EXPECT_EQ(map.PlayerMarker(), truck) << name;
    EXPECT_TRUE(map.Drew(*gate.GetComponent<MinimapMarker>())) << name;
    EXPECT_FALSE(map.Drew(*target)) << name;
    EXPECT_FALSE(map.Drew(*parking)) << name;
    EXPECT_FALSE(map.Drew(*horse)) << name;
    EXPECT_EQ(MarksShown(map), 2) << name;
    gate.Triggered();
  }
  world.Step();
  EXPECT_TRUE(map.Drew(*parking));
  EXPECT_EQ(MarksShown(map), 2);
}

// Level 1 starts with the horse's training: nothing of the truck's way shows yet.
TEST(MinimapContent, TheParkingWaitsWhileTheHorseTrains) {
  TestWorld world;
  StartLevel(world, "Free", 1);
  Minimap& map = TheMap();
  MinimapMarker* parking = MarkerOf("ParkingZone");
  ASSERT_NE(parking, nullptr);
  EXPECT_TRUE(parking->IsShown());
  EXPECT_FALSE(map.Drew(*parking));
  EXPECT_EQ(map.PlayerMarker(), GamePlay::ins->players.horses[std::size_t(GamePlay::ins->players.horseIndex)]->GetComponent<MinimapMarker>());
}

// Level 9: the truck's gates, then the hand-over zone; once the helicopter takes over, the map
// follows it to the first ring.
TEST(MinimapContent, TheHandOverLeadsFromTheGatesToTheZoneToTheRings) {
  TestWorld world;
  StartLevel(world, "Free", 9);
  GamePlay& gp = *GamePlay::ins;
  Minimap& map = TheMap();
  LevelHandler& course = *LevelHandler::ins;
  for (const auto& gate : course.checkpoints) {
    world.Step();
    EXPECT_TRUE(map.Drew(*gate->GetComponent<MinimapMarker>())) << gate->gameObject().Name();
    gate->Triggered();
  }
  world.Step();
  GameObject* zone = GameObject::Find("HandOverPad");
  ASSERT_NE(zone, nullptr);
  EXPECT_TRUE(map.Drew(*zone->GetComponent<MinimapMarker>()));
  // The hand-over, as the truck's zone carries it out.
  zone->SetActive(false);
  gp.players.PlayerVehicle[2]->SetActive(true);
  gp.players.PlayerVehicle[std::size_t(gp.players.vehicleIndex)]->SetActive(false);
  world.Step();
  EXPECT_EQ(map.PlayerMarker(), gp.players.PlayerVehicle[2]->GetComponent<MinimapMarker>());
  GameObject* firstRing = GameObject::Find("Ring");
  ASSERT_NE(firstRing, nullptr);
  EXPECT_TRUE(map.Drew(*firstRing->GetComponent<MinimapMarker>()));
  EXPECT_EQ(map.ShownIcons(), 2);
}

TEST(MinimapContent, AFlightMarksEachRingInTurnThenThePad) {
  TestWorld world;
  StartLevel(world, "helicopter", 4);
  Minimap& map = TheMap();
  ASSERT_NE(map.PictureImage(), nullptr);
  EXPECT_EQ(At(map, 100.f, 20.f), Looks::Water);  // the lake in its bowl of hills
  EXPECT_EQ(map.PlayerMarker(), GamePlay::ins->players.PlayerVehicle[2]->GetComponent<MinimapMarker>());
  std::vector<GameObject*> rings;
  for (Transform* child : GamePlay::ins->table.CurrentLevel().levelObj->transform().Children())
    if (child->gameObject().Name() == "Ring") rings.push_back(&child->gameObject());
  ASSERT_GE(rings.size(), 3u);
  MinimapMarker* pad = MarkerOf("LandingPad");
  ASSERT_NE(pad, nullptr);
  for (GameObject* ring : rings) {
    EXPECT_TRUE(map.Drew(*ring->GetComponent<MinimapMarker>()));
    EXPECT_FALSE(map.Drew(*pad));
    EXPECT_EQ(map.ShownIcons(), 2);
    Destroy(ring);  // flown through: gone at the end of the next frame
    world.Step(2);
  }
  EXPECT_TRUE(map.Drew(*pad));
}

}  // namespace
}  // namespace px::test

namespace px::test {
namespace {

// Degrees from straight up the screen (anticlockwise) at which `target` lies from the camera.
float BearingFromTheCamera(const GameObject& target) {
  const Transform& cam = GameObject::FindWithTag("MainCamera")->transform();
  Vector3 fwd = cam.Forward();
  fwd.y = 0.f;
  fwd = glm::normalize(fwd);
  const Vector3 right(fwd.z, 0.f, -fwd.x), rel = target.transform().Position() - cam.Position();
  return -std::atan2(glm::dot(rel, right), glm::dot(rel, fwd)) * mathf::Rad2Deg;
}

// The middle of the arrow as drawn (screen pixels from the top-left), whichever way it points;
// the map's own player arrow, which shares its picture, lies on the other side of the screen.
Vector2 ArrowDrawnAt(TestWorld& world) {
  const Image& arrow = *GameObject::Find("Arrow")->GetComponent<Image>();
  const engine::UiDrawList& list = world.engine().GetSystem<engine::UiDrawSource>()->BuildDrawList();
  for (const engine::UiBatch& b : list.batches) {
    if (b.texture != arrow.sprite.get()) continue;
    for (std::uint32_t q = b.firstVertex; q + 4 <= b.firstVertex + b.vertexCount; q += 4) {
      Vector2 middle(0.f);
      for (std::uint32_t v = q; v < q + 4; ++v) middle += Vector2(list.vertices[v].x, list.vertices[v].y) * 0.25f;
      if (middle.x > float(list.width) * 0.5f) return middle;
    }
  }
  return Vector2(-1.f);
}

// The arrow under the top buttons shows the way the map marks, in every kind of level as soon as
// play starts: the training's first ring, the truck on foot, the first gate at the wheel, the
// first ring in flight.
TEST(MinimapContent, TheArrowPointsAtThePlaceTheMapMarksFromTheStart) {
  struct Case {
    const char* mode;
    int level;
    const char* what;
  } cases[] = {{"Free", 1, "training ring"}, {"Free", 3, "truck"}, {"Free", 4, "first gate"}, {"helicopter", 1, "first ring"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestWorld world;
    StartLevel(world, c.mode, c.level);
    GamePlay& gp = *GamePlay::ins;
    if (GameObject* skip = GameObject::Find("SkipTutorial")) {
      ASSERT_TRUE(ui::Click(*skip->GetComponent<Button>()));
    }
    world.StepSeconds(1.f);
    GameObject* want = nullptr;
    if (c.level == 1 && c.mode[0] == 'F') want = gp.table.CurrentLevel().pickUps[0].Get();
    else if (c.level == 3) want = GameObject::Find("TruckTarget");
    else if (c.level == 4) want = &LevelHandler::ins->Gate(0).gameObject();
    else want = GameObject::Find("Ring");
    ASSERT_NE(want, nullptr);
    ASSERT_TRUE(gp.panels.NavigationIndicatorCanvas->Enabled()) << "no arrow";
    const WaypointPointer& arrow = *gp.panels.NavigationIndicatorCanvas->gameObject().GetComponent<WaypointPointer>();
    ASSERT_TRUE(arrow.HasTarget());
    EXPECT_NEAR(arrow.ArrowDegrees(), BearingFromTheCamera(*want), 3.f);
    // The figure under it is how far the player has to go: from the horse, the truck or the
    // helicopter, not from the camera behind them.
    const Vector3 player = TheMap().PlayerMarker()->transform().Position();
    EXPECT_NEAR(arrow.Distance(), glm::length(want->transform().Position() - player), 0.5f);
    const Vector2 drawn = ArrowDrawnAt(world);
    EXPECT_GT(drawn.x, 1000.f);
    if (c.level == 1 && c.mode[0] == 'F') {
      // Ridden past the rings: the arrow turns round to them, still in its place on screen.
      GameObject& horse = *gp.ChosenAnimal();
      horse.transform().SetPosition(horse.transform().Position() + Vector3(0.f, 0.f, -(horse.transform().Position().z - 80.f)));
      world.StepSeconds(1.5f);
      EXPECT_GT(std::fabs(arrow.ArrowDegrees()), 150.f);
      const Vector2 turned = ArrowDrawnAt(world);
      EXPECT_LT(glm::length(turned - drawn), 2.f) << "drawn at " << turned.x << ", " << turned.y << " instead of " << drawn.x << ", " << drawn.y;
    }
  }
}

// Turned to any side, the arrow still reads the way it points: no part of its picture sticks out
// as far as its tip. (A bare arrowhead's wings reach farther than its tip, and at an angle a wing
// reads as the point: a player took a ring on the left for one on the right.)
TEST(MinimapContent, TheWayArrowsTipIsTheOnePartThatSticksOut) {
  TestWorld world;
  StartLevel(world, "Free", 9);
  const Image& arrow = *GameObject::Find("Arrow")->GetComponent<Image>();
  ASSERT_TRUE(arrow.sprite);
  const Texture& t = *arrow.sprite;
  struct Covered {
    Vector2 at;
    float out;
  };
  std::vector<Covered> covered;
  float farthest = 0.f;
  for (int j = 0; j < t.Height(); ++j)
    for (int i = 0; i < t.Width(); ++i) {
      if ((t.Pixels()[std::size_t(j) * std::size_t(t.Width()) + std::size_t(i)] >> 24) < 128u) continue;
      const Vector2 at((float(i) + 0.5f) / float(t.Width()) * 2.f - 1.f, 1.f - (float(j) + 0.5f) / float(t.Height()) * 2.f);
      covered.push_back({at, glm::length(at)});
      farthest = std::max(farthest, glm::length(at));
    }
  ASSERT_FALSE(covered.empty());
  for (const Covered& c : covered) {
    if (c.out <= farthest * 0.9f) continue;
    EXPECT_LT(std::fabs(std::atan2(c.at.x, c.at.y)) * mathf::Rad2Deg, 20.f) << "sticks out at " << c.at.x << ", " << c.at.y;
  }
}

}  // namespace
}  // namespace px::test
