// A level's traffic: small cars driving one of its roads, out on one side and back on the
// other, that stop for the player (the animal on foot, the vehicle once it is driven).
#include <fmt/format.h>

#include "px/content/models.h"
#include "px/kits/level_link.h"
#include "px/kits/map.h"
#include "px/kits/traffic.h"
#include "px/kits/vehicle.h"
#include "px/physics.h"
#include "px/render.h"
#include "road_parts.h"

namespace px::content::mainscene {
namespace {

// Keeps the traffic clear of whatever the player moves now.
class TrafficMindsThePlayer : public Component {
 public:
  Ref<TrafficSystem> traffic;
  void Update() override {
    const LevelChoices* level = LevelChoices::Current();
    GameObject* player = level ? level->PlayerObject() : nullptr;
    if (traffic && player && traffic->playerVehicle.Get() != player) traffic->SetPlayerVehicle(player);
  }
};

GameObject* BuildCar(const Color& paint) {
  GameObject* car = GameObject::Create("TrafficCar");
  car->SetTag("Traffic");
  GameObject* model = GameObject::Create("CarModel", &car->transform());
  AddPart(&model->transform(), "Body", Mesh::Box({1.7f, 0.6f, 3.8f}), Paint(paint), {0.f, 0.75f, 0.f});
  AddPart(&model->transform(), "Cabin", Mesh::Box({1.5f, 0.55f, 2.f}), Paint({0.75f, 0.85f, 0.95f, 1.f}), {0.f, 1.32f, -0.2f});
  for (const float x : {-0.8f, 0.8f})
    for (const float z : {-1.3f, 1.3f})
      AddPart(&model->transform(), "Wheel", Mesh::Cylinder(0.38f, 0.25f, 12), Paint({0.1f, 0.1f, 0.12f, 1.f}), {x, 0.38f, z},
              {0.f, 0.f, 90.f});
  auto* body = car->AddComponent<BoxCollider>();
  body->center = {0.f, 1.f, 0.f};
  body->size = {1.7f, 1.2f, 3.8f};
  auto* driven = car->AddComponent<CarController>();
  driven->maxSpeedKmh = 60.f;
  car->AddComponent<ComputerDriver>()->SetEnabled(false);  // the traffic sets its route and starts it
  auto* marker = car->AddComponent<MinimapMarker>();
  marker->icon = MinimapIcon(MapIcon::Square);
  marker->iconSize = 10.f;
  marker->color = paint;
  return car;
}

}  // namespace

void BuildTraffic(Transform* level, const LevelRecord& r) {
  if (!r.traffic) return;
  const LevelRecord::Traffic& plan = *r.traffic;
  const LevelRecord::Road& road = r.roads[std::size_t(plan.road)];
  GameObject* root = GameObject::Create("Traffic", level);
  // Out along the road's right half, back along the other: one loop of waypoints.
  const float lane = road.width * 0.25f;
  const auto side = [&](std::size_t i, bool back) {
    const std::size_t n = road.points.size();
    const Vector3 a = road.points[i == 0 ? 0 : i - 1], b = road.points[i + 1 < n ? i + 1 : i];
    Vector3 along = b - a;
    along.y = 0.f;
    along = glm::length(along) > 1e-3f ? glm::normalize(along) : vec::Forward;
    const Vector3 right(along.z, 0.f, -along.x);
    return road.points[i] + right * (back ? -lane : lane);
  };
  int k = 0;
  for (std::size_t i = 0; i < road.points.size(); ++i)
    GameObject::Create(fmt::format("Way{}", k++), &root->transform())->transform().SetPosition(side(i, false));
  for (std::size_t i = road.points.size(); i-- > 0;)
    GameObject::Create(fmt::format("Way{}", k++), &root->transform())->transform().SetPosition(side(i, true));
  auto* traffic = root->AddComponent<TrafficSystem>();
  traffic->carCount = plan.cars;
  traffic->cruiseKmh = plan.cruiseKmh;
  traffic->keepClearDistance = 16.f;
  static const Color paints[] = {{0.8f, 0.15f, 0.12f, 1.f}, {0.15f, 0.35f, 0.8f, 1.f}, {0.95f, 0.95f, 0.92f, 1.f},
                                 {0.2f, 0.6f, 0.3f, 1.f}};
  auto made = std::make_shared<int>(0);
  traffic->carTemplate = Prefab([made] { return BuildCar(paints[std::size_t((*made)++) % 4]); });
  root->AddComponent<TrafficMindsThePlayer>()->traffic = traffic;
}

}  // namespace px::content::mainscene
