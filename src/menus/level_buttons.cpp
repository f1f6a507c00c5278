#include "px/menus/level_buttons.h"

#include <algorithm>
#include <charconv>
#include <string>

#include "px/ads.h"
#include "px/log.h"
#include "px/menus/focus.h"
#include "px/prefs.h"
#include "px/scene.h"
#include "px/state/global_value.h"
#include "px/state/mode.h"
#include "px/state/level_manger.h"
#include "px/time.h"

namespace {

LevelManger& Manager() {
  if (!LevelManger::ins) throw px::SceneError("level button: no LevelManger is registered");
  return *LevelManger::ins;
}

// A level the stored progress does not reach (the list grew since) shows as locked, no stars.
bool UnlockedAt(const LevelManger& m, int n) {
  // The test for n >= 1 comes before the cast, since 0 or a negative number would turn into a huge
  // unsigned index. With three stored levels, n = 3 reads entry 2 and n = 4 gives false.
  return n >= 1 && static_cast<std::size_t>(n) <= m.Levels.size() && m.Levels[static_cast<std::size_t>(n - 1)];
}
int StarsAt(const LevelManger& m, int n) {
  return n >= 1 && static_cast<std::size_t>(n) <= m.Stars.size() ? m.Stars[static_cast<std::size_t>(n - 1)] : 0;
}

const char* TrueFalse(bool b) { return b ? "True" : "False"; }

}  // namespace

int LevelNumberOf(const px::GameObject& button) {
  const std::string& name = button.Name();
  int n = 0;
  const auto [end, ec] = std::from_chars(name.data(), name.data() + name.size(), n);
  // Parsing stops at the first character that is not a digit, so "12a" yields 12 but leaves end
  // short and is refused, as are an empty name and a number too large for int. "-1" does pass;
  // UnlockedAt and StarsAt then treat it as a level without progress.
  if (ec != std::errc() || end != name.data() + name.size())
    throw px::SceneError("level button \"" + name + "\" is not named by its level number");
  return n;
}

void Levels::Start() {
  px::Time::SetTimeScale(1.f);
  const LevelManger& m = Manager();
  if (m.zigzag) InitializeLevel();
  if (m.icons) InitializeIcons();
}

void Levels::InitializeLevel() { SetUp(false); }
void Levels::InitializeIcons() { SetUp(true); }

void Levels::SetUp(bool withIcon) {
  LevelManger& m = Manager();
  if (withIcon) {
    const int level = LevelNumberOf(gameObject());
    auto* image = btn->GetComponent<px::Image>();
    if (!image) throw px::SceneError("level button " + gameObject().Name() + " has no image for its picture");
    if (level < 1 || static_cast<std::size_t>(level) > m.icon.size())
      throw px::SceneError("no picture for level " + std::to_string(level));
    image->sprite = m.icon[static_cast<std::size_t>(level - 1)];
  }
  LevelNo->SetText(gameObject().Name());
  const int n = LevelNumberOf(gameObject());
  const int s = StarsAt(m, n);
  Unlock = UnlockedAt(m, n);
  if (Unlock) {
    LockIcon->SetActive(false);
    btn->interactable = true;
    if (!withIcon) m.ScrollPosition(n - 1);
    LevelNo->gameObject().SetActive(true);
  }
  // The current level shows its mark, and its stars once it has earned some (the last level of
  // the list stays the current one after it is won).
  if (m.currentLevel == n) {
    CurrentLevel->SetActive(true);
    if (auto* keys = GetComponentInParent<FocusScope>()) keys->first = {btn};  // where the player goes on
  }
  for (int i = 0; i < s && static_cast<std::size_t>(i) < Stars.size(); ++i) Stars[static_cast<std::size_t>(i)]->SetActive(true);
}

void Levels::Play() {
  const int n = LevelNumberOf(gameObject());
  px::PlayerPrefs::Set(keys::CurrentLevel, n);
  px::PlayerPrefs::Set(keys::Complete, n);
  std::optional<Mode> mode = SavedMode();
  const std::string saved = px::PlayerPrefs::Get(keys::Modeselection);
  if (!mode && saved.empty()) {
    // Come here before any mode was chosen (a first start straight into this screen): it shows
    // the simple levels, so they are what the press plays, and the levels after agree on it.
    mode = Mode::Free;
    SaveMode(*mode);
  } else if (!mode) {
    px::Log::Warn("level {}: the saved mode \"{}\" is none of the game's; choose a mode in the main menu", n, saved);
  }
  const bool shopFirst = std::find(shopLevels.begin(), shopLevels.end(), n) != shopLevels.end();
  if (mode == Mode::Free) px::SceneManager::LoadScene(shopFirst ? "Shop" : "Loading");
  if (mode == Mode::helicopter) px::SceneManager::LoadScene("Loading");
  px::Log::Info("{}", Manager().currentLevel);
}

void Levels::Bind(px::BindTable& t) {
  t.Op("Play", &Levels::Play);
  t.Op("InitializeLevel", &Levels::InitializeLevel);
  t.Op("InitializeIcons", &Levels::InitializeIcons);
}

void WatchAdToUnlock::InitWatchVideoBtn() {
  LevelManger& m = Manager();
  Unlock = UnlockedAt(m, LevelNumberOf(gameObject()));
  px::Log::Info("Values of bool {}  >>>>>>>>>>>>>  {}", TrueFalse(!Unlock), TrueFalse(!m.isFirst));
  // The first locked button to get here claims the offer, so the order in which the buttons start
  // decides which one shows it.
  if (Unlock || m.isFirst) return;
  btnWatchVideo->gameObject().SetActive(true);
  btnWatchVideo->onClick.AddListener([this] { CheckForWatchVideo(); }, this);
  m.isFirst = true;
}

void WatchAdToUnlock::CheckForWatchVideo() {
  // One watched ad does it: the level is unlocked as the ad is shown (the ad's card stays up over
  // the screen built again with the level open); no completion callback is relied on.
  px::Ads::GrantAndShowRewarded([this] { AfterWatchVideo(); });
}

void WatchAdToUnlock::AfterWatchVideo() { Manager().Completed(3); }

void WatchAdToUnlock::Bind(px::BindTable& t) {
  t.Op("InitWatchVideoBtn", &WatchAdToUnlock::InitWatchVideoBtn);
  t.Op("CheckForWatchVideo", &WatchAdToUnlock::CheckForWatchVideo);
  t.Op("AfterWatchVideo", &WatchAdToUnlock::AfterWatchVideo);
}
