#include "px/actors/obstacles.h"
#include "px/state/global_value.h"

#include "px/log.h"
#include "px/physics.h"
#include "px/prefs.h"
#include "px/routine.h"

using namespace px;

namespace {

// The horse's body: its object's name holds "Hors" and its hierarchy's root is the player.
bool IsHorse(const Collider& other) {
  return other.gameObject().Name().find("Hors") != std::string::npos &&
         other.transform().Root().gameObject().CompareTag("Player");
}

// How hard a knocked rod is pushed off its posts, m/s along the horse's way.
constexpr float kKnockSpeed = 2.5f;

}  // namespace

// ---------------------------------------------------------------------------------------------
// The bonus on screen

void BonusBanner::Show(const std::string& text) {
  StopAllCoroutines();
  if (label) label->SetText(text);
  panel->SetActive(true);
  if (chime) chime->Play();
  StartCoroutine(HideLater());
}

Routine BonusBanner::HideLater() {
  co_await WaitSeconds{seconds};
  panel->SetActive(false);
}

// ---------------------------------------------------------------------------------------------
// Rods and obstacles

void ObstaclesCollisionManager::Bind(BindTable& t) { t.Op("ResetObstacle", &ObstaclesCollisionManager::ResetObstacle); }

void ObstaclesCollisionManager::Start() {
  isRod = gameObject().CompareTag("Rod");
  if (!ParentAudioSource) ParentAudioSource = transform().Root().gameObject().GetComponent<AudioSource>();
  scene = PlayerPrefs::Get(keys::Scene);
}

void ObstaclesCollisionManager::OnCollisionEnter(const Collision& collision) {
  if (!isRod || !collision.collider || !IsHorse(*collision.collider)) return;
  Hit = true;
  if (!ParentAudioSource) throw SceneError(DebugName() + ": no audio source for the knock");
  ParentAudioSource->PlayOneShot(ParentAudioSource->clip);
  Log::Info("Hit");
  // A rod with a body of its own is held on its posts until knocked; then it falls.
  if (auto* body = GetComponent<Rigidbody>(); body && !body->isKinematic) {
    Vector3 push = collision.relativeVelocity;
    push.y = 0.f;
    const float speed = glm::length(push);
    push = speed > 0.1f ? push / speed : transform().Forward();
    if (!knocked_) {
      restPosition_ = transform().LocalPosition();
      restRotation_ = transform().LocalRotation();
      knocked_ = true;
    }
    body->constraints = RigidbodyConstraints::None;
    body->WakeUp();
    body->AddForce(push * kKnockSpeed, ForceMode::VelocityChange);
  }
}

void ObstaclesCollisionManager::OnTriggerExit(Collider& other) {
  if (isRod) return;
  if (!IsHorse(other) || scene != 0) return;
  StartCoroutine(IPass());
}

Routine ObstaclesCollisionManager::IPass() {
  co_await WaitSeconds{1.f};
  for (ObstaclesCollisionManager* part : gameObject().GetComponentsInChildren<ObstaclesCollisionManager>(true))
    if (part->isRod && Bonus && part->Hit) Bonus = false;
  auto* trigger = GetComponent<BoxCollider>();
  if (!trigger) throw SceneError(DebugName() + ": an obstacle needs its box trigger");
  // A disabled trigger: this jump was judged already.
  if (!trigger->Enabled()) co_return;
  trigger->SetEnabled(false);
  if (Bonus) StartCoroutine(ShowBonus());
}

Routine ObstaclesCollisionManager::ShowBonus() {
  Bonus = false;
  if (bonusBanner) bonusBanner->Show(RewardText);
  co_await WaitSeconds{1.5f};
}

void ObstaclesCollisionManager::ResetObstacle() {
  if (!isRod) {
    if (auto* trigger = GetComponent<BoxCollider>()) trigger->SetEnabled(true);
    Bonus = true;
    return;
  }
  Hit = false;
  // Back on its posts, held there again.
  if (auto* body = GetComponent<Rigidbody>(); body && knocked_) {
    knocked_ = false;
    transform().SetLocalPosition(restPosition_);
    transform().SetLocalRotation(restRotation_);
    body->SetVelocity(vec::Zero);
    body->SetAngularVelocity(vec::Zero);
    body->constraints = RigidbodyConstraints::FreezeAll;
  }
}
