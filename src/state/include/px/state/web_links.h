// The game's web pages, kept in one place: every screen that opens one takes its address from
// here and opens it with links::Open, which LinkNotice tells the player about (a desktop without
// a browser shows nothing else). Only http and https addresses are ever opened
// (px::Application::OpenURL refuses others).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "px/component.h"
#include "px/game_object.h"
#include "px/ui.h"

namespace links {
inline constexpr const char* StorePage = "https://paddock-express.example/store";           // the game's own page
inline constexpr const char* MoreGames = "https://paddock-express.example/games";           // the maker's other games
inline constexpr const char* RatingPage = "https://paddock-express.example/store#rate";     // where a player rates it
inline constexpr const char* PrivacyPolicy = "https://paddock-express.example/privacy";     // the privacy policy

struct Opened {
  std::string url;
  bool opened = false;  // handed to the browser
};
// Opens `url` and keeps what came of it for the notice; true when it was handed over.
bool Open(std::string_view url);
// The links opened since the last call, oldest first.
std::vector<Opened> TakeOpened();
// What the notice says of one.
std::string NoticeFor(const Opened& link);
}  // namespace links

// A short line over whatever screen is up, for a few seconds, after each link: that the page is
// opening in the browser, or that no browser could be opened, with the address to type in.
class LinkNotice : public px::Component {
 public:
  px::Ref<px::GameObject> panel;  // shown while a notice is up; hidden by the scene at first
  px::Ref<px::Text> message;
  float showSeconds = 4.f;  // real time, so a paused game still sees it go

  void Update() override;

 private:
  links::Opened latest_;
  bool waiting_ = false;
  double hideAt_ = 0.0;
};
