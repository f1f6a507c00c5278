// The first level's tutorial: the step sequencer, its zone and completion trigger, and the three
// input relays. Reads the level slot of the level play and the input layer.
#include "px/menus/tutorial.h"

#include <cmath>

#include "px/level/gameplay.h"
#include "px/menus/control_names.h"
#include "px/physics.h"
#include "px/time.h"

namespace {

// The tutorial belongs to slot 0, simple mode's level 1.
bool InFirstLevel() {
  GamePlay* game = GamePlay::ins.Get();
  if (!game) throw px::SceneError("the tutorial needs the level controller (GamePlay)");
  return game->table.indexLevel == 0;
}

// Bytes of the UTF-8 character that starts at `lead`, so the typing shows whole letters.
std::size_t CharLength(unsigned char lead) {
  if (lead >= 0xF0) return 4;
  if (lead >= 0xE0) return 3;
  if (lead >= 0xC0) return 2;
  return 1;
}

// While the game is paused the player's presses and moves belong to the pause screen, not to
// the step; a relay takes up its input again as it was when play resumes.
bool Paused() { return px::Time::TimeScale() == 0.f; }

bool Raised(tutorial_relay::EventType type, bool down, bool up, bool held) {
  switch (type) {
    case tutorial_relay::EventType::OnPress: return down;
    case tutorial_relay::EventType::OnRelease: return up;
    case tutorial_relay::EventType::WhenPressed: return held;
  }
  return false;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Steps

void TutorialManager::Bind(px::BindTable& t) {
  t.Op("NextTut", &TutorialManager::NextTut);
  t.Op("Skip", &TutorialManager::Skip);
}

void TutorialManager::Awake() { SetEnabled(InFirstLevel()); }

void TutorialManager::Start() {
  SetEnabled(InFirstLevel());
  tutCounter = 0;
  if (!tutorial.empty()) StartCoroutine(IPlayTutorial(tutorial.front()));
}

px::Routine TutorialManager::IPlayTutorial(Tutorial t) {
  // Real time, whatever the game's speed, but only while the game runs: a step waiting to show
  // when the game is paused shows as much later as the pause lasted, so play goes on from the
  // pause exactly where it was. A zero delay shows on the next frame.
  float waited = 0.f;
  do {
    co_await px::NextFrame{};
    if (!Paused()) waited += px::Time::UnscaledDeltaTime();
  } while (Paused() || waited < t.delay);
  stepShows.Invoke(tutCounter);
  ItemsOnOff(t);
  if (t.hasIns) StartInstructions(t.ins);
}

void TutorialManager::ItemsOnOff(const Tutorial& tut) {
  for (const auto& item : tut.itemsOn) item->SetActive(true);
  for (const auto& item : tut.itemsOff) item->SetActive(false);
}

void TutorialManager::StartInstructions(std::string tip) {
  pnlIns->SetActive(true);
  // The controls are named for the device the player holds as the step shows.
  tip_ = tip;
  namedFor_ = px::Input::DeviceInUse();
  StartCoroutine(Wait_String(px::menus::NameControls(tip, namedFor_)));
}

void TutorialManager::Update() {
  // A player who picks up another device while a lesson shows reads its names at once.
  if (!pnlIns || !pnlIns->ActiveSelf() || !txtIns) return;
  const px::InputSource device = px::Input::DeviceInUse();
  if (device == namedFor_) return;
  const std::string before = px::menus::NameControls(tip_, namedFor_);
  namedFor_ = device;
  if (txtIns->GetText() != before) return;  // still being typed: it goes on in the old names
  txtIns->SetText(px::menus::NameControls(tip_, device));
}

px::Routine TutorialManager::Wait_String(std::string msg) {
  txtIns->SetText("");
  std::string shown;
  for (std::size_t at = 0; at < msg.size();) {
    const std::size_t length = CharLength(static_cast<unsigned char>(msg[at]));
    shown.append(msg, at, length);
    txtIns->SetText(shown);
    at += length;
    co_await px::WaitSeconds{0.02f};  // scaled: the typing stops while the game is paused too
  }
}

void TutorialManager::NextTut() {
  if (!InFirstLevel()) return;
  // Cancels a step still waiting to show, and its typing.
  StopAllCoroutines();
  pnlIns->SetActive(false);
  const int last = static_cast<int>(tutorial.size()) - 1;
  if (tutCounter < last) {
    do ++tutCounter;
    while (tutCounter < last && tutorial[static_cast<std::size_t>(tutCounter)].passed);
    StartCoroutine(IPlayTutorial(tutorial[static_cast<std::size_t>(tutCounter)]));
  }
}

void TutorialManager::GoTo(int step) {
  if (!InFirstLevel() || step < 0 || step >= static_cast<int>(tutorial.size())) return;
  StopAllCoroutines();
  pnlIns->SetActive(false);
  tutCounter = step;
  Tutorial now = tutorial[static_cast<std::size_t>(step)];
  now.delay = 0.f;
  StartCoroutine(IPlayTutorial(std::move(now)));
}

void TutorialManager::Skip() {
  // With no steps there is no last step to go to.
  if (tutorial.empty()) return;
  tutCounter = static_cast<int>(tutorial.size()) - 2;
  NextTut();
}

// ---------------------------------------------------------------------------------------------
// Zones and completions

void TutorialEventsHandler::Bind(px::BindTable& t) { t.Op("ActionComplete", &TutorialEventsHandler::ActionComplete); }

void TutorialEventsHandler::Start() { SetEnabled(InFirstLevel()); }

void TutorialEventsHandler::OnTriggerEnter(px::Collider& other) {
  if (tutorialEvents == Events::Trigger && other.gameObject().CompareTag(triggerTag)) OnTrigger.Invoke();
}

void TutorialEventsHandler::ActionComplete() { OnActionComplete.Invoke(); }

// ---------------------------------------------------------------------------------------------
// Input relays

void AxisEvent::Start() { SetEnabled(InFirstLevel()); }

void AxisEvent::OnEnable() { prevAxisDir = 0; }

void AxisEvent::Update() {
  if (Paused()) return;
  const float v = px::Input::GetAxisRaw(axisName);
  const int d = std::fabs(v) <= axisDeadzone ? 0 : (v > 0.f ? 1 : -1);
  const int p = prevAxisDir;
  int raised = 0;
  switch (eventType) {
    case EventType::OnPress:
      if (d != 0 && d != p) raised = d;
      break;
    case EventType::OnRelease:
      if (p != 0 && d != p) raised = p;
      break;
    case EventType::WhenPressed: raised = d; break;
  }
  prevAxisDir = d;
  if (raised > 0) positiveEvent.Invoke();
  if (raised < 0) negativeEvent.Invoke();
}

void ButtonPressEvent::Start() { SetEnabled(InFirstLevel()); }

void ButtonPressEvent::Update() {
  if (Paused()) return;
  if (Raised(eventType, px::Input::GetButtonDown(buttonName), px::Input::GetButtonUp(buttonName),
             px::Input::GetButton(buttonName)))
    buttonEvent.Invoke();
}

void KeyPressEvent::Start() { SetEnabled(InFirstLevel()); }

void KeyPressEvent::Update() {
  if (Paused()) return;
  if (Raised(eventType, px::Input::GetKeyDown(keyCode), px::Input::GetKeyUp(keyCode), px::Input::GetKey(keyCode)))
    keyEvent.Invoke();
}
