// The level's small decorations: drifting clouds, barns and flower patches in colours picked at
// random when the level starts, a splash where the water is entered, and confetti bursting in front
// of the camera as the complete screen comes up.
#include <cmath>
#include <vector>

#include "parts.h"
#include "px/content/models.h"
#include "px/state/global_value.h"
#include "px/decor/decor.h"
#include "px/physics.h"
#include "px/prefs.h"
#include "px/render.h"
#include "px/texture.h"
#include "px/time.h"

namespace px::content::mainscene {

namespace {

std::vector<TexturePtr> Tints(std::initializer_list<Color> colors) {
  std::vector<TexturePtr> out;
  for (const Color& c : colors) out.push_back(Texture::Create(2, 2, PackRGBA(c.r, c.g, c.b)));
  return out;
}

Prefab Particles(Color color, float size, float speed, float gravity, float lifetime, int burst) {
  return Prefab([=] {
    GameObject* go = GameObject::Create("Particles");
    go->transform().SetEulerAngles({-90.f, 0.f, 0.f});  // the cone opens upwards
    auto* ps = go->AddComponent<ParticleSystem>();
    ps->startColor = color;
    ps->startSize = size;
    ps->startSpeed = speed;
    ps->gravityModifier = gravity;
    ps->startLifetime = lifetime;
    ps->shapeAngle = 35.f;
    ps->looping = false;
    ps->duration = 0.4f;
    ps->emissionRate = float(burst) / ps->duration;
    return go;
  });
}

// A few flowers around `centre`: stems, then petals and hearts in the two shared materials.
void FlowerPatch(Transform* parent, const Vector3& centre, const MaterialPtr& petals, const MaterialPtr& hearts) {
  static const MeshPtr stem = Mesh::Cylinder(0.03f, 0.5f, 5);
  static const MeshPtr bloom = Mesh::Sphere(0.16f, 6, 4);
  static const MeshPtr heart = Mesh::Sphere(0.07f, 5, 3);
  for (int i = 0; i < 7; ++i) {
    const float a = float(i) * 2.4f;  // a loose spiral, no two on one spot
    const float r = 0.4f + 0.25f * float(i);
    const Vector3 at = centre + Vector3(std::cos(a) * r, 0.f, std::sin(a) * r);
    GameObject* flower = AddPart(parent, "Flower", stem, Paint({0.25f, 0.55f, 0.2f, 1.f}), at + Vector3(0.f, 0.25f, 0.f));
    AddPart(&flower->transform(), "Bloom", bloom, petals, {0.f, 0.3f, 0.f});
    AddPart(&flower->transform(), "Heart", heart, hearts, {0.f, 0.4f, 0.f});
  }
}

// Bursts the scene's confetti in front of the camera each time its screen comes up.
class ConfettiBurst final : public Component {
 public:
  Ref<FXBlock> effects;
  int confetti = 0;  // entry in the effects' list
  void OnEnable() override {
    if (!effects || confetti >= int(effects->particlePrefabs.size())) return;
    if (PlayerPrefs::Get(keys::FlashEffects) == 0) return;  // the player turned flashing effects off
    Camera* cam = Camera::Main();
    if (!cam) return;
    const Transform& eye = cam->transform();
    GameObject* burst = Instantiate(effects->particlePrefabs[std::size_t(confetti)], eye.Position() + eye.Forward() * 6.f - eye.Up(),
                                    quat::Euler(-90.f, 0.f, 0.f));
    Destroy(burst, 3.f);
  }
};

// A low white cloud drifting along its own right, slowly enough to stay in sight for a level.
void Cloud(Transform* level, const Vector3& at, float yaw, float scale) {
  static const MeshPtr puff = Mesh::Sphere(1.f, 8, 5);
  GameObject* cloud = GameObject::Create("Cloud", level);
  cloud->transform().SetPosition(at);
  cloud->transform().SetEulerAngles({0.f, yaw, 0.f});
  cloud->transform().SetLocalScale(Vector3(scale));
  static const MaterialPtr white = [] {
    MaterialPtr m = Material::Create({0.97f, 0.98f, 1.f, 1.f});
    m->unlit = true;  // white from below too, as clouds look from the ground
    return m;
  }();
  for (const Vector3& p : {Vector3(0.f), Vector3(2.6f, -0.4f, 0.5f), Vector3(-2.4f, -0.5f, -0.3f), Vector3(0.8f, 0.9f, 0.f)}) {
    GameObject* part = AddPart(&cloud->transform(), "Puff", puff, white, p);
    part->transform().SetLocalScale({2.2f, 1.3f, 1.6f});
    if (auto* r = part->GetComponent<MeshRenderer>()) r->castShadows = false;
  }
  cloud->AddComponent<SOmobileFX_MoveBy>()->moveby = {0.6f, 0.f, 0.f};
}

// A splash where something drives or runs into the water.
class SplashOnEnter final : public Component {
 public:
  Ref<FXBlock> effects;
  int splash = 0;  // entry in the effects' list
  void OnTriggerEnter(Collider& other) override {
    if (!effects || splash >= int(effects->particlePrefabs.size())) return;
    // A truck enters with each of its colliders at once: one splash for them all.
    if (Time::TimeSinceStart() - lastSplash_ < 1.0) return;
    lastSplash_ = Time::TimeSinceStart();
    Vector3 at = other.transform().Position();
    at.y = transform().Position().y + 0.5f;
    Destroy(Instantiate(effects->particlePrefabs[std::size_t(splash)], at, quat::Euler(-90.f, 0.f, 0.f)), 2.f);
  }

