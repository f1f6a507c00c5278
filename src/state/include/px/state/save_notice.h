// SaveNotice: the short lines that tell the player, in plain words, that a save did not reach the
// disk ("Progress could not be saved: No space left on device"), once for each cause in a run, or
// that a saved file could not be read and where its copy was kept; shown for a few seconds over
// whatever screen is up, the ad cards and the dialogs' dim covers included. The game keeps
// playing and keeps trying to save.
#pragma once

#include <deque>
#include <string>

#include "px/component.h"
#include "px/game_object.h"
#include "px/ui.h"

class SaveNotice : public px::Component {
 public:
  static constexpr std::string_view kPrefix = "Progress could not be saved: ";
  // Above every screen, dialog and ad card, so that nothing covers or dims it.
  static constexpr int kSortOrder = 30000;

  px::Ref<px::GameObject> panel;  // shown while a notice is up; hidden by the scene at first
  px::Ref<px::Text> message;
  float showSeconds = 5.f;  // real time, so a paused game still sees it go; a kept copy's twice that

  void Update() override;

 private:
  struct Waiting {
    std::string text;
    float seconds;
  };
  std::deque<Waiting> waiting_;
  double hideAt_ = 0.0;
};
