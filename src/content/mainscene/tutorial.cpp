// Level 1's tutorial. Every object that waits on a step (an input relay, a zone, a marker for a
// completion) is switched on by its step and switches itself off once it has moved the tutorial
// on, so that each answers once and only in its own step.
#include "tutorial.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "px/actors/mount_controller.h"
#include "px/actors/vehicle_controller.h"
#include "px/content/ui_build.h"
#include "px/input.h"
#include "px/level/level_handler.h"
#include "px/menus/tutorial.h"
#include "px/physics.h"
#include "px/time.h"

namespace px::content::mainscene {
namespace {

using Step = TutorialManager::Tutorial;

// The lessons come in their turn whatever order the player does things in: a lesson whose action
// was done before it showed (the door opened, the horse walked straight in, a gate passed)
// shows for long enough to read and then gives way to the next, so the drive's lessons are never
// held up by one the player went past.
//
// Lessons about a place reach the player before the place: a horse that rides on through the
// first lessons gets the fence lesson as it nears the fence, and once it is jumped the lessons it
// came ahead of follow in their turn; the rings are put out ahead of the horse if their lesson
// finds it past them or facing away.
class LessonsInTurn : public Component {
 public:
  Ref<TutorialManager> manager;
  int firstLesson = 0, fenceStep = 0, ringsStep = 0;
  Vector3 pastTheFence{0.f};
  Vector3 fenceAhead{0.f, 0.f, 1.f};  // the way the fence is jumped
  Ref<GameObject> rings;
  // The rings' lesson for a horse that jumped the fence ahead of the lessons before it: the
  // praise would come lessons after the jump.
  std::string ringsAfterAnEarlyJump;

  // Step `step`'s action was done; doing it also passes by the lessons from `from` on before it.
  void Done(int step, int from) {
    TutorialManager& m = *manager;
    if (step < m.tutCounter) return;
    if (step == m.tutCounter) {
      if (step == fenceStep && cameAhead_ >= 0) {
        // Back to the lessons the fence came ahead of; the fence is passed over in its turn.
        m.tutorial[std::size_t(step)].passed = true;
        if (!ringsAfterAnEarlyJump.empty()) m.tutorial[std::size_t(ringsStep)].ins = ringsAfterAnEarlyJump;
        m.GoTo(std::exchange(cameAhead_, -1));
        return;
      }
      m.NextTut();
      return;
    }
    if (done_.size() < m.tutorial.size()) done_.resize(m.tutorial.size(), false);
    for (int i = std::max(from, m.tutCounter); i <= step && i < int(done_.size()); ++i) done_[std::size_t(i)] = true;
  }

  void Update() override {
    TutorialManager& m = *manager;
    if (!m.IsActiveAndEnabled()) return;
    if (m.tutCounter != shownStep_) {
      shownStep_ = m.tutCounter;
      shownFor_ = 0.f;
    }
    if (Time::TimeScale() == 0.f) return;
    shownFor_ += Time::UnscaledDeltaTime();
    const int at = m.tutCounter;
    if (at >= firstLesson && at < fenceStep && cameAhead_ < 0 && !Marked(fenceStep) &&
        !m.tutorial[std::size_t(fenceStep)].passed && NearsTheFence()) {
      // The lesson now shown waits no more: its relays go until it comes back.
      const auto& fenceOn = m.tutorial[std::size_t(fenceStep)].itemsOn;
      for (const Ref<GameObject>& item : m.tutorial[std::size_t(at)].itemsOn)
        if (item && std::find(fenceOn.begin(), fenceOn.end(), item) == fenceOn.end()) item->SetActive(false);
      cameAhead_ = at;
      m.GoTo(fenceStep);
      return;
    }
    if (at < 0 || at + 1 >= int(m.tutorial.size()) || !Marked(at)) return;
    const Step& step = m.tutorial[std::size_t(at)];
    // Its delay, the typing (a fiftieth of a second a letter), then time to read it.
    if (shownFor_ >= step.delay + 0.02f * float(step.ins.size()) + kReadSeconds) m.NextTut();
  }

