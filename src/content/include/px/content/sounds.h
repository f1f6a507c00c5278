// The game's sounds, synthesised in code the first time each is asked for and shared after.
#pragma once

#include "px/audio.h"
#include "px/game_object.h"

namespace px::content::sounds {

AudioClipPtr Hooves();       // one clip-clop cycle, re-played while the horse moves
AudioClipPtr Paws();         // the dog's light steps
AudioClipPtr Hoof();         // one hoof on the ground, played at each footfall of the gait
AudioClipPtr Paw();          // one of the dog's steps
AudioClipPtr Engine();       // truck engine, loops seamlessly
AudioClipPtr Rotor();        // helicopter blades, loops seamlessly
AudioClipPtr Door();         // the truck's ramp door: creak and clunk
AudioClipPtr Chime();        // pickup
AudioClipPtr Cheer();        // crowd cheer at a level's end
AudioClipPtr Fanfare();      // level complete
AudioClipPtr FailTone();     // level failed
AudioClipPtr Click();        // a button press
AudioClipPtr Checkpoint();   // a checkpoint gate passed
AudioClipPtr Music();        // background loop
AudioClipPtr RodKnock();     // a jump's bar knocked down: a hollow wooden clack
AudioClipPtr Bonus();        // a clean jump: three rising bell notes

// A source on `on` that loops `clip` whenever it is active: a hum, the music.
AudioSource* Looping(GameObject& on, AudioClipPtr clip, float volume = 1.f, AudioGroup group = AudioGroup::Effects);

}  // namespace px::content::sounds
