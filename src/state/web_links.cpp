// Opening the game's web pages, and the line that tells the player what came of it.
#include "px/state/web_links.h"

#include <deque>
#include <utility>

#include "px/application.h"
#include "px/time.h"

namespace links {
namespace {
// Built on first use, so a call made during another file's static initialisation still finds a
// live queue.
std::deque<Opened>& Outcomes() {
  static std::deque<Opened> outcomes;
  return outcomes;
}
}  // namespace

bool Open(std::string_view url) {
  const bool opened = px::Application::OpenURL(url);
  auto& outcomes = Outcomes();
  if (outcomes.size() >= 8) outcomes.pop_front();  // only the newest are told
  outcomes.push_back({std::string(url), opened});
  return opened;
}

std::vector<Opened> TakeOpened() {
  // Copied out before the clear, so each outcome is handed over once and a second call gets an
  // empty vector.
  std::vector<Opened> out(Outcomes().begin(), Outcomes().end());
  Outcomes().clear();
  return out;
}

std::string NoticeFor(const Opened& link) {
  return link.opened ? "Opening " + link.url + " in your browser"
                     : "No browser could be opened. The page is " + link.url;
}

}  // namespace links

void LinkNotice::Update() {
  // Each outcome overwrites the one before: of three taken together, only the last is shown.
  for (links::Opened& link : links::TakeOpened()) latest_ = std::move(link), waiting_ = true;
  const double now = px::Time::RealtimeSinceStartup();
  if (waiting_) {
    waiting_ = false;
    message->SetText(links::NoticeFor(latest_));
    panel->SetActive(true);
    // A link opened while the panel is up replaces the text and restarts the full time.
    hideAt_ = now + showSeconds;
  } else if (panel->ActiveSelf() && now >= hideAt_) {
    panel->SetActive(false);
  }
}
