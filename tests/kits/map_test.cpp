// Minimap markers and the waypoint arrow.
#include <gtest/gtest.h>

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
  player->SetActive(false);  // the player's marker ignores it
  world.Step(1);
  EXPECT_TRUE(player->IsShown());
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
