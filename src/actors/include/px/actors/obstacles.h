// Jump obstacles of the horse levels. ObstaclesCollisionManager sits on two kinds of object:
//  - a rod (tagged "Rod"): a bar the horse can knock; it remembers the hit, knocks, and, when it
//    has a body of its own, falls off its posts;
//  - an obstacle (any other tag): the frame holding its rods, with a box trigger around it. Once
//    the horse has left the trigger, 1 s later the jump is judged, once: clean when none of its
//    rods was hit, which shows the bonus.
// The horse is a collider whose object's name holds "Hors" under a root tagged "Player".
// ResetObstacle, bound to the put-back control, makes either ready to be judged again.
#pragma once

#include <string>

#include "px/audio.h"
#include "px/binding.h"
#include "px/component.h"
#include "px/game_object.h"
#include "px/math.h"
#include "px/ui.h"

namespace px {
class Collider;
struct Collision;
}  // namespace px

// Where a clean jump is shown: a panel with a line of text that shows for a while, and a chime.
// Lives on an object that stays active; the panel is its child.
class BonusBanner : public px::Component {
 public:
  px::Ref<px::GameObject> panel;  // shown while the bonus is up
  px::Ref<px::Text> label;
  px::Ref<px::AudioSource> chime;
  float seconds = 1.5f;

  // Shows `text` (a newer bonus replaces one still up) and plays the chime.
  void Show(const std::string& text);

 private:
  px::Routine HideLater();
};

class ObstaclesCollisionManager : public px::Component {
 public:
  bool isRod = false;                     // set at the start: the object is tagged "Rod"
  bool Hit = false;                       // rod: the horse touched it
  std::string RewardText = "Excellent";  // the bonus line of a clean jump
  px::Ref<px::AudioSource> ParentAudioSource;  // the knock; unset: the one on the root object
  px::Ref<BonusBanner> bonusBanner;            // obstacle: where a clean jump shows; may be absent

  void Start() override;
  void OnCollisionEnter(const px::Collision& collision) override;  // the rod rule
  void OnTriggerExit(px::Collider& other) override;                // the pass rule

  px::Routine IPass();      // waits 1 s, then judges the jump once
  px::Routine ShowBonus();  // a clean jump
  void ResetObstacle();
  static void Bind(px::BindTable& t);

  bool HasBonus() const { return Bonus; }  // the jump still counts as clean

 private:
  bool Bonus = true;
  int scene = 0;  // preference "Scene": the obstacle logic runs only while it is 0
  // A knocked rod's place on its posts, to put it back.
  bool knocked_ = false;
  px::Vector3 restPosition_{0.f};
  px::Quaternion restRotation_{1.f, 0.f, 0.f, 0.f};
};
