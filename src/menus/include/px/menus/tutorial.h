// The guided tutorial of the first level: a fixed row of steps laid out in the level scene. A step
// switches objects on and off and may type an instruction into a panel; NextTut moves on, Skip
// jumps to the last step. The scene wires the step events to NextTut: a zone entered
// (TutorialEventsHandler), an input moved or pressed (AxisEvent, ButtonPressEvent, KeyPressEvent)
// or a control reporting completion. Outside the first level (slot 0) the tutorial stands still
// and the relays raise nothing.
//
//   manager->tutorial.push_back({.itemsOn = {lookRelay}, .hasIns = true, .ins = "Look around: {look}."});
//   lookRelay->positiveEvent.AddPersistent(manager, "NextTut");
//
// Instructions may name controls as {control}: they are typed with the names of the device in
// use when the step shows (see control_names.h).
#pragma once

#include <string>
#include <vector>

#include "px/event.h"
#include "px/game_object.h"
#include "px/input.h"
#include "px/ui.h"

class TutorialManager : public px::Component {
 public:
  // One step.
  struct Tutorial {
    std::vector<px::Ref<px::GameObject>> itemsOn;   // switched on when the step shows, in order
    std::vector<px::Ref<px::GameObject>> itemsOff;  // then these off
    bool hasIns = false;                            // the step types an instruction
    std::string ins;                                // may span lines
    float delay = 0.f;                              // real seconds of play before the step shows, 0 to 5
    bool passed = false;                            // done ahead of its turn: passed over when that comes
  };

  std::vector<Tutorial> tutorial;  // in order
  px::Ref<px::GameObject> pnlIns;  // the instruction panel
  px::Ref<px::Text> txtIns;        // its text
  int tutCounter = 0;              // the current step

  void Awake() override;  // on only in the first level
  void Start() override;  // again, then step 0

  px::EventOf<int> stepShows;      // a step's delay is over: raised before its items switch on
  void NextTut();
  void Skip();
  void GoTo(int step);  // straight to `step`, shown at once; the row goes on from it
  px::Routine IPlayTutorial(Tutorial t);
  void ItemsOnOff(const Tutorial& tut);
  void StartInstructions(std::string tip);
  px::Routine Wait_String(std::string msg);
  void Update() override;  // a shown instruction follows the device in use
  static void Bind(px::BindTable& t);

 private:
  std::string tip_;  // the instruction shown, with its controls unnamed
  px::InputSource namedFor_ = px::InputSource::Touch;
};

// A step trigger: a zone that reports an entry by a tagged object, or a control that reports
// that its action is complete. The drag, button and key slots are kept for the scene; the
// input relays below raise those.
class TutorialEventsHandler : public px::Component {
 public:
  enum class Events : int { Drag = 0, EndDrag = 1, ButtonPressed = 2, KeyPressed = 3, Trigger = 4, Complete = 5 };

  Events tutorialEvents = Events::Drag;
  px::Event OnDrag;         // never raised here
  px::Event EndDrag;        // never raised here
  px::Event OnButtonPress;  // never raised here
  px::Event OnKeyPress;     // never raised here
  std::string axisName;     // unread here
  px::Key btnKeyCode = px::Key::None;  // unread here
  std::string triggerTag;   // what an entering object must carry
  px::Event OnTrigger;
  px::Event OnActionComplete;

  void Start() override;  // on only in the first level
  void OnTriggerEnter(px::Collider& other) override;
  void ActionComplete();
  static void Bind(px::BindTable& t);
};

namespace tutorial_relay {
// How a relay reads its input: the frame it goes down, the frame it comes back, or every frame
// it is held. Each relay names it as its own EventType.
enum class EventType : int { OnPress = 0, OnRelease = 1, WhenPressed = 2 };
}  // namespace tutorial_relay

// Raises positiveEvent or negativeEvent as a named axis leaves its dead zone one way or the other.
class AxisEvent : public px::Component {
 public:
  using EventType = tutorial_relay::EventType;
  std::string axisName = "Horizontal";
  float axisDeadzone = 0.5f;
  int axisId = -1;    // the input layer looks axes up by name itself: kept for the scene, unread
  int prevAxisDir = 0;  // -1, 0 or +1 last frame
  EventType eventType = EventType::OnPress;
  px::Event positiveEvent;
  px::Event negativeEvent;

  void Start() override;  // on only in the first level
  void OnEnable() override;
  void Update() override;
};

// Raises buttonEvent as a named button of the input layer goes down, comes up or is held.
class ButtonPressEvent : public px::Component {
 public:
  using EventType = tutorial_relay::EventType;
  std::string buttonName = "Fire1";
  int buttonId = -1;  // as AxisEvent's axisId
  EventType eventType = EventType::OnPress;
  px::Event buttonEvent;

  void Start() override;
  void Update() override;
};

// Raises keyEvent as a key goes down, comes up or is held.
class KeyPressEvent : public px::Component {
 public:
  using EventType = tutorial_relay::EventType;
  px::Key keyCode = px::Key::None;
  EventType eventType = EventType::OnPress;
  px::Event keyEvent;

  void Start() override;
  void Update() override;
};
