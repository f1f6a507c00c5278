#include "px/content/autoplay.h"

#include <fmt/format.h>

#include <cmath>
#include <cstdlib>

#include "px/actors/vehicle_controller.h"
#include "px/application.h"
#include "px/game_object.h"
#include "px/input.h"
#include "px/level/gameplay.h"
#include "px/level/level_handler.h"
#include "px/log.h"
#include "px/menus/level_buttons.h"
#include "px/physics.h"
#include "px/scene.h"
#include "px/state/level_manger.h"
#include "px/time.h"
#include "px/ui.h"
#include "autoplay_course.h"

namespace px::content {
namespace {

constexpr InputSource kSrc = InputSource::Automation;

// PADDOCK_AUTOPLAY_TRACE=1 logs what the automated player aims at; read once.
bool Tracing() {
  static const bool on = std::getenv("PADDOCK_AUTOPLAY_TRACE") != nullptr;
  return on;
}

// A canvas is on screen when it and its object are on.
bool CanvasShown(const Ref<Canvas>& c) { return c && c->IsActiveAndEnabled(); }

Vector2 CentreOf(const Component& c) {
  if (auto* r = c.GetComponent<RectTransform>()) return (r->ScreenMin() + r->ScreenMax()) * 0.5f;
  return Vector2(0.f);
}

bool ButtonCalls(const Button& b, const char* op) {
  for (const auto& p : b.onClick.PersistentListeners())
    if (p.op == op && p.target) return true;
  return false;
}

void Release() {
  Input::SetAxis("Horizontal", kSrc, 0.f);
  Input::SetAxis("Vertical", kSrc, 0.f);
  Input::SetAxis("Throttle", kSrc, 0.f);
  Input::SetAxis("Steer", kSrc, 0.f);
  Input::SetAxis("Jump", kSrc, 0.f);
  Input::SetButton("Jump", kSrc, false);
  Input::SetKey(Key::P, kSrc, false);
  for (Key k : {Key::U, Key::I, Key::L}) Input::SetKey(k, kSrc, false);
}

float SignedAngleDeg(const Vector3& from, const Vector3& to) {
  const float a = std::atan2(from.x, from.z), b = std::atan2(to.x, to.z);
  float d = (b - a) * mathf::Rad2Deg;
  while (d > 180.f) d -= 360.f;
  while (d < -180.f) d += 360.f;
  return d;
}

GameObject* Nearest(const char* tag, const Vector3& from) {
  GameObject* best = nullptr;
  float bestD = 1e30f;
  for (GameObject* g : GameObject::FindGameObjectsWithTag(tag)) {
    const float d = glm::length(g->transform().Position() - from);
    if (d < bestD) {
      bestD = d;
      best = g;
    }
  }
  return best;
}

// Where the drive ends: the farm's parking, or the pad where the helicopter takes over.
GameObject* ParkingZone(const Vector3& from) {
  GameObject* end = Nearest("end", from);
  return end ? end : Nearest("insideheli", from);
}

}  // namespace

void AutoPlayer::ReleaseControls() { Release(); }

std::string AutoPlayReport::Summary() const {
  const char* what = result == Result::Completed ? "completed"
                     : result == Result::Failed  ? "failed"
                     : result == Result::TimedOut ? "timed out"
                                                 : "unfinished";
  return fmt::format("level {}: {}, {:.0f} s, {} frames", level, what, gameSeconds, frames);
}

AutoPlayer* AutoPlayer::Launch(int level, AutoPlayReport* report, std::string mode) {
  GameObject* go = GameObject::Create("AutoPlayer");
  DontDestroyOnLoad(go);
  AutoPlayer* player = go->AddComponent<AutoPlayer>()->Setup(level, report);
  player->SetMode(std::move(mode));
  return player;
}

void AutoPlayer::Finish(Result r) {
  if (result_ != Result::Playing) return;
  result_ = r;
  if (report_) {
    report_->result = r;
    report_->gameSeconds = gameSeconds_;
    report_->frames = frames_;
  }
  Release();
  Application::Quit();
}

void AutoPlayer::Click(Button& button, bool checked) {
  pressed_ = button.gameObject().Name();
  pressSignature_ = checked ? ScreenSignature() : 0;
  checkPress_ = checked;
  clickAt_ = CentreOf(button);
  clickPhase_ = 1;
}

bool AutoPlayer::PressButtonWithOperation(const char* op) {
  for (Button* b : FindObjectsOfType<Button>()) {
    if (!b->IsInteractable() || !ButtonCalls(*b, op)) continue;
    auto* rect = b->GetComponent<RectTransform>();
    if (rect && rect->ScreenMax().x <= rect->ScreenMin().x) continue;  // not laid out yet
    Click(*b);
    return true;
  }
  return false;
}

void AutoPlayer::LateUpdate() {
  if (result_ != Result::Playing) return;
  ++frames_;
  gameSeconds_ += Time::DeltaTime();
  if (report_) {
    report_->gameSeconds = gameSeconds_;
    report_->frames = frames_;
  }
  if (gameSeconds_ > maxSeconds_) {
    Log::Error("autoplay: gave up after {:.0f} s of game time", gameSeconds_);
    Finish(Result::TimedOut);
    return;
  }
  // A click: press on one frame, release on the next, then let the screen react.
  if (clickPhase_ == 1) {
    Input::SetMousePosition(clickAt_);
    Input::SetMouseButton(0, true);
    clickPhase_ = 2;
    return;
  }
  if (clickPhase_ == 2) {
    Input::SetMouseButton(0, false);
    clickPhase_ = 0;
    cooldown_ = 10;
    return;
  }
  if (dragPhase_ > 0) {
    // A drag: press, move in steps, release.
    const Vector2 p = dragFrom_ + (dragTo_ - dragFrom_) * (float(std::min(dragPhase_, 10)) / 10.f);
    Input::SetMousePosition(p);
    Input::SetMouseButton(0, dragPhase_ < 11);
    if (++dragPhase_ > 12) {
      dragPhase_ = 0;
      cooldown_ = 10;
    }
    return;
  }
  if (cooldown_ > 0) {
    --cooldown_;
    return;
  }
  if (PressChangedNothing()) return;
  if (HandleAdCard()) return;
  const std::string& scene = SceneManager::ActiveSceneName();
  if (scene != lastScene_) {
    lastScene_ = scene;
    sceneFrames_ = 0;
  }
  if (scene == "MainMenu") OnMainMenu();
  else if (scene == "LevelSelection") OnLevelSelection();
  else if (scene == "MainScene") OnLevel();
  else if (scene == "Shop") OnShop();
  else if (scene == "Start" || scene == "Loading") return;  // these move on by themselves
  else if (pressedNext_) Finish(Result::Completed);
}

void AutoPlayer::OnLevelSelection() {
  if (pressedNext_) {
    Finish(Result::Completed);
    return;
  }
  // No level asked for: the one the screen marks as where the player goes on, as Enter presses it.
  if (level_ == 0) {
    const LevelManger* list = LevelManger::ins;
    if (!list || list->currentLevel < 1) return;  // not made yet
    level_ = list->currentLevel;
    if (report_) report_->level = level_;
    Log::Info("autoplay: no --level given: level {}, the one the level selection marks", level_);
  }
  // The level's button is the one numbered N, as a player finds it.
  const std::string number = std::to_string(level_);
  for (Levels* entry : FindObjectsOfType<Levels>()) {
    if (entry->gameObject().Name() != number || !entry->btn) continue;
    Button* b = entry->btn.Get();
    // Look first, as a player does: the list settles where it scrolls to on its first frames.
    if (++sceneFrames_ < 30) return;
    const Vector2 at = CentreOf(*b);
    if (ScrollRect* list = b->GetComponentInParent<ScrollRect>()) {
      RectTransform* view = list->viewport ? list->viewport.Get() : list->GetComponent<RectTransform>();
      if (view && (at.x < view->ScreenMin().x + 20.f || at.x > view->ScreenMax().x - 20.f)) {
        // Off the visible part of the list: drag the list towards it.
        const Vector2 mid = (view->ScreenMin() + view->ScreenMax()) * 0.5f;
        const float push = at.x < mid.x ? 250.f : -250.f;
        dragFrom_ = mid;
        dragTo_ = mid + Vector2(push, 0.f);
        dragPhase_ = 1;
        return;
      }
    }
    if (!b->IsInteractable()) {
      if (UnlockWithAd(*entry)) return;
      Log::Error("autoplay: level {} is locked", level_);
      Finish(Result::Failed);
      return;
    }
    Click(*b);
    return;
  }
}

void AutoPlayer::OnLevel() {
  GamePlay* gp = GamePlay::ins.Get();
  if (!gp) return;
  if (pressedNext_ && gp->InstanceId() != levelController_) {
    // The next level's scene has been built: a new controller is running.
    Finish(Result::Completed);
    return;
  }
  if (CanvasShown(gp->panels.levelFailCanvas)) {
    Log::Error("autoplay: the level failed");
    Finish(Result::Failed);
    return;
  }
  if (CanvasShown(gp->panels.RatePanel)) {
    // The "rate us" panel covers the complete screen: a player says "later".
    Release();
    if (!PressButtonWithOperation("RateLatter")) PressButtonWithOperation("AfterRateCanvas");
    return;
  }
  if (CanvasShown(gp->panels.levelUpCanvas)) {
    Release();
    if (Tracing() && frames_ % 60 == 0)
      for (Button* b : FindObjectsOfType<Button>())
        Log::Info("autoplay trace: button {} interactable {} calls next {} at ({:.0f} {:.0f})", b->gameObject().Name(), b->IsInteractable(),
                  ButtonCalls(*b, "NextLevel"), CentreOf(*b).x, CentreOf(*b).y);
    // Pressed until the next scene comes: a press may land before the screen is laid out.
    if (PressButtonWithOperation("NextLevel")) {
      pressedNext_ = true;
      levelController_ = gp->InstanceId();
    }
    return;
  }
  if (gp->panels.HintWindow && gp->panels.HintWindow->ActiveInHierarchy()) {
    Release();
    PressButtonWithOperation("StartGame");
    return;
  }

  if (flight_.Step(*gp)) return;  // the helicopter is the player's (autoplay_flight.cpp)

  const float dt = Time::DeltaTime();
  // Driving: the truck is the player's once the vehicle camera is on.
  GameObject* truck = gp->ChosenVehicle();
  const bool driving = gp->cameras.vehicleCam && gp->cameras.vehicleCam->ActiveInHierarchy() && truck && truck->ActiveInHierarchy();
  if (driving) {
    const Vector3 pos = truck->transform().Position();
    Vector3 target = pos + truck->transform().Forward() * 10.f;
    bool parking = false, handOver = false;
    if (GameObject* gate = Nearest("checkpoint", pos)) {
      target = gate->transform().Position();
    } else if (GameObject* end = ParkingZone(pos)) {
      target = end->transform().Position();
      parking = true;
      handOver = end->CompareTag("insideheli");
    }
    const float distance = glm::length(target - pos);
    auto* body = truck->GetComponent<Rigidbody>();
    const float speed = body ? glm::length(body->velocity()) : 0.f;
    const bool inZone = VehicleController::ins && VehicleController::ins->IsStay;
    float throttle = 1.f;
    if (parking && distance < 25.f) throttle = speed > 6.f ? 0.f : 0.6f;
    if (parking && handOver) {
      // A hand-over zone does not hold the truck: slow down on the way in and stop in its middle.
      const float rolling = body ? glm::dot(body->velocity(), truck->transform().Forward()) : 0.f;
      const float wanted = mathf::Clamp(distance * 0.35f, 0.f, 8.f);
      if (distance < 40.f) throttle = rolling > wanted + 0.5f ? -1.f : rolling < wanted - 0.5f ? 0.5f : 0.f;
      if (inZone && distance < 3.f) throttle = rolling > 0.2f ? -1.f : 0.f;
    } else if (inZone) {
      throttle = 0.f;
    }
    const float bend = SignedAngleDeg(truck->transform().Forward(), target - pos);
    if (!parking) throttle = autoplay::CourseThrottle(throttle, pos, truck->transform().Forward(), target, speed);
    float steer = mathf::Clamp(bend / 25.f, -1.f, 1.f);
    // Unstick: back up with the wheel turned the other way.
    if (throttle > 0.f && speed < 0.5f) stuckSeconds_ += dt;
    else stuckSeconds_ = 0.f;
    if (stuckSeconds_ > 2.f) {
      reverseSeconds_ = 1.5f;
      stuckSeconds_ = 0.f;
    }
    if (reverseSeconds_ > 0.f) {
      reverseSeconds_ -= dt;
      throttle = -1.f;
      steer = -steer;
    }
    Input::SetAxis("Throttle", kSrc, throttle);
    Input::SetAxis("Steer", kSrc, steer);
    Input::SetAxis("Vertical", kSrc, throttle);  // as a person's move keys would be, if shared
    Input::SetAxis("Horizontal", kSrc, steer);
    DoWhatTheTutorialAsks();
    if (Tracing() && frames_ % 60 == 0)
      Log::Info("autoplay trace: truck at ({:.1f} {:.1f} {:.1f}) speed {:.1f} to ({:.1f} {:.1f}) throttle {:.1f} steer {:.2f}", pos.x, pos.y,
                pos.z, speed, target.x, target.z, throttle, steer);
    return;
  }

  // Walking or riding the animal.
  GameObject* animal = gp->ChosenAnimal();
  GameObject* cam = GameObject::FindWithTag("MainCamera");
  if (!animal || !animal->ActiveInHierarchy() || !cam) {
    Release();
    return;
  }
  const Vector3 pos = animal->transform().Position();
  GameObject* goal = TutorialZone();
  if (!goal) goal = Nearest("PickUp", pos);
  if (!goal && LevelHandler::ins && LevelHandler::ins->CarTrigger && LevelHandler::ins->CarTrigger->ActiveInHierarchy())
    goal = LevelHandler::ins->CarTrigger.Get();
  if (!goal) goal = Nearest("Inside", pos);
  if (!goal) goal = Nearest("checkpoint", pos);
  if (!goal) {
    Release();
    DoWhatTheTutorialAsks();
    return;
  }
  // Camera-relative stick, as the on-screen joystick gives it.
  Vector3 forward = cam->transform().Forward();
  forward.y = 0.f;
  if (glm::length(forward) < 1e-4f) forward = vec::Forward;
  forward = glm::normalize(forward);
  const Vector3 right(forward.z, 0.f, -forward.x);
  Vector3 to = goal->transform().Position() - pos;
  to.y = 0.f;
  const float distance = glm::length(to);
  if (distance < 1e-3f) return;
  to /= distance;
  const float h = glm::dot(to, right), v = glm::dot(to, forward);
  const float len = std::sqrt(h * h + v * v);
  if (len < 1e-4f) return;
  if (Tracing() && frames_ % 60 == 0)
    Log::Info("autoplay trace: animal {} at ({:.1f} {:.1f} {:.1f}) to {} at ({:.1f} {:.1f}) stick ({:.2f} {:.2f})", animal->Name(), pos.x,
              pos.y, pos.z, goal->Name(), goal->transform().Position().x, goal->transform().Position().z, h / len, v / len);
  Input::SetAxis("Horizontal", kSrc, h / len);
  Input::SetAxis("Vertical", kSrc, v / len);
  // Blocked by something low: jump it.
  const float moved = glm::length(pos - lastPosition_);
  lastPosition_ = pos;
  if (dt > 0.f && moved / dt < 0.4f) stuckSeconds_ += dt;
  else stuckSeconds_ = 0.f;
  if ((stuckSeconds_ > 0.6f || FenceAhead(*animal)) && jumpSeconds_ <= 0.f) {
    jumpSeconds_ = 0.3f;
    stuckSeconds_ = 0.f;
  }
  const bool jump = jumpSeconds_ > 0.f;
  if (jump) jumpSeconds_ -= dt;
  Input::SetAxis("Jump", kSrc, jump ? 1.f : 0.f);
  Input::SetButton("Jump", kSrc, jump);
  // Gallop on open ground, but never into the truck.
  Input::SetKey(Key::P, kSrc, distance > 30.f);
  DoWhatTheTutorialAsks();
}

}  // namespace px::content
