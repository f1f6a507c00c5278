// The level's sound sources: background music, the pickup sound and the voices and cheers.
#include "parts.h"
#include "px/audio.h"
#include "px/content/sounds.h"

namespace px::content::mainscene {

// Hangs the level's three sound sources under one "LevelSounds" object and hands them, with the
// voice clips, to the GamePlay behind parts.gp, which must be set before the call.
void BuildSounds(Parts& parts) {
  GamePlay& gp = *parts.gp;
  GameObject* audio = GameObject::Create("LevelSounds");

  gp.sounds.BGSound = sounds::Looping(*GameObject::Create("Music", &audio->transform()), sounds::Music(), 1.f, AudioGroup::Music);

  auto* pickup = GameObject::Create("PickupSound", &audio->transform())->AddComponent<AudioSource>();
  pickup->clip = sounds::Chime();
  // Otherwise the chime would sound as the object wakes, before any pickup.
  pickup->playOnAwake = false;
  gp.sounds.pickup = pickup;

  auto* cheer = GameObject::Create("Cheering", &audio->transform())->AddComponent<AudioSource>();
  cheer->playOnAwake = false;
  // Taken by reference, so the clips land in GamePlay itself; the cheering source is given none of
  // its own here.
  GamePlay::CheeringSFX& sfx = gp.sounds._cheerSFX;
  sfx.cheeringSource = cheer;
  sfx.yahoo = sounds::Cheer();
  sfx.maleTY = sfx.femaleTY = sounds::Fanfare();
  sfx.maleCalling = sfx.femaleCalling = sounds::Chime();
  sfx.maleScreem = sfx.fmScreem = sounds::FailTone();
  sfx.pizza = sounds::Chime();
  sfx.checkPoint = sounds::Checkpoint();
  gp.unread.btn_Sound = sounds::Click();
}

}  // namespace px::content::mainscene
