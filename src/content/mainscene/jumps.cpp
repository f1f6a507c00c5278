// Jump fences: each is an obstacle (tag "Obstacle") with a box trigger around it and its rods
// (tag "Rod") as children. A rod is a body held still on its posts until the horse knocks it.
#include "jumps.h"

#include <algorithm>

#include <fmt/format.h>

#include "px/audio.h"
#include "px/content/models.h"
#include "px/content/sounds.h"
#include "px/content/ui_build.h"
#include "px/physics.h"
#include "px/render.h"

namespace px::content::mainscene {

JumpKit BuildJumpKit(Parts& parts) {
  using namespace ui;
  GameObject* canvas = CanvasRoot("BonusCanvas", 15);
  auto* banner = canvas->AddComponent<BonusBanner>();
  Image* panel = Panel(&canvas->transform(), "Bonus", kCenter, {0.f, 90.f}, {520.f, 110.f}, {0.12f, 0.12f, 0.15f, 0.6f});
  panel->raycastTarget = false;
  banner->label = Label(&panel->transform(), "Text", "", kCenter, {0.f, 0.f}, {500.f, 100.f}, 64, palette::Accent,
                        TextAnchor::MiddleCenter, true);
  banner->panel = &panel->gameObject();
  panel->gameObject().SetActive(false);
  auto* chime = canvas->AddComponent<AudioSource>();
  chime->clip = sounds::Bonus();
  chime->playOnAwake = false;
  banner->chime = chime;
  return {banner, parts.gp->controls.ReInstentiateBtn};
}

GameObject* BuildJumpFence(Transform* parent, const JumpKit& kit, const Vector3& at, float yawDeg, int rods, float width) {
  GameObject* fence = GameObject::Create("JumpFence", parent);
  fence->transform().SetLocalPosition(at);
  fence->transform().SetLocalEulerAngles({0.f, yawDeg, 0.f});
  fence->SetTag("Obstacle");
  // The posts stand across the way (the fence's x axis).
  BuildJumpBars(&fence->transform(), width);
  for (float side : {-0.5f, 0.5f}) {
    auto* post = GameObject::Create("Post", &fence->transform());
    post->transform().SetLocalPosition({side * width, 0.7f, 0.f});
    auto* box = post->AddComponent<BoxCollider>();
    box->size = {0.2f, 1.4f, 0.2f};
  }
  auto* trigger = fence->AddComponent<BoxCollider>();
  trigger->isTrigger = true;
  trigger->sees = TriggerSees::Characters;  // it judges the horse alone, not the rods it holds
  trigger->center = {0.f, 1.5f, 0.f};
  // Between the posts only: riding past the fence's end is not jumping it.
  trigger->size = {std::max(0.4f, width - 0.6f), 3.f, 4.f};
  auto* knock = fence->AddComponent<AudioSource>();
  knock->clip = sounds::RodKnock();
  knock->playOnAwake = false;
  auto* judge = fence->AddComponent<ObstaclesCollisionManager>();
  judge->bonusBanner = kit.banner;
  judge->ParentAudioSource = knock;
  if (kit.putBack) kit.putBack->onClick.AddPersistent(judge, "ResetObstacle");

  const float heights[] = {1.f, 0.55f};
  for (int i = 0; i < rods && i < 2; ++i) {
    GameObject* rod = GameObject::Create("Rod", &fence->transform());
    rod->SetTag("Rod");
    rod->transform().SetLocalPosition({0.f, heights[i], 0.f});
    const float length = width - 0.25f;  // clear of the posts, so it falls freely
    BuildJumpRod(&rod->transform(), length, i == 0);
    rod->AddComponent<BoxCollider>()->size = {length, 0.16f, 0.16f};
    auto* body = rod->AddComponent<Rigidbody>();
    body->mass = 8.f;
    body->constraints = RigidbodyConstraints::FreezeAll;  // on its posts until knocked
    auto* bar = rod->AddComponent<ObstaclesCollisionManager>();
    bar->ParentAudioSource = knock;
    if (kit.putBack) kit.putBack->onClick.AddPersistent(bar, "ResetObstacle");
  }
  return fence;
}

}  // namespace px::content::mainscene
