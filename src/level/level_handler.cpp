// The checkpoint course: hides its gates until it starts, then shows one gate at a time.
#include "px/level/level_handler.h"

#include <fmt/format.h>

#include "px/level/checkpoint.h"
#include "px/log.h"
#include "px/math.h"
#include "px/transform.h"

void LevelHandler::Bind(px::BindTable& t) {
  t.Op("EnableCheckpoints", &LevelHandler::EnableCheckpoints);
  t.Op("InitCheckpoints", &LevelHandler::InitCheckpoints);
  t.Op("Look", &LevelHandler::Look);
}

Checkpoint& LevelHandler::Gate(int index) const {
  if (index < 0 || index >= static_cast<int>(checkpoints.size()))
    throw px::SceneError(fmt::format("{}: checkpoints[{}] is out of range: the course has {} gates",
                                     DebugName(), index, checkpoints.size()));
  Checkpoint* gate = checkpoints[static_cast<std::size_t>(index)].Get();
  if (!gate) throw px::SceneError(fmt::format("{}: checkpoints[{}] is not set", DebugName(), index));
  return *gate;
}

void LevelHandler::Awake() { ins = this; }

void LevelHandler::Start() {
  for (int i = 0; i < static_cast<int>(checkpoints.size()); ++i) {
    Checkpoint& gate = Gate(i);
    gate.DeactiveCheckpoint();
    gate.gameObject().SetActive(false);
  }
}

void LevelHandler::EnableCheckpoints() { InitCheckpoints(); }

void LevelHandler::InitCheckpoints() {
  if (checkpoints.empty()) {
    // A course with no gate has nothing to show; the level still plays to its parking zone.
    px::Log::Error("{}: the checkpoint course has no gates", DebugName());
    return;
  }
  currentCheckPoint = 0;
  Checkpoint& first = Gate(0);
  first.gameObject().SetActive(true);
  first.ActiveCheckpoint();
  target = &first.gameObject();
  px::Log::Info("{}This is count", checkpoints.size());
}

void LevelHandler::ProcessNextCheckpoint() {
  ++currentCheckPoint;
  if (currentCheckPoint >= static_cast<int>(checkpoints.size())) return;  // course complete
  Checkpoint& next = Gate(currentCheckPoint);
  next.ActiveCheckpoint();
  target = &next.gameObject();
  next.gameObject().SetActive(true);
}

void LevelHandler::Look(px::GameObject* temp) {
  if (!temp) throw px::SceneError(DebugName() + ": Look needs an object");
  px::Transform& turned = temp->transform();
  turned.LookAt(target->transform());
  // Keeps the tilt parts of the turn and drops the heading.
  const px::Quaternion faced = turned.Rotation();
  px::Quaternion tilt = px::quat::FromXYZW(faced.x, 0.f, faced.z, 0.f);
  const float length = glm::length(tilt);
  tilt = length > 1e-6f ? tilt / length : px::quat::Identity();
  turned.SetRotation(tilt);
}
