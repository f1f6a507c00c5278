// The render components headless: which camera is the main one, camera maths in the game's
// axes, what a frame would draw (culling, batching, layers, shared materials) and particles.
#include <gtest/gtest.h>

#include "px/application.h"
#include "px/game_object.h"
#include "px/render.h"
#include "px/render/frame.h"
#include "px/test/test_world.h"

namespace px::test {
namespace {

Camera* MakeCamera(const char* name, const Vector3& at, const Vector3& lookAt, const char* tag = "MainCamera") {
  auto* go = GameObject::Create(name);
  go->SetTag(tag);
  go->transform().SetPosition(at);
  go->transform().LookAt(lookAt);
  return go->AddComponent<Camera>();
}

MeshRenderer* MakeBox(const char* name, const Vector3& at, MeshPtr mesh, MaterialPtr material) {
  auto* go = GameObject::Create(name);
  go->transform().SetPosition(at);
  auto* r = go->AddComponent<MeshRenderer>();
  r->mesh = std::move(mesh);
  r->material = std::move(material);
  return r;
}

TEST(Camera, MainIsTheEnabledTaggedOneAndCamerasDrawByDepth) {
  TestWorld world;
  Ref<Camera> side, main, minimap;
  world.Build([&] {
    side = MakeCamera("Side", {5.f, 1.f, 0.f}, {0.f, 0.f, 0.f}, "Untagged");
    main = MakeCamera("Main", {0.f, 2.f, -5.f}, {0.f, 0.f, 0.f});
    minimap = MakeCamera("Map", {0.f, 30.f, 0.f}, {0.f, 0.f, 0.f}, "Untagged");
    side->depth = 2.f;
    minimap->depth = 1.f;
  });
  EXPECT_EQ(Camera::Main(), main.Get());
  const auto all = Camera::AllCameras();
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all[0], main.Get());
  EXPECT_EQ(all[1], minimap.Get());
  EXPECT_EQ(all[2], side.Get());

