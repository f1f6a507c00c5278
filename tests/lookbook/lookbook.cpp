// Draws the look book's studio pictures: each animal at each gait, seen from the side and from
// three quarters, each truck and helicopter on sale and the props, into OUT_DIR as PNG files.
// Usage: lookbook OUT_DIR   (needs a display; scripts/lookbook gives it a virtual one)
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "px/animation.h"
#include "px/content/models.h"
#include "px/content/vehicles.h"
#include "px/engine/backend.h"
#include "px/game_object.h"
#include "px/render.h"
#include "px/test/test_world.h"

namespace px {
namespace {

// A studio: grass, the sun, a camera at `eye` looking at `at`; `place` puts the subject in it.
// Runs `frames` frames of `dt` and writes the last one to `file`.
bool Shoot(const std::string& file, const Vector3& eye, const Vector3& at, int frames, float dt,
           const std::function<void()>& place, const std::function<void(int)>& eachFrame = {}) {
  test::TestWorld world;
  world.Build([&] {
    RenderSettings::Reset();
    auto* ground = GameObject::Create("Ground");
    auto* gr = ground->AddComponent<MeshRenderer>();
    gr->mesh = Mesh::Plane(400.f, 400.f, 4);
    gr->material = Material::Create({0.45f, 0.7f, 0.35f, 1.f});
    gr->castShadows = false;
    auto* sun = GameObject::Create("Sun");
    sun->transform().SetEulerAngles({50.f, -30.f, 0.f});
    sun->AddComponent<Light>();
    auto* cam = GameObject::Create("Camera");
    cam->SetTag("MainCamera");
    cam->transform().SetPosition(eye);
    cam->transform().LookAt(at);
    cam->AddComponent<Camera>()->fieldOfView = 40.f;
    place();
  });
  engine::DesktopOptions options;
  options.width = 640;
  options.height = 400;
  options.screenshotPath = file;
  std::string error;
  std::unique_ptr<engine::Backend> backend;
  // A busy virtual display now and then refuses a window: ask again before giving up.
  for (int attempt = 0; attempt < 4 && !backend; ++attempt) backend = engine::CreateDesktopBackend(world.engine(), options, &error);
  if (!backend) {
    std::fprintf(stderr, "lookbook: %s\n", error.c_str());
    return false;
  }
  for (int i = 0; i < frames && backend->PumpEvents(); ++i) {
    if (eachFrame) eachFrame(i);
    world.engine().Frame(dt);
    backend->EndFrame();
  }
  backend->Close();
  return true;
}

}  // namespace
}  // namespace px

