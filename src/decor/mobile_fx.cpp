// Move, turn and fly-out effects on menu panels, coin rewards and scenery.
#include "px/animation.h"
#include "px/decor/decor.h"
#include "px/time.h"
#include "px/transform.h"

void SOmobileFX_Abstract::Awake() {
  _singleTransform = &transform();
  _singleRenderer = GetComponent<px::MeshRenderer>();
}

void SOmobileFX_MoveBy::Update() { singleTransform().Translate(moveby * px::Time::DeltaTime(), px::Space::Self); }

void SOmobileFX_Rotate::Update() { singleTransform().Rotate(rotation * px::Time::DeltaTime(), px::Space::Self); }

void SOMobileFXFlyOutGUI::Bind(px::BindTable& t) { t.Op("FlyOutEnded", &SOMobileFXFlyOutGUI::FlyOutEnded); }

void SOMobileFXFlyOutGUI::FlyOutEnded() {
  // The object that carries the next animation is required; without its animation the panel
  // still goes, as it would with an animation that has no clip.
  if (auto* animation = animatedObject->GetComponent<px::Animation>()) animation->Play();
  px::Destroy(&gameObject(), kLingerSeconds);
}

void enimation_complition::Bind(px::BindTable& t) { t.Op("endenim", &enimation_complition::endenim); }
