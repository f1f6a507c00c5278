// The failed-save notice.
#include "px/state/save_notice.h"

#include "px/save_status.h"
#include "px/time.h"

// Queues new causes even while a notice is up, then shows them one at a time, oldest first.
void SaveNotice::Update() {
  for (std::string& cause : px::SaveStatus::TakeNew()) waiting_.push_back(std::move(cause));
  const double now = px::Time::RealtimeSinceStartup();
  if (panel->ActiveSelf()) {
    if (now < hideAt_) return;
    // No return here, so a waiting cause takes over within the same frame.
    panel->SetActive(false);
  }
  if (waiting_.empty()) return;
  message->SetText(std::string(kPrefix) + waiting_.front());
  waiting_.pop_front();
  panel->SetActive(true);
  hideAt_ = now + showSeconds;
}