  main->SetEnabled(false);
  EXPECT_EQ(Camera::Main(), nullptr);
  EXPECT_EQ(Camera::AllCameras().size(), 2u);
  main->SetEnabled(true);
  main->gameObject().SetActive(false);
  EXPECT_EQ(Camera::Main(), nullptr);
  side->gameObject().SetTag("MainCamera");
  EXPECT_EQ(Camera::Main(), side.Get());
  Destroy(&side->gameObject());
  world.Step();
  EXPECT_EQ(Camera::Main(), nullptr);
  EXPECT_EQ(Camera::AllCameras().size(), 1u);
}

TEST(Camera, ProjectsInTheGamesAxes) {
  TestWorld world;
  Ref<Camera> cam;
  world.Build([&] { cam = MakeCamera("Main", {0.f, 0.f, 0.f}, {0.f, 0.f, 10.f}); });
  const float w = float(Screen::Width()), h = float(Screen::Height());

  const Vector3 ahead = cam->WorldToScreenPoint({0.f, 0.f, 10.f});
  EXPECT_NEAR(ahead.x, w / 2, 0.01f);
  EXPECT_NEAR(ahead.y, h / 2, 0.01f);
  EXPECT_NEAR(ahead.z, 10.f, 1e-4f);
  // +X is to the right of a camera looking along +Z, +Y is up (origin bottom-left).
  const Vector3 right = cam->WorldToScreenPoint({2.f, 1.f, 10.f});
  EXPECT_GT(right.x, w / 2);
  EXPECT_GT(right.y, h / 2);
  EXPECT_LT(cam->WorldToScreenPoint({0.f, 0.f, -4.f}).z, 0.f);  // behind

  // The vertical field of view spans the height: the top edge at tan(fov/2) * distance.
  cam->fieldOfView = 90.f;
  EXPECT_NEAR(cam->WorldToScreenPoint({0.f, 10.f, 10.f}).y, h, 0.05f);
  const Vector3 back = cam->ScreenToWorldPoint({100.f, 600.f, 7.f});
  EXPECT_NEAR(glm::distance(cam->WorldToScreenPoint(back), Vector3(100.f, 600.f, 7.f)), 0.f, 1e-2f);

  // A corner view (the minimap) maps into its own rectangle.
  cam->rect = {0.75f, 0.75f, 0.25f, 0.25f};
  const Vector3 corner = cam->WorldToScreenPoint({0.f, 0.f, 10.f});
  EXPECT_NEAR(corner.x, w * 0.875f, 0.01f);
  EXPECT_NEAR(corner.y, h * 0.875f, 0.01f);
  cam->orthographic = true;
  cam->orthographicSize = 5.f;
  EXPECT_NEAR(cam->WorldToViewportPoint({0.f, 5.f, 30.f}).y, 1.f, 1e-4f);
}

TEST(FramePlan, DrawsWhatCamerasSeeInSharedBatches) {
  TestWorld world;
  const MeshPtr box = Mesh::Box();
  const MaterialPtr paint = Material::Create({0.8f, 0.2f, 0.2f, 1.f});
  Ref<MeshRenderer> a, b, behind, other, glass, off;
  world.Build([&] {
    MakeCamera("Main", {0.f, 2.f, -10.f}, {0.f, 0.f, 0.f});
    auto* sun = GameObject::Create("Sun");
    sun->transform().SetEulerAngles({50.f, 30.f, 0.f});
    sun->AddComponent<Light>();
    a = MakeBox("A", {-1.f, 0.f, 0.f}, box, paint);
    b = MakeBox("B", {1.f, 0.f, 0.f}, box, paint);
    behind = MakeBox("Behind", {0.f, 0.f, -30.f}, box, paint);
    other = MakeBox("Other", {0.f, 0.f, 3.f}, Mesh::Sphere(), paint);
    glass = MakeBox("Glass", {0.f, 1.f, 0.f}, box, Material::Create({1.f, 1.f, 1.f, 0.5f}));
    off = MakeBox("Off", {0.f, 0.f, 1.f}, box, paint);
    off->SetEnabled(false);
  });
  render::FrameBuilder builder;
  const render::FramePlan& plan = builder.Build(1024);
  ASSERT_EQ(plan.views.size(), 1u);
  const auto& view = plan.views[0];
  ASSERT_EQ(view.opaque.size(), 2u);  // the two shared boxes together, the sphere alone
  int instances = 0;
  for (const auto& batch : view.opaque) {
    EXPECT_EQ(batch.material, paint.get());
    instances += int(batch.instanceCount);
    if (batch.mesh == box.get()) {
      EXPECT_EQ(batch.instanceCount, 2u);
    }
  }
  EXPECT_EQ(instances, 3);  // not the one behind the camera, not the disabled one
  ASSERT_EQ(view.transparent.size(), 1u);
  EXPECT_TRUE(plan.sun);
  EXPECT_TRUE(plan.shadows);
  EXPECT_GE(plan.shadowCasters.size(), 1u);

  // One material, shared: a new texture reaches every renderer that uses it.
  paint->mainTexture = Texture::Create(4, 4, PackRGBA(0.f, 0.f, 1.f));
  EXPECT_EQ(a->material->mainTexture, b->material->mainTexture);

  // A layer left out of the camera's mask, an object switched off.
  b->gameObject().SetLayer(5);
  Camera::Main()->cullingMask = ~(1u << 5);
  other->gameObject().SetActive(false);
  const auto& again = builder.Build(1024).views[0];
  ASSERT_EQ(again.opaque.size(), 1u);
  EXPECT_EQ(again.opaque[0].instanceCount, 1u);
}

TEST(Texture, APaintedPictureIsDrawnOnceWhenFirstLookedAt) {
  int paints = 0;
  TexturePtr t = Texture::Painted(3, 2, PackRGBA(0.f, 0.f, 1.f), [&paints](Texture& self) {
    ++paints;
    self.SetPixel(2, 1, PackRGBA(1.f, 0.f, 0.f));
  });
  EXPECT_EQ(t->Width(), 3);
  EXPECT_EQ(t->Height(), 2);
  EXPECT_FALSE(t->Drawn());
  EXPECT_EQ(paints, 0) << "nothing looked at it yet";
  const Texture& seen = *t;
  ASSERT_EQ(seen.Pixels().size(), 6u);
  EXPECT_EQ(seen.Pixels()[0], PackRGBA(0.f, 0.f, 1.f));
  EXPECT_EQ(seen.Pixels()[5], PackRGBA(1.f, 0.f, 0.f));
  t->SetPixel(0, 0, 0u);
  EXPECT_EQ(t->Pixels()[0], 0u) << "drawn once: a later change stays";
  EXPECT_EQ(paints, 1);
}

TEST(ParticleSystem, EmitsAtItsRateStopsAndClearsWhenSwitchedOff) {
  TestWorld world;
  Ref<ParticleSystem> ps;
  world.Build([&] {
    auto* go = GameObject::Create("Sparks");
    ps = go->AddComponent<ParticleSystem>();
    ps->emissionRate = 20.f;
    ps->startLifetime = 0.5f;
    ps->startColor = Color::Yellow();
  });
  EXPECT_TRUE(ps->IsPlaying());  // plays on awake
  world.StepSeconds(1.f, 0.05f);
  // Half a second of life at 20 a second: about ten alive at any time.
  EXPECT_NEAR(ps->ParticleCount(), 10, 1);
  for (const auto& p : ps->Particles()) {
    EXPECT_EQ(p.color, Color::Yellow());
    EXPECT_GT(p.velocity.z, 0.f);  // thrown along the object's forward axis
    EXPECT_GE(p.position.z, 0.f);
  }

  ps->startColor = Color::Green();
  world.Step(1, 0.05f);
  EXPECT_EQ(ps->Particles().back().color, Color::Green());  // only new particles change colour

  ps->Stop();
  EXPECT_FALSE(ps->IsPlaying());
  world.Step(1, 0.05f);
  EXPECT_GT(ps->ParticleCount(), 0);  // the live ones finish their lives
  world.StepSeconds(0.6f, 0.05f);
  EXPECT_EQ(ps->ParticleCount(), 0);
  EXPECT_FALSE(ps->IsAlive());

  ps->Play();
  world.StepSeconds(0.3f, 0.05f);
  EXPECT_GT(ps->ParticleCount(), 0);
  ps->gameObject().SetActive(false);
  EXPECT_EQ(ps->ParticleCount(), 0);
  EXPECT_FALSE(ps->IsPlaying());
  ps->gameObject().SetActive(true);
  EXPECT_TRUE(ps->IsPlaying());

  // A burst that does not loop ends after its duration.
  ps->Stop(true);
  ps->looping = false;
  ps->duration = 0.2f;
  ps->Play();
  world.StepSeconds(0.3f, 0.05f);
  EXPECT_FALSE(ps->IsPlaying());
  ps->maxParticles = 3;
  ps->Clear();
  ps->Emit(10);
  EXPECT_EQ(ps->ParticleCount(), 3);
}

}  // namespace
}  // namespace px::test
