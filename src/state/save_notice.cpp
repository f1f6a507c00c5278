// The failed-save notice.
#include "px/state/save_notice.h"

#include "px/save_status.h"
#include "px/time.h"

// Notices show one at a time: while the panel is up and `hideAt_` is still ahead, new ones only
// join the queue, kept-aside copies ahead of causes taken in the same call.
void SaveNotice::Update() {
  for (std::string& copy : px::SaveStatus::TakeKeptAside()) waiting_.push_back({std::move(copy), 2.f * showSeconds});
  for (std::string& cause : px::SaveStatus::TakeNew()) waiting_.push_back({std::string(kPrefix) + cause, showSeconds});
  const double now = px::Time::RealtimeSinceStartup();
  if (panel->ActiveSelf()) {
    if (now < hideAt_) return;
    panel->SetActive(false);
  }
  if (waiting_.empty()) return;
  message->SetText(waiting_.front().text);
  hideAt_ = now + waiting_.front().seconds;
  waiting_.pop_front();
  panel->SetActive(true);
}
