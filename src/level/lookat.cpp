// Pointer toward the course's next gate.
#include "px/level/lookat.h"

#include "px/level/checkpoint.h"
#include "px/level/level_handler.h"

void lookat::Update() {
  LevelHandler* course = LevelHandler::ins.Get();
  if (!course || course->checkpoints.empty()) return;  // no course in this level
  int index = course->currentCheckPoint;
  const int last = static_cast<int>(course->checkpoints.size()) - 1;
  if (index > last) index = last;  // course complete: keep pointing at the last gate
  if (index < 0) index = 0;
  target = &course->Gate(index).gameObject();
  transform().LookAt(target->transform());
}
