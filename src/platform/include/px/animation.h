// Animation: clips made in code that pose the named bones (child objects) of a model, an
// animation controller with named parameters, states and transitions, and a plain clip player.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

#include "px/binding.h"
#include "px/game_object.h"

namespace px {

namespace detail {
// A cross-fade out of what played before (a state's name, a clip): it goes on playing for the
// fade's seconds while the new one weighs in from nothing to all of the pose.
template <class Playing>
struct FadeOut {
  Playing previous{};
  float previousTime = 0.f;
  float left = 0.f;   // seconds
  float total = 0.f;
  // `playing`, at `time`, fades out over `seconds`; with nothing playing or no seconds, a cut.
  void Start(const Playing& playing, bool anything, float time, float seconds) {
    if (anything && seconds > 0.f) {
      previous = playing;
      previousTime = time;
      left = total = seconds;
    } else {
      previous = Playing{};
      left = total = 0.f;
    }
  }
  bool Running() const { return left > 0.f; }
  bool Blends() const { return left > 0.f && total > 0.f; }
  float NewWeight() const { return 1.f - left / total; }  // while it blends
};
}  // namespace detail

// One bone's local placement in a pose.
struct BonePose {
  std::string bone;  // name of a child object anywhere under the animated object
  Quaternion rotation{1.f, 0.f, 0.f, 0.f};
  Vector3 position{0.f};
  bool setPosition = false;
};
using Pose = std::vector<BonePose>;

struct AnimationClip {
  std::string name;
  float length = 1.f;  // seconds
  bool loop = true;
  float groundSpeed = 0.f;  // m/s a walking cycle is made for: at that speed its feet keep their place
  // Fills `out` (cleared by the caller, capacity kept) with the pose at `time` seconds.
  std::function<void(float time, Pose& out)> sample;
  // Animation events: at `time`, operation `op` is called on the animated object's components.
  struct Event {
    float time = 0.f;
    std::string op;
  };
  std::vector<Event> events;
};
using ClipPtr = std::shared_ptr<const AnimationClip>;

class Animator;

// States and transitions, shared by every animator that uses them.
class AnimatorController {
 public:
  // A clip of a blend, and the value of the blend's parameter at which it plays alone.
  struct Motion {
    ClipPtr clip;
    float threshold = 0.f;
  };
  struct State {
    std::string name;
    ClipPtr clip;
    float speed = 1.f;
    std::string exitTo;  // a non-looping state moves on to this one when its clip ends
    float exitFade = 0.15f;
    // A blend instead of one clip: the two looping clips whose thresholds hold the float
    // `blendParameter` between them, mixed by where it lies, played in step (both at the same
    // share of their cycle). With `matchSpeed` the cycle runs at parameter / blended threshold
    // of its own rate, so a walk made for 1.7 m/s, played at 3.4 m/s, runs twice as fast and
    // its feet stay where they touch down. Events fire from the clip that weighs most.
    std::vector<Motion> blend;  // rising thresholds
    std::string blendParameter;
    bool matchSpeed = false;
  };
  struct Transition {
    std::string from;  // empty: from any state
    std::string to;
    std::function<bool(const Animator&)> when;
    float fade = 0.2f;
  };
  std::vector<State> states;
  std::vector<Transition> transitions;
  std::string defaultState;

  const State* Find(std::string_view name) const;
};
using ControllerPtr = std::shared_ptr<const AnimatorController>;

class Animator final : public Component {
 public:
  ControllerPtr controller;
  float speed = 1.f;

  void SetBool(std::string_view name, bool v) { ParamNamed(name) = v; }
  void SetFloat(std::string_view name, float v) { ParamNamed(name) = v; }
  void SetInteger(std::string_view name, int v) { ParamNamed(name) = v; }
  void SetTrigger(std::string_view name) { ParamNamed(name) = Trigger{true}; }
  void ResetTrigger(std::string_view name) { ParamNamed(name) = Trigger{false}; }
  bool GetBool(std::string_view name) const;
  float GetFloat(std::string_view name) const;
  int GetInteger(std::string_view name) const;
  bool TriggerSet(std::string_view name) const;
  void ConsumeTrigger(std::string_view name);

  // Jumps to a state (unknown names log one error and change nothing).
  void Play(std::string_view state);
  void CrossFade(std::string_view state, float fadeSeconds);
  bool HasState(std::string_view state) const;
  const std::string& CurrentState() const { return current_; }
  float StateTime() const { return time_; }  // seconds in the state (in a blend: cycles)
  // How many times Play or CrossFade switched states, for tests.
  int StateChanges() const { return changes_; }
  // The clip that weighs most in the current state (its only clip, or a blend's heavier one).
  ClipPtr CurrentClip() const;

  void Start() override;
  void Update() override;
  void OnEnable() override;

 private:
  struct Trigger {
    bool set = false;
    friend bool operator==(const Trigger&, const Trigger&) = default;
  };
  using Param = std::variant<bool, float, int, Trigger>;
  Param& ParamNamed(std::string_view name);  // made on first use; no string made to find one
  void Enter(const AnimatorController::State& s, float fade);
  void ApplyPose(float dt);
  // A blend's two clips and the weight of the second, from the parameter's value.
  struct Mix {
    const AnimatorController::Motion* a = nullptr;
    const AnimatorController::Motion* b = nullptr;
    float k = 0.f;
  };
  Mix Weights(const AnimatorController::State& s) const;
  // Cycles per second of a blend state at its parameter's value.
  float CycleRate(const AnimatorController::State& s) const;
  void Sample(const AnimatorController::State& s, float time, Pose& out);
  Transform* Bone(const std::string& name);

  std::unordered_map<std::string, Param, StringHash, std::equal_to<>> params_;
  std::string current_;
  float time_ = 0.f;
  detail::FadeOut<std::string> fade_;
  int changes_ = 0;
  Pose pose_, previousPose_, scratchA_, scratchB_;  // scratch: a blend's two clips, kept to reuse
  std::unordered_map<std::string, Ref<GameObject>> bones_;
  // The bones of the last pose written, in its order: a clip names the same bones in the same
  // order every frame, so each is found by a name compare instead of a look-up by name.
  std::vector<std::pair<std::string, Ref<GameObject>>> poseBones_;
};

// Plays clips by name and cross-fades between them.
class Animation final : public Component {
 public:
  std::vector<ClipPtr> clips;
  std::string defaultClip;  // played when the object starts, if set
  bool playAutomatically = true;

  bool Play();
  bool Play(std::string_view clip);
  bool CrossFade(std::string_view clip, float fadeSeconds = 0.3f);
  void Stop();
  bool IsPlaying() const { return playing_; }
  bool IsPlaying(std::string_view clip) const { return playing_ && current_ && current_->name == clip; }

  void Start() override;
  void Update() override;

 private:
  ClipPtr Find(std::string_view name) const;
  Transform* Bone(const std::string& name);
  ClipPtr current_;
  float time_ = 0.f;
  detail::FadeOut<ClipPtr> fade_;
  bool playing_ = false;
  Pose pose_, previousPose_;
  std::unordered_map<std::string, Ref<GameObject>> bones_;
  std::vector<std::pair<std::string, Ref<GameObject>>> poseBones_;  // as the animator's
};

}  // namespace px
