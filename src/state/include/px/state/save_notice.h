// SaveNotice: the short line that tells the player a save did not reach the disk ("Progress
// could not be saved: No space left on device"), shown for a few seconds, once for each cause
// in a run, over whatever screen is up. The game keeps playing and keeps trying to save.
#pragma once

#include <deque>
#include <string>

#include "px/component.h"
#include "px/game_object.h"
#include "px/ui.h"

class SaveNotice : public px::Component {
 public:
  static constexpr std::string_view kPrefix = "Progress could not be saved: ";

  px::Ref<px::GameObject> panel;  // shown while a notice is up; hidden by the scene at first
  px::Ref<px::Text> message;
  float showSeconds = 5.f;  // real time, so a paused game still sees it go

  void Update() override;

 private:
  std::deque<std::string> waiting_;
  double hideAt_ = 0.0;
};