 private:
  double lastSplash_ = -1e9;
};

}  // namespace

void DressLevelScenery(Parts& parts) {
  // A ring of clouds over every level's scenery, shown with it.
  for (const GamePlay::Levels& level : parts.gp->table.levels) {
    GameObject* scenery = level.levelObj.Get();
    if (!scenery) continue;
    const Vector3 centre = scenery->transform().Position();
    // A flight's clouds float high and far, over its hills rather than low in front of them.
    const bool flight = level.levelType == GamePlay::LevelType::helicopter;
    for (int i = 0; i < 8; ++i) {
      const float a = float(i) * 0.785f;
      const float r = (flight ? 260.f : 70.f) + 20.f * float(i % 3);
      const float high = (flight ? 110.f : 24.f) + 5.f * float(i % 2);
      Cloud(&scenery->transform(), centre + Vector3(std::cos(a) * r, high, std::sin(a) * r), 30.f,
            (flight ? 3.f : 1.6f) + 0.4f * float(i % 3));
    }
  }

  GameObject* root = GameObject::Create("SceneryColours");
  auto* colours = root->AddComponent<RandomMatColor>();
  // Barns share one paint over their own colours: a tint from fresh to weathered.
  colours->mat = Material::Create(Color::White());
  colours->mat->name = "Barn";
  colours->bodyColors = Tints({{1.f, 1.f, 1.f, 1.f}, {0.82f, 0.66f, 0.56f, 1.f}, {0.9f, 0.86f, 0.8f, 1.f}, {0.7f, 0.72f, 0.8f, 1.f}});
  // Flower hearts come out of the second list, with petals of their own below.
  colours->mathair = Material::Create(Color::White());
  colours->hairColors = Tints({{0.98f, 0.82f, 0.2f, 1.f}, {0.55f, 0.33f, 0.15f, 1.f}, {0.95f, 0.55f, 0.15f, 1.f}});
  auto* petalColours = root->AddComponent<RandomMatColor>();
  petalColours->mat = Material::Create(Color::White());
  petalColours->bodyColors = Tints({{0.95f, 0.45f, 0.65f, 1.f}, {0.98f, 0.95f, 0.9f, 1.f}, {0.65f, 0.45f, 0.9f, 1.f},
                                    {0.98f, 0.85f, 0.25f, 1.f}, {0.95f, 0.4f, 0.25f, 1.f}});

  for (MeshRenderer* r : FindObjectsOfType<MeshRenderer>(true)) {
    GameObject& barn = r->gameObject();
    if (barn.Name() != "Barn") continue;
    r->material = colours->mat;
    Transform* level = barn.transform().Parent();
    const Vector3 at = barn.transform().Position();
    for (const Vector3& side : {Vector3(6.5f, 0.f, 3.f), Vector3(-6.5f, 0.f, -2.f)})
      FlowerPatch(level, at + side, petalColours->mat, colours->mathair);
  }

  // Dust, splashes and confetti; the complete screen bursts the confetti.
  auto* effects = root->AddComponent<FXBlock>();
  effects->particlePrefabs = {Particles({0.62f, 0.5f, 0.36f, 0.7f}, 0.6f, 2.f, 0.1f, 1.2f, 30),
                              Particles({0.6f, 0.8f, 1.f, 0.8f}, 0.25f, 5.f, 1.f, 1.f, 60),
                              Particles({1.f, 0.8f, 0.25f, 1.f}, 0.22f, 7.f, 0.6f, 2.2f, 120)};
  for (BoxCollider* pool : FindObjectsOfType<BoxCollider>(true)) {
    if (!pool->gameObject().CompareTag("water")) continue;
    auto* splash = pool->gameObject().AddComponent<SplashOnEnter>();
    splash->effects = effects;
    splash->splash = 1;
  }
  auto* burst = parts.gp->panels.levelUpCanvas->gameObject().AddComponent<ConfettiBurst>();
  burst->effects = effects;
  burst->confetti = 2;
}

}  // namespace px::content::mainscene
