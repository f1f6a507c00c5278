// Hoof beats, dust, brake lights, lean and the engine note: looks and sounds only, so
// the game plays the same with or without them.
#include "px/content/motion_looks.h"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "px/content/models.h"
#include "px/game_object.h"
#include "px/math.h"
#include "px/physics.h"
#include "px/time.h"

namespace px::content {

ParticleSystem* DustPuffs(GameObject* parent, const char* name, const Vector3& at, const Color& color, float size) {
  auto* go = GameObject::Create(name, &parent->transform());
  go->transform().SetLocalPosition(at);
  go->transform().SetLocalEulerAngles({-60.f, 180.f, 0.f});  // up and back
  auto* ps = go->AddComponent<ParticleSystem>();
  ps->startColor = color;
  ps->startSize = size;
  ps->startSpeed = 1.2f;
  ps->startLifetime = 0.9f;
  ps->emissionRate = 0.f;  // puffs are emitted by hand
  ps->shapeAngle = 35.f;
  ps->gravityModifier = -0.05f;  // drifts up a little
  ps->maxParticles = 120;
  ps->playOnAwake = false;
  return ps;
}

// Tarmac

void Tarmac::Find() {
  pieces_.clear();
  age_ = 0.f;
  for (MeshRenderer* r : FindObjectsOfType<MeshRenderer>()) {
    const std::string& name = r->gameObject().Name();
    if ((name != "Road" && name != "Bend") || !r->mesh) continue;
    const Bounds& b = r->mesh->LocalBounds();
    pieces_.push_back({glm::translate(Matrix4(1.f), -b.center) * glm::inverse(r->transform().LocalToWorld()), b.extents});
  }
}

bool Tarmac::Under(const Vector3& at, float dt) {
  age_ += dt;
  if (age_ > 3.f) Find();
  for (const Piece& p : pieces_) {
    const Vector3 l = Vector3(p.toLocal * Vector4(at, 1.f));
    // A bend is a flat disc: inside its square is near enough for dust.
    if (std::abs(l.x) <= p.half.x && std::abs(l.z) <= p.half.z && std::abs(l.y) < 1.5f) return true;
  }
  return false;
}

// Hoof beats

void Hoofbeats::Bind(BindTable& t) { t.Op("Footfall", &Hoofbeats::Footfall); }

void Hoofbeats::Footfall() {
  const GaitSpeed* pace = gameObject().GetComponent<GaitSpeed>();
  const float speed = pace ? pace->Speed() : 0.f;
  if (AudioSource* s = source.Get(); s && beat)
    s->PlayOneShot(beat, mathf::Lerp(volumeAtRest, volumeAtSpeed, mathf::Clamp01(speed / fullSpeed)));
  // Dust off the tarmac only (the time since the last beat is a fraction of a second).
  if (ParticleSystem* d = dust.Get(); d && speed > dustFromSpeed && !tarmac_.Under(d->transform().Position(), 0.2f))
    d->Emit(speed > fullSpeed * 0.6f ? 3 : 1);
}

// The truck

MaterialPtr TruckLooks::LampOff() {
  static MaterialPtr m = [] {
    auto lamp = Material::Create({0.55f, 0.08f, 0.06f, 1.f});
    lamp->name = "BrakeLampOff";
    return lamp;
  }();
  return m;
}

MaterialPtr TruckLooks::LampOn() {
  static MaterialPtr m = [] {
    auto lamp = Material::Create({1.f, 0.12f, 0.08f, 1.f});
    lamp->name = "BrakeLampOn";
    lamp->unlit = true;  // glows in the shade too
    return lamp;
  }();
  return m;
}

void TruckLooks::Start() {
  if (Transform* b = transform().Find("TruckModel/Body")) body_ = &b->gameObject();
  if (Transform* l = transform().Find("TruckModel/Body/BrakeLights")) lamps_ = l->gameObject().GetComponent<MeshRenderer>();
  lastYaw_ = transform().EulerAngles().y;
}

void TruckLooks::LateUpdate() {
  const float dt = Time::DeltaTime();
  CarController* c = car.Get();
  if (!c || dt <= 0.f) return;
  const float kmh = c->SpeedKmh();
  const float speed = std::abs(kmh);

  // Brake lamps: lit while the brake or the handbrake is held.
  const bool lit = (c->brakeInput > 0.05f || c->handbrakeInput > 0.05f) && c->UnderControl();
  if (MeshRenderer* lamps = lamps_.Get(); lamps && (lit != lit_ || !placed_)) lamps->material = lit ? LampOn() : LampOff();
  lit_ = lit;

  // Lean: the body rolls out of the turn, by how fast the heading turns at this speed.
  const float yaw = transform().EulerAngles().y;
  float turned = std::fmod(yaw - lastYaw_ + 540.f, 360.f) - 180.f;
  if (!placed_) turned = 0.f;
  const float turnRate = turned / dt;  // degrees a second, positive turning right
  lastYaw_ = yaw;
  placed_ = true;
  const float lateral = turnRate * mathf::Deg2Rad * (speed / 3.6f);  // m/s², the pull across
  // Turning right, the left side sinks: a roll about +Z lifts +X (the right).
  const float want = mathf::Clamp(lateral * 0.45f, -maxLeanDeg, maxLeanDeg);
  lean_ += (want - lean_) * mathf::Clamp01(4.f * dt);
  if (GameObject* b = body_.Get()) b->transform().SetLocalEulerAngles({0.f, 0.f, lean_});

  // The engine note: revolutions rise through each gear and drop at the change.
  const float gear = gearKmh > 0.f ? speed / gearKmh : 0.f;
  const int n = int(gear);
  const float revs = n >= 4 ? mathf::Clamp01(gear - 3.f) * 0.6f + 0.4f : (gear - float(n)) * 0.8f + (n > 0 ? 0.25f : 0.f);
  const float want_pitch = idlePitch + (topPitch - idlePitch) * mathf::Clamp01(revs) + 0.08f * c->throttleInput;
  pitch_ += (want_pitch - pitch_) * mathf::Clamp01(6.f * dt);
  if (AudioSource* e = engine.Get()) e->pitch = pitch_;

  // Dust off the tarmac, thicker with speed.
  const bool onTarmac = tarmac_.Under(transform().Position(), dt);
  if (speed > 12.f && c->WheelsOnGround() > 0) {
    const float rate = mathf::Clamp01((speed - 12.f) / 40.f) * 30.f;  // puffs a second per wheel
    dustCarry_ += rate * dt;
    const int puffs = int(dustCarry_);
    dustCarry_ -= float(puffs);
    for (const Ref<ParticleSystem>& d : {dustLeft, dustRight})
      if (ParticleSystem* ps = d.Get(); ps && puffs > 0 && (!onTarmac || !tarmac_.Under(ps->transform().Position(), 0.f)))
        ps->Emit(puffs);
  }
}

}  // namespace px::content
