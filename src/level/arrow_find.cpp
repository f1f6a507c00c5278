// Pointer toward a fixed target.
#include "px/level/arrow_find.h"

void ArrowFind::Awake() {
  if (!ins) ins = this;
}

void ArrowFind::Start() { arrow = &gameObject(); }

void ArrowFind::Update() {
  if (target) transform().LookAt(target->transform());
}
