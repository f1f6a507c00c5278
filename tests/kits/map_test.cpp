// Minimap markers and the waypoint arrow.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "kit_fixture.h"
#include "px/kits/map.h"
#include "px/kits/waypoint.h"
#include "px/render.h"
#include "px/test/test_world.h"
#include "px/ui.h"

namespace px::test {
namespace {

TEST(MinimapMarker, SwitchesWhileThePlayersAlwaysShows) {
  TestWorld world;
  MinimapMarker* player = nullptr;
  MinimapMarker* target = nullptr;
  Minimap* map = nullptr;
  Camera* mapCam = nullptr;
  world.Build([&] {
    GameObject* canvas = GameObject::Create("MapCanvas");
    canvas->AddComponent<Canvas>();
    GameObject* area = GameObject::Create("Minimap", &canvas->transform());
    area->AddComponent<RectTransform>()->sizeDelta = {200.f, 200.f};
    map = area->AddComponent<Minimap>();
    map->worldRadius = 50.f;
    GameObject* camObj = GameObject::Create("MapCamera");
    mapCam = camObj->AddComponent<Camera>();
    map->mapCamera = camObj;
    GameObject* horse = GameObject::Create("Horse");
    player = horse->AddComponent<MinimapMarker>();
    player->isPlayer = true;
    GameObject* truck = GameObject::Create("Truck");
    truck->transform().SetPosition({25.f, 0.f, 0.f});
    target = truck->AddComponent<MinimapMarker>();
    target->startActive = false;
  });
  world.Step(1);
  EXPECT_FALSE(target->IsShown());
  EXPECT_EQ(map->ShownIcons(), 1);
  // The ground under the map comes from a top-down camera drawing into the map's corner.
  EXPECT_TRUE(mapCam->orthographic);
  EXPECT_FLOAT_EQ(mapCam->orthographicSize, 50.f);
  EXPECT_NEAR(mapCam->rect.z, 200.f / 1280.f, 1e-4f);
  EXPECT_NEAR(mapCam->transform().Position().y, map->cameraHeight, 1e-4f);

  target->SetActive(true);
  player->SetActive(false);  // the followed marker is drawn as the player all the same
  world.Step(1);
  EXPECT_TRUE(map->Drew(*player));
  EXPECT_TRUE(target->IsShown());
  EXPECT_EQ(map->ShownIcons(), 2);
  Vector2 at;
  ASSERT_TRUE(map->IconPosition(*target, at));
  EXPECT_NEAR(at.x, 0.5f, 1e-4f);  // half the radius to the right of a horse facing north
  EXPECT_NEAR(at.y, 0.f, 1e-4f);

  player->transform().SetEulerAngles({0.f, 90.f, 0.f});  // the horse turns to face the truck
  target->transform().SetPosition({500.f, 0.f, 0.f});    // far out: pinned to the edge
  world.Step(1);
  ASSERT_TRUE(map->IconPosition(*target, at));
  EXPECT_NEAR(at.x, 0.f, 1e-4f);
  EXPECT_NEAR(at.y, 1.f, 1e-4f);

  target->gameObject().SetActive(false);
  world.Step(1);
  EXPECT_FALSE(target->IsShown());
  EXPECT_EQ(map->ShownIcons(), 1);

  // A marker told to show while its object was never yet on keeps that once the object is.
  GameObject* later = GameObject::Create("Pickup");
  later->SetActive(false);
  auto* late = later->AddComponent<MinimapMarker>();
  late->startActive = false;
  late->SetActive(true);
  later->SetActive(true);
  world.Step(1);
  EXPECT_TRUE(late->IsShown());
  EXPECT_EQ(map->ShownIcons(), 2);
  late->SetActive(false);
  world.Step(1);
  EXPECT_EQ(map->ShownIcons(), 1);
}

// The colour of the picture's texel at a world place (x, z).
Color At(const MapSketch::Picture& p, float x, float z) {
  const Texture& t = *p.texture;
  const int i = std::clamp(int((x - p.min.x) / (p.max.x - p.min.x) * float(t.Width())), 0, t.Width() - 1);
  const int j = std::clamp(int((p.max.y - z) / (p.max.y - p.min.y) * float(t.Height())), 0, t.Height() - 1);
  const std::uint32_t c = t.Pixels()[std::size_t(j) * std::size_t(t.Width()) + std::size_t(i)];
  return {float(c & 0xffu) / 255.f, float((c >> 8) & 0xffu) / 255.f, float((c >> 16) & 0xffu) / 255.f, 1.f};
}

float Signed(float degrees) { return std::remainder(degrees, 360.f); }

bool Near(const Color& a, const Color& b) { return std::fabs(a.r - b.r) + std::fabs(a.g - b.g) + std::fabs(a.b - b.b) < 0.06f; }

TEST(MapSketch, DrawsEachShapeWhereItLies) {
  const Color grass{0.4f, 0.7f, 0.3f, 1.f}, road{0.35f, 0.35f, 0.38f, 1.f}, water{0.2f, 0.5f, 0.9f, 1.f};
  const Color pond{0.9f, 0.1f, 0.1f, 1.f}, fence{0.3f, 0.2f, 0.1f, 1.f}, rock{0.f, 0.f, 0.f, 1.f};
  MapSketch sketch;
  sketch.ground = grass;
  sketch.Line({0.f, 0.f, -40.f}, {0.f, 0.f, 40.f}, 8.f, road);
  sketch.Box({20.f, 0.f, 0.f}, {10.f, 6.f}, 90.f, water);  // turned: 10 m along Z, 6 m along X
  sketch.Oval({-20.f, 0.f, 20.f}, {4.f, 4.f}, 0.f, pond);
  sketch.Line({-15.f, 0.f, -20.f}, {-5.f, 0.f, -20.f}, 0.2f, fence);  // thinner than a texel
  sketch.Shade({-600.f, -600.f}, {600.f, 600.f}, [](float x, float) { return x < -30.f ? Color::Black() : Color::Clear(); });
  sketch.Box({0.f, 0.f, 10.f}, {2.f, 2.f}, 0.f, rock);  // painted over the road
  const MapSketch::Picture p = sketch.Draw(10.f, 1.f, 1024, {-600.f, -600.f}, {600.f, 600.f});
  ASSERT_TRUE(p.texture);
  // The shapes and a margin of 10 m round them: the road's round ends reach 44 m out.
  EXPECT_NEAR(p.min.y, -54.f, 0.01f);
  EXPECT_GE(p.max.y, 54.f);
  EXPECT_NEAR(p.min.x, -20.f - std::sqrt(32.f) - 10.f, 0.01f);
  EXPECT_NEAR(float(p.texture->Width()), p.max.x - p.min.x, 1.f);  // one texel a metre

  struct Case {
    float x, z;
    Color want;
  } cases[] = {
      {0.f, 0.f, road},   {0.f, 30.f, road},  {3.f, -35.f, road},   {6.f, 0.f, grass},
      {20.f, 4.f, water}, {22.f, 0.f, water}, {24.f, 0.f, grass},  {20.f, 6.f, grass},
      {-20.f, 20.f, pond}, {-20.f, 25.f, grass}, {-10.f, -20.f, fence}, {-10.f, -22.f, grass},
      {-33.f, 0.f, rock}, {0.f, 10.f, rock},
  };
  for (const Case& c : cases) {
    const Color got = At(p, c.x, c.z);
    EXPECT_TRUE(Near(got, c.want)) << "at (" << c.x << ", " << c.z << "): " << got.r << " " << got.g << " " << got.b;
  }

  // Kept within the ground and to the texel budget.
  const MapSketch::Picture small = sketch.Draw(10.f, 4.f, 64, {-30.f, -600.f}, {600.f, 600.f});
  EXPECT_NEAR(small.min.x, -30.f, 1e-3f);
  EXPECT_LE(std::max(small.texture->Width(), small.texture->Height()), 64);
}

// The level's picture and the icons around the player, north up and turning with the player.
TEST(Minimap, PlacesAndTurnsThePictureAndIconsForBothOrientations) {
  struct Case {
    bool turning;
    Vector2 north;       // where a place 20 m north of the player shows (-1..1)
    float pictureTurn;   // degrees, anticlockwise
    float arrowTurn;
    float truckTurn;     // a truck facing north
    Vector2 northMark;   // reference pixels from the middle
  } cases[] = {
      {false, {0.f, 0.4f}, 0.f, -90.f, 0.f, {0.f, 86.f}},
      {true, {-0.4f, 0.f}, 90.f, 0.f, 90.f, {-86.f, 0.f}},  // facing east: north is to the left
  };
  for (const Case& c : cases) {
    TestWorld world;
    Minimap* map = nullptr;
    MinimapMarker *place = nullptr, *truck = nullptr;
    world.Build([&] {
      GameObject* canvas = GameObject::Create("MapCanvas");
      canvas->AddComponent<Canvas>();
      GameObject* area = GameObject::Create("Minimap", &canvas->transform());
      area->AddComponent<RectTransform>()->sizeDelta = {200.f, 200.f};
      map = area->AddComponent<Minimap>();
      map->worldRadius = 50.f;  // 2 pixels a metre
      map->rotateWithFollowed = c.turning;
      map->playerIcon = MinimapIcon(MapIcon::Arrow);
      map->SetPicture(Texture::Create(8, 4), {-100.f, -50.f}, {100.f, 50.f});
      map->northMark = GameObject::Create("N", &area->transform())->AddComponent<RectTransform>();
      GameObject* horse = GameObject::Create("Horse");
      horse->transform().SetPosition({10.f, 0.f, 20.f});
      horse->transform().SetEulerAngles({0.f, 90.f, 0.f});
      horse->AddComponent<MinimapMarker>()->isPlayer = true;
      GameObject* goal = GameObject::Create("Goal");
      goal->transform().SetPosition({10.f, 0.f, 40.f});
      place = goal->AddComponent<MinimapMarker>();
      GameObject* parked = GameObject::Create("Truck");
      parked->transform().SetPosition({10.f, 0.f, 10.f});
      truck = parked->AddComponent<MinimapMarker>();
      truck->rotateWithObject = true;
      truck->icon = MinimapIcon(MapIcon::Truck);
    });
    world.Step(1);
    const std::string name = c.turning ? "turning" : "north up";
    Vector2 at;
    ASSERT_TRUE(map->IconPosition(*place, at)) << name;
    EXPECT_NEAR(at.x, c.north.x, 1e-4f) << name;
    EXPECT_NEAR(at.y, c.north.y, 1e-4f) << name;
    // The picture turns about the player's place, which is in the middle of the map.
    const Image* picture = map->PictureImage();
    ASSERT_NE(picture, nullptr);
    const auto* rect = picture->GetComponent<RectTransform>();
    EXPECT_NEAR(rect->sizeDelta.x, 400.f, 1e-3f) << name;
    EXPECT_NEAR(rect->sizeDelta.y, 200.f, 1e-3f) << name;
    EXPECT_NEAR(rect->pivot.x, 110.f / 200.f, 1e-4f) << name;
    EXPECT_NEAR(rect->pivot.y, 70.f / 100.f, 1e-4f) << name;
    EXPECT_NEAR(rect->anchoredPosition.x, 0.f, 1e-4f) << name;
    EXPECT_NEAR(Signed(picture->transform().LocalEulerAngles().z), c.pictureTurn, 1e-2f) << name;
    // The player's arrow shows its heading; the truck its own.
    int checked = 0;
    for (Transform* child : map->transform().Children()) {
      const Image* icon = child->gameObject().GetComponent<Image>();
      if (!icon || icon == picture || !child->gameObject().ActiveSelf()) continue;
      const float turn = Signed(child->LocalEulerAngles().z);
      if (icon->sprite == map->playerIcon) {
        EXPECT_NEAR(turn, c.arrowTurn, 1e-2f) << name;
        ++checked;
      } else if (icon->sprite == truck->icon) {
        EXPECT_NEAR(turn, c.truckTurn, 1e-2f) << name;
        ++checked;
      }
    }
    EXPECT_EQ(checked, 2) << name;
    EXPECT_TRUE(map->Drew(*truck));
    EXPECT_NEAR(map->northMark->anchoredPosition.x, c.northMark.x, 1e-3f) << name;
    EXPECT_NEAR(map->northMark->anchoredPosition.y, c.northMark.y, 1e-3f) << name;
    // The picture under everything, the player's arrow over every other icon.
    EXPECT_EQ(map->transform().Children().front(), &picture->transform());
    const auto& kids = map->transform().Children();
    EXPECT_EQ(kids[kids.size() - 2]->gameObject().GetComponent<Image>()->sprite, map->playerIcon);
    EXPECT_EQ(kids.back(), &map->northMark->transform());
  }
}

// Only the next place of a course shows; the animal's goal only while the player is on foot.
TEST(Minimap, MarksOnlyTheNextPlaceOnTheWay) {
  TestWorld world;
  Minimap* map = nullptr;
  FakeLevel* level = nullptr;
  GameObject *horse = nullptr, *truck = nullptr, *gate1 = nullptr, *gate2 = nullptr;
  MinimapMarker *horseMark = nullptr, *truckMark = nullptr, *goal = nullptr, *gate1Mark = nullptr, *gate2Mark = nullptr,
                *parking = nullptr;
  world.Build([&] {
    level = GameObject::Create("Level")->AddComponent<FakeLevel>();
    GameObject* canvas = GameObject::Create("MapCanvas");
    canvas->AddComponent<Canvas>();
    GameObject* area = GameObject::Create("Minimap", &canvas->transform());
    area->AddComponent<RectTransform>()->sizeDelta = {200.f, 200.f};
    map = area->AddComponent<Minimap>();
    auto mark = [](GameObject* go, int course) {
      auto* m = go->AddComponent<MinimapMarker>();
      m->course = course;
      return m;
    };
    truck = GameObject::Create("Truck");  // made first, as the game makes its vehicles
    truckMark = mark(truck, 0);
    truckMark->isPlayer = true;
    horse = GameObject::Create("Horse");
    horseMark = mark(horse, 0);
    horseMark->isPlayer = true;
    horseMark->onFoot = true;
    horseMark->startActive = false;  // aboard, not drawn
    goal = mark(GameObject::Create("TruckTarget"), 1);
    goal->goalFor = MapGoal::OnFoot;
    gate1 = GameObject::Create("Gate1");
    gate1Mark = mark(gate1, 1);
    gate2 = GameObject::Create("Gate2");
    gate2Mark = mark(gate2, 1);
    gate1->SetActive(false);
    gate2->SetActive(false);
    parking = mark(GameObject::Create("Parking"), 1);
    parking->goalFor = MapGoal::InVehicle;
    level->player = horse;
  });
  struct Step {
    const char* name;
    bool goalOn, driving, gate1On, gate2On;
    std::vector<const MinimapMarker*> drawn;
  };
  const Step steps[] = {
      {"training, on the way to nothing yet", false, false, false, false, {truckMark, horseMark}},
      {"riding to the truck", true, false, false, false, {truckMark, horseMark, goal}},
      {"first gate", true, true, true, false, {truckMark, gate1Mark}},
      {"second gate", true, true, false, true, {truckMark, gate2Mark}},
      {"to the parking", true, true, false, false, {truckMark, parking}},
  };
  for (const Step& s : steps) {
    goal->SetActive(s.goalOn);
    level->player = s.driving ? truck : horse;
    gate1->SetActive(s.gate1On);
    gate2->SetActive(s.gate2On);
    world.Step(1);
    EXPECT_EQ(map->PlayerMarker(), s.driving ? truckMark : horseMark) << s.name;
    EXPECT_EQ(map->ShownIcons(), int(s.drawn.size())) << s.name;
    for (const MinimapMarker* m : s.drawn) EXPECT_TRUE(map->Drew(*m)) << s.name << ": " << m->gameObject().Name();
  }
  // The player's vehicle switched off (left for another): the map follows the first player marker left.
  level->player = truck;
  truck->SetActive(false);
  world.Step(1);
  EXPECT_EQ(map->PlayerMarker(), horseMark);
}

TEST(WaypointPointer, PointsTheWayFromWhereTheViewerLooks) {
  TestWorld world;
  WaypointPointer* pointer = nullptr;
  GameObject* goal = nullptr;
  world.Build([&] {
    GameObject* cam = GameObject::Create("Camera");
    cam->SetTag("MainCamera");
    goal = GameObject::Create("Goal");
    GameObject* canvas = GameObject::Create("NavigationIndicatorCanvas");
    canvas->AddComponent<Canvas>();
    pointer = canvas->AddComponent<WaypointPointer>();
    pointer->arrow = GameObject::Create("Arrow", &canvas->transform())->AddComponent<RectTransform>();
    pointer->SetTarget(goal);
  });
  struct Case {
    Vector3 goal;
    float degrees;
  } cases[] = {
      {{0.f, 0.f, 10.f}, 0.f},    // ahead: up
      {{10.f, 0.f, 0.f}, -90.f},  // right: clockwise
      {{-10.f, 0.f, 0.f}, 90.f},
      {{0.f, 5.f, -10.f}, 180.f},
  };
  for (const Case& c : cases) {
    goal->transform().SetPosition(c.goal);
    pointer->SetTarget(goal);
    world.Step(1);
    EXPECT_NEAR(std::fabs(pointer->ArrowDegrees()) == 180.f ? 180.f : pointer->ArrowDegrees(), c.degrees, 1e-3f);
  }
  EXPECT_TRUE(pointer->HasTarget());
  // The goal reached and gone: the arrow goes with it, and comes back for the next one.
  Destroy(goal);
  world.Step(2);
  EXPECT_FALSE(pointer->HasTarget());
  EXPECT_FALSE(pointer->arrow->gameObject().ActiveSelf());
  pointer->SetTarget(GameObject::Create("Next"));
  world.Step(1);
  EXPECT_TRUE(pointer->arrow->gameObject().ActiveSelf());
}

// The arrow comes back pointing the way at once rather than easing round from where it last
// pointed: after a while hidden, and seen from a camera just
// switched to (the truck's once the dog is aboard), which is put in its place only after the
// arrow's look in its first frame.
TEST(WaypointPointer, ComesBackPointingTheWayAtOnce) {
  for (const bool hidden : {true, false}) {
    SCOPED_TRACE(hidden ? "canvas hidden" : "new camera");
    TestWorld world;
    WaypointPointer* pointer = nullptr;
    Canvas* canvas = nullptr;
    GameObject *goal = nullptr, *first = nullptr, *second = nullptr;
    world.Build([&] {
      first = GameObject::Create("Camera");
      first->SetTag("MainCamera");
      second = GameObject::Create("OtherCamera");
      second->SetTag("MainCamera");
      second->SetActive(false);
      goal = GameObject::Create("Goal");
      goal->SetTag("checkpoint");
      goal->transform().SetPosition({-10.f, 0.f, 0.f});
      GameObject* root = GameObject::Create("NavigationIndicatorCanvas");
      canvas = root->AddComponent<Canvas>();
      pointer = root->AddComponent<WaypointPointer>();
      pointer->targetTag = "checkpoint";
    });
    world.Step(1);
    ASSERT_NEAR(pointer->ArrowDegrees(), 90.f, 1e-3f);
    if (hidden) canvas->SetEnabled(false);
    world.Step(30);
    canvas->SetEnabled(true);
    if (!hidden) {
      // Its first frame seen from where it was left, looking away from the goal.
      second->transform().SetPosition({-20.f, 0.f, 0.f});
      first->SetActive(false);
      second->SetActive(true);
      world.Step(1);
      second->transform().SetPosition({-10.f, 0.f, -10.f});  // now behind, the goal straight ahead
    } else {
      goal->transform().SetPosition({0.f, 0.f, 10.f});  // the way on is now straight ahead
    }
    world.Step(1);
    EXPECT_NEAR(pointer->ArrowDegrees(), 0.f, 1e-3f);
  }
}

TEST(WaypointPointer, FindsTheNearestActiveTaggedTarget) {
  TestWorld world;
  WaypointPointer* pointer = nullptr;
  GameObject* near = nullptr;
  world.Build([&] {
    GameObject::Create("Camera")->SetTag("MainCamera");
    near = GameObject::Create("Gate1");
    near->SetTag("checkpoint");
    near->transform().SetPosition({0.f, 0.f, 20.f});
    GameObject* far = GameObject::Create("Gate2");
    far->SetTag("checkpoint");
    far->transform().SetPosition({-100.f, 0.f, 0.f});
    pointer = GameObject::Create("Nav")->AddComponent<WaypointPointer>();
    pointer->targetTag = "checkpoint";
  });
  world.Step(1);
  EXPECT_NEAR(pointer->Distance(), 20.f, 1e-3f);
  near->SetActive(false);  // passed: the next one shows
  world.Step(1);
  EXPECT_NEAR(pointer->Distance(), 100.f, 1e-3f);
  EXPECT_NEAR(pointer->ArrowDegrees(), 90.f, 1.f);
}

}  // namespace
}  // namespace px::test
