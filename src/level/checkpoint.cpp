// One gate of the checkpoint course.
#include "px/level/checkpoint.h"
#include "px/state/global_value.h"

#include "px/game_object.h"
#include "px/level/level_handler.h"
#include "px/log.h"
#include "px/physics.h"
#include "px/prefs.h"
#include "px/render.h"


void Checkpoint::Bind(px::BindTable& t) {
  t.Op("ActiveCheckpoint", &Checkpoint::ActiveCheckpoint);
  t.Op("DeactiveCheckpoint", &Checkpoint::DeactiveCheckpoint);
  t.Op("Triggered", &Checkpoint::Triggered);
}

px::Collider* Checkpoint::GateCollider() const {
  // The gate is still hidden when the course makes it the next one.
  return GetComponentInChildren<px::Collider>(true);
}

void Checkpoint::Start() {
  levelHandler = GetComponentInParent<LevelHandler>();
  if (mats.empty()) {
    px::Log::Error("{}: the gate has no effects", DebugName());
    return;
  }
  // The player may have turned flashing effects off: the gate then shows by its steady glow.
  if (mats.front().ps && px::PlayerPrefs::Get(keys::FlashEffects) != 0) mats.front().ps->Play();
}

void Checkpoint::ActiveCheckpoint() {
  for (const Mat& mat : mats)
    if (mat.ps) mat.ps->startColor = mat.actv;
  if (px::Collider* trigger = GateCollider()) trigger->SetEnabled(true);
}

void Checkpoint::DeactiveCheckpoint() {
  if (px::Collider* trigger = GateCollider()) trigger->SetEnabled(false);
}

void Checkpoint::Triggered() {
  // Contacts come before the start steps of a frame, so a gate shown this frame may not have
  // found its course yet.
  if (!levelHandler) levelHandler = GetComponentInParent<LevelHandler>();
  // Hidden in the same call that moves the course on, so one gate never counts twice.
  gameObject().SetActive(false);
  levelHandler->ProcessNextCheckpoint();
}