  // As the rings' lesson shows: the rings are left where they stand if they lie ahead of the
  // horse, else their row is put out along its heading, the first ring a short ride ahead.
  void PutOutTheRings() {
    GameObject* animal = GamePlay::ins ? GamePlay::ins->ChosenAnimal() : nullptr;
    if (!animal || !rings || rings->transform().ChildCount() == 0) return;
    const std::vector<Transform*> row = rings->transform().Children();
    const Vector3 at = animal->transform().Position();
    const Vector3 heading = Flat(animal->transform().Forward());
    if (heading == Vector3(0.f)) return;
    bool ahead = true;
    for (const Transform* ring : row) {
      const Vector3 to = Flat(ring->Position() - at, false);
      ahead = ahead && glm::dot(to, heading) > kRingsLead * 0.5f && glm::dot(to, heading) > 0.7f * glm::length(to);
    }
    if (ahead) return;
    const Vector3 first = row.front()->Position();
    const Vector3 along = row.size() > 1 ? Flat(row.back()->Position() - first) : heading;
    const float turn = Yaw(heading) - Yaw(along == Vector3(0.f) ? heading : along);
    const Quaternion q = quat::Euler(0.f, turn, 0.f);
    Vector3 to = at + heading * kRingsLead;
    to.y = first.y;
    for (Transform* ring : row) {
      ring->SetPosition(to + q * (ring->Position() - first));
      ring->SetRotation(q * ring->Rotation());
    }
  }

 private:
  static constexpr float kReadSeconds = 2.5f;
  static constexpr float kNearTheFence = 22.f;  // metres before the place past its bars
  static constexpr float kRingsLead = 15.f;     // metres to the first ring put out

  static Vector3 Flat(Vector3 v, bool unit = true) {
    v.y = 0.f;
    const float len = glm::length(v);
    return !unit ? v : len > 1e-4f ? v / len : Vector3(0.f);
  }
  static float Yaw(const Vector3& v) { return glm::degrees(std::atan2(v.x, v.z)); }

  bool Marked(int step) const { return step >= 0 && step < int(done_.size()) && done_[std::size_t(step)]; }

  // The horse is on the fence's near side, riding distance from it, and not far off its line.
  bool NearsTheFence() const {
    GameObject* animal = GamePlay::ins ? GamePlay::ins->ChosenAnimal() : nullptr;
    if (!animal) return false;
    const Vector3 to = Flat(pastTheFence - animal->transform().Position(), false);
    const float along = glm::dot(to, fenceAhead);
    const float across = std::abs(glm::dot(to, Vector3(fenceAhead.z, 0.f, -fenceAhead.x)));
    return along > 0.f && along < kNearTheFence && across < kNearTheFence * 0.5f;
  }