int main(int argc, char** argv) {
  using namespace px;
  if (argc != 2) {
    std::fprintf(stderr, "usage: lookbook OUT_DIR\n");
    return 2;
  }
  const std::string out = argv[1];
  std::filesystem::create_directories(out);
  int failed = 0;
  struct Gait {
    const char* name;
    float speedShare;  // of the gallop's speed; 0: standing
    bool jump;
  };
  const Gait gaits[] = {{"idle", 0.f, false}, {"walk", -1.f, false}, {"trot", -2.f, false}, {"gallop", 1.f, false}, {"jump", 0.f, true}};
  for (const bool horse : {true, false}) {
    const ModelPtr model = content::GameModel(horse ? "horse" : "dog");
    if (!model) return 1;
    const float size = horse ? 1.f : 0.4f;
    for (const Gait& g : gaits) {
      float speed = 0.f;
      if (g.speedShare < 0.f) speed = model->Clip(g.speedShare < -1.5f ? "trot" : "walk")->groundSpeed;
      else if (g.speedShare > 0.f) speed = model->Clip("gallop")->groundSpeed;
      for (const bool side : {true, false}) {
        Animator* anim = nullptr;
        GameObject* animal = nullptr;
        const std::string file = out + "/" + (horse ? "horse_" : "dog_") + g.name + (side ? "_side" : "_front") + ".png";
        const Vector3 eye = side ? Vector3(7.f * size, 1.6f * size, 0.f) : Vector3(-4.5f * size, 2.2f * size, 5.5f * size);
        // A fixed number of frames at a fixed step: the same picture each time.
        const bool ok = Shoot(file, eye, {0.f, 1.2f * size, 0.f}, 37, 1.f / 60.f, [&] {
          animal = GameObject::Create("Animal");
          if (horse) content::BuildHorseModel(&animal->transform(), {}, true);
          else content::BuildDogModel(&animal->transform(), {});
          anim = animal->AddComponent<Animator>();
          anim->controller = horse ? content::HorseController() : content::DogController();
          if (horse)
            if (Transform* rider = animal->transform().Find("HorseModel/Body/Saddle/Rider")) {
              auto* r = rider->gameObject().AddComponent<Animator>();
              r->controller = content::RiderController();
              r->SetBool("run", speed > 0.f);
              r->SetFloat(content::kGaitSpeed, speed);
            }
        }, [&](int frame) {
          anim->SetBool("run", speed > 0.f);
          anim->SetFloat(content::kGaitSpeed, speed);
          if (g.jump && frame == 12) anim->Play("Jump");
          // Walks on the spot: the camera stays, the ground does not show the motion.
        });
        failed += ok ? 0 : 1;
      }
    }
  }
  for (std::size_t i = 0; i < content::Trucks().size(); ++i) {
    const std::string file = out + "/truck_" + std::to_string(i + 1) + ".png";
    failed += Shoot(file, {-9.f, 4.f, 9.f}, {0.f, 1.6f, 0.f}, 3, 1.f / 60.f,
                    [&] { content::BuildTruckOfKind(&GameObject::Create("Truck")->transform(), int(i)); })
                  ? 0 : 1;
  }
  for (std::size_t i = 0; i < content::Helicopters().size(); ++i) {
    const std::string file = out + "/helicopter_" + std::to_string(i + 1) + ".png";
    failed += Shoot(file, {-10.f, 5.f, 10.f}, {0.f, 1.8f, -1.f}, 3, 1.f / 60.f,
                    [&] { content::BuildHelicopterOfKind(&GameObject::Create("Helicopter")->transform(), int(i)); })
                  ? 0 : 1;
  }
  for (const char* prop : {"PropHayBale", "PropRock", "PropCrate", "PropHouse", "Barn", "Tree"}) {
    const bool big = std::string(prop) == "PropHouse" || std::string(prop) == "Barn" || std::string(prop) == "Tree";
    const float d = big ? 14.f : 4.f;
    failed += Shoot(out + "/" + prop + ".png", {-d, d * 0.5f, d}, {0.f, big ? 2.5f : 0.6f, 0.f}, 3, 1.f / 60.f,
                    [&] { content::Instantiate(prop, &GameObject::Create("Prop")->transform(), "Model", nullptr); })
                  ? 0 : 1;
  }
  // The level's building pieces as the builders put them together.
  struct Piece {
    const char* name;
    float distance, lookAt;
    std::function<void(Transform*)> build;
  };
  const Piece pieces[] = {
      {"Fence", 6.f, 0.7f, [](Transform* t) { content::BuildFence(t, {0.f, 0.f, -4.f}, {0.f, 0.f, 4.f}); }},
      {"GateArch", 9.f, 2.4f, [](Transform* t) { content::BuildGateArch(t, 6.f, {0.98f, 0.55f, 0.15f, 1.f}); }},
      {"JumpFence", 5.f, 0.8f, [](Transform* t) {
         content::BuildJumpBars(t, 3.6f);
         for (const bool top : {true, false}) {
           GameObject* rod = GameObject::Create("Rod", t);
           rod->transform().SetLocalPosition({0.f, top ? 1.f : 0.55f, 0.f});
           content::BuildJumpRod(&rod->transform(), 3.35f, top);
         }
       }},
      {"Star", 2.f, 1.2f, [](Transform* t) { content::BuildPickupStar(t); }},
      {"Bone", 1.6f, 0.f, [](Transform* t) { content::AddPiece(t, "Bone", "PickupBone", vec::Zero); }},
      {"ParkingSign", 4.f, 2.f, [](Transform* t) { content::BuildParkingSign(t, vec::Zero, 0.f); }},
      {"FinishFlag", 5.f, 2.5f, [](Transform* t) { content::BuildFinishFlag(t, vec::Zero, 4.f); }},
  };
  for (const Piece& piece : pieces)
    failed += Shoot(out + "/" + piece.name + ".png", {-piece.distance, piece.distance * 0.5f, piece.distance}, {0.f, piece.lookAt, 0.f}, 3,
                    1.f / 60.f, [&] { piece.build(&GameObject::Create("Piece")->transform()); })
                  ? 0 : 1;
  return failed ? 1 : 0;
}