  int cameAhead_ = -1;  // the lesson the fence lesson came ahead of, until the fence is jumped
  std::vector<bool> done_;
  int shownStep_ = -1;
  float shownFor_ = 0.f;
};

// Off once its event has fired.
void ThenOff(Event& e, GameObject* self) {
  Ref<GameObject> ref = self;
  e.AddListener([ref] {
    if (ref) ref->SetActive(false);
  }, self);
}

GameObject* Waiter(Transform* parent, const char* name) {
  GameObject* go = GameObject::Create(name, parent);
  go->SetActive(false);
  return go;
}

// A relay whose event moves the tutorial on.
template <class Relay>
Relay* AddRelay(Transform* parent, const char* name, TutorialManager* manager, Event Relay::*event) {
  GameObject* go = Waiter(parent, name);
  auto* relay = go->AddComponent<Relay>();
  (relay->*event).AddPersistent(manager, "NextTut");
  ThenOff(relay->*event, go);
  return relay;
}

// A zone of a lesson: an entry that counts (`counts`, if given, says so) tells the lessons that
// its step is done, and the zone goes.
class LessonZone : public Component {
 public:
  Ref<LessonsInTurn> lessons;
  int step = 0;
  bool (*counts)() = nullptr;
  void Entered() {
    if (counts && !counts()) return;
    if (lessons) lessons->Done(step, step);
    gameObject().SetActive(false);
  }
  bool Current() const { return lessons && lessons->manager && lessons->manager->tutCounter == step; }
};

GameObject* AddZone(Transform* parent, const char* name, LessonsInTurn* lessons, int step, const Vector3& at, float yaw,
                    const Vector3& size, bool (*counts)() = nullptr) {
  GameObject* go = Waiter(parent, name);
  go->transform().SetPosition(at);
  go->transform().SetEulerAngles({0.f, yaw, 0.f});
  auto* box = go->AddComponent<BoxCollider>();
  box->isTrigger = true;
  box->center = {0.f, size.y * 0.5f, 0.f};
  box->size = size;
  auto* zone = go->AddComponent<TutorialEventsHandler>();
  zone->tutorialEvents = TutorialEventsHandler::Events::Trigger;
  zone->triggerTag = "Player";
  auto* lesson = go->AddComponent<LessonZone>();
  lesson->lessons = lessons;
  lesson->step = step;
  lesson->counts = counts;
  Ref<LessonZone> ref = lesson;
  zone->OnTrigger.AddListener([ref] {
    if (ref) ref->Entered();
  }, go);
  return go;
}

// The horse's jump is in the air (its window opens with the jump and lasts a little longer).
bool Jumping() { return MountControllerC::ins && MountControllerC::ins->inAir; }

// A step that waits for `source`: its marker, shown by the step, reports the completion. Fired
// before its step (step -1: never counted early), it counts as done, and so do the lessons from
// `from` on that lead up to it.
template <class... A>
GameObject* AddCompletion(Transform* parent, const char* name, LessonsInTurn* lessons, int step, int from,
                          EventOf<A...>& source) {
  GameObject* go = Waiter(parent, name);
  auto* done = go->AddComponent<TutorialEventsHandler>();
  done->tutorialEvents = TutorialEventsHandler::Events::Complete;
  done->OnActionComplete.AddPersistent(lessons->manager.Get(), "NextTut");
  ThenOff(done->OnActionComplete, go);
  Ref<TutorialEventsHandler> ref = done;
  Ref<LessonsInTurn> all = lessons;
  source.AddListener([ref, all, step, from](A...) {
    if (ref && ref->gameObject().ActiveInHierarchy()) ref->ActionComplete();
    else if (all && step >= 0) all->Done(step, from);
  }, go);
  return go;
}

Step Show(std::string text, std::vector<Ref<GameObject>> on, float delay = 0.f) {
  Step s;
  s.itemsOn = std::move(on);
  s.hasIns = !text.empty();
  s.ins = std::move(text);
  s.delay = delay;
  return s;
}

}  // namespace

bool LessonZoneWaits(const GameObject& zone) {
  const LessonZone* lesson = zone.GetComponent<LessonZone>();
  return lesson && zone.ActiveInHierarchy() && lesson->Current();
}

void BuildTutorial(Parts& parts, GamePlay::Levels& level, const TutorialPlaces& places) {
  using namespace ui;
  GamePlay& gp = *parts.gp;

  // On screen: the instruction panel under the clock, and the skip control.
  GameObject* canvas = CanvasRoot("TutorialCanvas", 14);
  canvas->SetActive(false);
  Image* panel = Panel(&canvas->transform(), "Instruction", kTop, {0.f, -100.f}, {820.f, 120.f}, {0.12f, 0.12f, 0.15f, 0.72f});
  panel->raycastTarget = false;
  Text* text = Label(&panel->transform(), "Text", "", kCenter, {0.f, 0.f}, {790.f, 110.f}, 30, palette::Cream,
                     TextAnchor::MiddleCenter);
  panel->gameObject().SetActive(false);
  Button* skip = MakeButton(&canvas->transform(), "SkipTutorial", "Skip", kTopRight, {-130.f, -20.f}, {150.f, 70.f},
                            palette::Sky, palette::Ink, 28);

  // The sequencer and what its steps wait on live in level 1, so no other level sees them.
  GameObject* root = GameObject::Create("Tutorial", &level.levelObj->transform());
  auto* manager = root->AddComponent<TutorialManager>();
  manager->pnlIns = &panel->gameObject();
  manager->txtIns = text;
  skip->onClick.AddPersistent(manager, "Skip");
  Transform* at = &root->transform();
  auto* lessons = root->AddComponent<LessonsInTurn>();
  lessons->manager = manager;
  // Where each lesson stands in the row of steps below.
  enum : int { kStart, kLook, kRide, kGallop, kSlow, kFence, kRings, kLevelStart, kToTheTruck, kDoor, kAboard, kGates, kPark };
  lessons->firstLesson = kLook;
  lessons->fenceStep = kFence;
  lessons->ringsStep = kRings;
  lessons->pastTheFence = places.pastTheFence;
  lessons->fenceAhead = quat::Euler(0.f, places.fenceYaw, 0.f) * vec::Forward;
  lessons->rings = places.rings;
  Ref<LessonsInTurn> putsOut = lessons;
  manager->stepShows.AddListener([putsOut](int step) {
    if (putsOut && step == putsOut->ringsStep) putsOut->PutOutTheRings();
  }, root);

  // The hint window's start control: first to begin the training, then the level's main goal.
  Transform* found = gp.panels.HintWindow->transform().Find("Panel/StartButton");
  if (!found || !found->gameObject().GetComponent<Button>()) throw SceneError("the tutorial needs the hint window's start control");
  GameObject* started = AddCompletion(at, "StartPressed", lessons, -1, -1, found->gameObject().GetComponent<Button>()->onClick);

  auto* look = AddRelay<AxisEvent>(at, "Look", manager, &AxisEvent::positiveEvent);
  look->axisName = "Mouse X";
  look->axisDeadzone = 0.2f;
  look->negativeEvent.AddPersistent(manager, "NextTut");
  ThenOff(look->negativeEvent, &look->gameObject());
  auto* ride = AddRelay<AxisEvent>(at, "Ride", manager, &AxisEvent::positiveEvent);
  ride->axisName = "Vertical";
  ride->axisDeadzone = 0.3f;
  auto* gallop = AddRelay<KeyPressEvent>(at, "Gallop", manager, &KeyPressEvent::keyEvent);
  gallop->keyCode = Key::P;  // Shift on a keyboard, the sprint control elsewhere
  auto* slow = AddRelay<KeyPressEvent>(at, "SlowDown", manager, &KeyPressEvent::keyEvent);
  slow->keyCode = Key::E;
  // Narrower than the bars and right behind them: a horse that rides round the fence's end never
  // lands in it, and only one whose jump is still in the air counts.
  GameObject* jumped = AddZone(at, "PastTheFence", lessons, kFence, places.pastTheFence, places.fenceYaw,
                               {std::max(0.5f, places.fenceWidth - 0.6f), 4.f, 3.f}, Jumping);
  GameObject* trained = AddCompletion(at, "TrainingDone", lessons, kRings, kRings, gp.outcome.afterTrainingEvent);
  GameObject* nearTruck = AddZone(at, "NearTheTruck", lessons, kToTheTruck, places.towardsTheTruck, 0.f, {12.f, 4.f, 12.f});

  GameObject* truckObject = &gp.Entry(gp.players.PlayerVehicle, 0, "PlayerVehicle");
  auto* truck = truckObject->GetComponent<VehicleController>();
  if (!truck) throw SceneError("the tutorial needs the horse truck's VehicleController");
  // From the truck on, each action is done only after the ones before it: reaching the truck,
  // its door, boarding, a gate, the pad.
  GameObject* doorOpen = AddCompletion(at, "DoorOpen", lessons, kDoor, kToTheTruck, truck->doorOpenEvent);
  GameObject* aboard = AddCompletion(at, "Aboard", lessons, kAboard, kToTheTruck, truck->doorEvent);
  // The truck reports its own entries: a gate passed, the parking pad reached.
  auto truckEntry = [&](const char* name, const char* tag, int step) {
    auto* seen = truckObject->AddComponent<TutorialEventsHandler>();
    seen->tutorialEvents = TutorialEventsHandler::Events::Trigger;
    seen->triggerTag = tag;
    return AddCompletion(at, name, lessons, step, kToTheTruck, seen->OnTrigger);
  };
  GameObject* firstGate = truckEntry("FirstGate", "checkpoint", kGates);
  GameObject* parked = truckEntry("OnThePad", "end", kPark);

  std::vector<Step>& steps = manager->tutorial;
  steps.push_back(Show("", {canvas, started}));
  // The level's general hint line gives way to the tutorial's own.
  // The fence can be jumped before its lesson comes: its zone watches from the first lesson on.
  Step lookAround = Show("Look around: {look}.", {&look->gameObject(), jumped}, 0.5f);
  lookAround.itemsOff = {gp.panels.tutorialCanvas};
  steps.push_back(lookAround);
  steps.push_back(Show("Ride on: {move}. Your horse goes the way you steer it.", {&ride->gameObject()}, 0.8f));
  steps.push_back(Show("Gallop: hold {sprint}. Galloping tires your horse; let go and it gets its breath back.",
                       {&gallop->gameObject()}, 1.5f));
  steps.push_back(Show("Slow down: hold {slow}.", {&slow->gameObject()}, 2.f));
  steps.push_back(Show("A fence ahead! Jump it with {jump} just before the bars. Clear them for an Excellent!", {jumped}, 1.f));
  steps.push_back(Show("Well jumped! Now ride through the three golden rings.", {places.rings, trained}, 1.f));
  lessons->ringsAfterAnEarlyJump = "Now ride through the three golden rings.";
  steps.push_back(Show("", {started}));  // the level's own hint, then its start
  Step toTheTruck = Show("Ride to the truck: follow the arrow at the top, or the gold spot on the map.", {nearTruck}, 0.5f);
  toTheTruck.itemsOff = {gp.panels.tutorialCanvas};
  steps.push_back(toTheTruck);
  steps.push_back(Show("Open the truck's door: {door}, or ride right up to its back.", {doorOpen}));
  // No pause before this one: the horse may walk in as soon as the door is down.
  steps.push_back(Show("Lead your horse up the ramp and into the truck: {forward}.", {aboard}));
  steps.push_back(Show("Drive through the glowing gates: {gas} to go, {brake} to stop, {steer} to steer. Lost? {reset} "
                       "puts you back at the last gate.",
                       {firstGate}, 1.5f));
  steps.push_back(Show("Every gate shows the next one. Past the last, park on the yellow pad at the farm and hold still "
                       "until the bar fills.",
                       {parked}, 2.f));
  // The last step, where Skip lands too: the rings are out, the tutorial's screen goes and the
  // level's own hint line comes back.
  Step last = Show("", {places.rings, gp.panels.tutorialCanvas}, 0.5f);
  last.itemsOff = {canvas};
  steps.push_back(last);
}

}  // namespace px::content::mainscene
