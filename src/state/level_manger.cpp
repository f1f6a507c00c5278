// The progress manager: creation sequence, the progress file and the recording operations.
// The file is replaced whole on every save, together with the preferences, so that a won level's
// stars and unlock never land without its coins or the other way round (a crash mid-save leaves
// the old or the new of both). Before anything replaces progress the player has (an unreadable
// file, a file asking to start over), a copy is kept aside and the player is told.
#include "px/state/level_manger.h"

#include <algorithm>
#include <cmath>

#include "px/application.h"
#include "px/files.h"
#include "px/log.h"
#include "px/prefs.h"
#include "px/save_status.h"
#include "px/saved_data.h"
#include "px/scene.h"
#include "px/state/global_value.h"
#include "px/state/nrbf.h"
#include "px/time.h"

namespace {

// Level 1 unlocked, no stars.
void FreshProgress(int totalLevels, std::vector<int>& stars, std::vector<bool>& levels) {
  const auto n = static_cast<std::size_t>(std::max(totalLevels, 0));
  stars.assign(n, 0);
  levels.assign(n, false);
  if (n > 0) levels[0] = true;
}

// Any star, or any level past the first unlocked: progress a player would miss.
bool ShowsPlay(const std::vector<int>& stars, const std::vector<bool>& levels) {
  return std::any_of(stars.begin(), stars.end(), [](int s) { return s != 0; }) ||
         (levels.size() > 1 && std::find(levels.begin() + 1, levels.end(), true) != levels.end());
}

std::string FileName(const std::string& path) { return path.substr(path.find_last_of('/') + 1); }

// 1 + index of the last unlocked level; `current` unchanged when none is.
int HighestUnlocked(const std::vector<bool>& levels, int current) {
  for (std::size_t i = levels.size(); i-- > 0;)
    if (levels[i]) return static_cast<int>(i) + 1;
  return current;
}

}  // namespace

LevelManger::~LevelManger() {
  if (ins == this) ins = nullptr;
}

std::string_view LevelManger::ToString(LevelSceneType type) {
  switch (type) {
    case LevelSceneType::nightMode: return "nightMode";
    case LevelSceneType::dayMode: return "dayMode";
    case LevelSceneType::hillMode: return "hillMode";
    case LevelSceneType::parkingMode: return "parkingMode";
    case LevelSceneType::carWash: return "carWash";
  }
  return {};
}

const LevelManger::LevelsType& LevelManger::ListInUse() const {
  if (lvlArg < 0 || static_cast<std::size_t>(lvlArg) >= levelsTypes.size())
    throw px::SceneError("LevelManger: list " + std::to_string(lvlArg) + " is not among the " +
                         std::to_string(levelsTypes.size()) + " level lists");
  return levelsTypes[static_cast<std::size_t>(lvlArg)];
}

std::string LevelManger::BaseName() const {
  const LevelSceneType type = ListInUse().levelSceneType;
  const std::string_view name = ToString(type);
  // A kind outside the enumeration is named by its number, as the enumeration would print it.
  return name.empty() ? std::to_string(static_cast<int>(type)) : std::string(name);
}

std::string LevelManger::FilePath() const {
  return px::files::Join(px::Application::PersistentDataPath(), BaseName() + ".dat");
}

void LevelManger::Awake() {
  TotalLevels = ListInUse().NoOfLevels;
  px::PlayerPrefs::Set(keys::ModeType, lvlArg);
  MakeSingleton();
  if (zigzag) InitializeLevel();
  if (icons) InitializeIcon();
  InitializVariables();
  if (!scrollRect) scrollRect = GetComponent<px::ScrollRect>();
}

void LevelManger::MakeSingleton() {
  createdFrame_ = px::Time::FrameCount();
  if (ins && ins != this) {
    if (ins->createdFrame_ == createdFrame_) {
      // Two managers on one screen: the first stays; this one still finishes its creation.
      px::Destroy(&gameObject());
      return;
    }
    // The manager of an earlier selection screen, kept since: this screen's list takes over,
    // so that a level of the mode chosen now is recorded in that mode's file.
    px::Destroy(&ins->gameObject());
  }
  ins = this;
  px::DontDestroyOnLoad(&gameObject());
}

void LevelManger::Save() {
  const std::string base = BaseName();
  px::Log::Info("{}", base);
  if (!data) return;  // nothing to write: the old file stays as it is
  data->setStars(Stars);
  data->setHighScore(highScore);
  data->setLevels(Levels);
  data->setIsGameStartedFirstTime(IsGameStartedFirstTime);
  std::string error, reason;
  if (!px::SavedData::SaveWithPreferences(base + ".dat", nrbf::WriteLevelData(*data), &error, &reason)) {
    px::Log::Error("progress not saved: {}", error);
    px::SaveStatus::Failed(reason);  // the player is told; the next recording writes the whole file again
  }
}

void LevelManger::Load() {
  const std::string base = BaseName();
  px::Log::Info("{}", base);
  const std::string name = base + ".dat";
  if (!px::SavedData::Exists(name)) return;  // first start of this list

  std::string problem;
  LevelData loaded;
  if (auto bytes = px::SavedData::Read(name)) {
    nrbf::ReadError error;
    if (nrbf::ReadLevelData(*bytes, loaded, &error)) {
      data = std::move(loaded);
      return;
    }
    problem = error.Message();
  } else {
    problem = "cannot be read";
  }
  // Fresh progress is about to replace it: keep the player's file for support first.
  const std::string path = FilePath();
  const std::string aside = px::files::KeepAside(path);
  if (aside.empty()) {
    px::Log::Error("progress file {} is unreadable ({}) and could not be kept aside", path, problem);
    return;
  }
  px::Log::Error("progress file {} is unreadable ({}); kept as {}", path, problem, aside);
  px::SaveStatus::FileKeptAside("Your level progress could not be read, so it starts again from level 1. A copy was kept as " +
                                FileName(aside) + ".");
}

std::string LevelManger::KeepBeforeReset(const char* why) {
  if (!ShowsPlay(Stars, Levels)) return {};
  const std::string path = FilePath();
  LevelData current(Stars, highScore, Levels, IsGameStartedFirstTime);
  const std::string copy = px::files::KeepCopy(path, nrbf::WriteLevelData(current), ".reset");
  if (copy.empty())
    px::Log::Error("progress of {} is reset ({}); a copy could not be kept", path, why);
  else
    px::Log::Notice("progress of {} is reset ({}); the progress as it was is kept as {}", path, why, copy);
  return copy;
}

void LevelManger::InitializVariables() {
  Load();
  if (data && !data->getIsGameStartedFirstTime()) {
    Stars = data->getStars();
    highScore = data->getHighScore();
    Levels = data->getLevels();
    IsGameStartedFirstTime = data->getIsGameStartedFirstTime();
    FitToLevelCount();
  } else {
    if (data) {
      // The flag asks for fresh progress; a file that shows play was not written that way by
      // Reset, so the player's levels are kept in a copy and the player is told.
      Stars = data->getStars();
      Levels = data->getLevels();
      highScore = data->getHighScore();
      IsGameStartedFirstTime = true;
      if (const std::string copy = KeepBeforeReset("the file asks to start over"); !copy.empty())
        px::SaveStatus::FileKeptAside("Your level progress was marked to start over, so it starts again from level 1. A copy "
                                      "was kept as " + FileName(copy) + ".");
    }
    FreshProgress(TotalLevels, Stars, Levels);
    highScore = 0;
    IsGameStartedFirstTime = false;
    data = LevelData(Stars, highScore, Levels, IsGameStartedFirstTime);
    Save();
    Load();  // `data` becomes the copy read back; the working copies stay as built
  }
  currentLevel = HighestUnlocked(Levels, currentLevel);
}

void LevelManger::FitToLevelCount() {
  const auto n = static_cast<std::size_t>(std::max(TotalLevels, 0));
  if (Levels.size() >= n && Stars.size() >= n) return;  // a longer file keeps what it holds
  // A level added since, or another list's file: every level of the list gets its entries, the
  // new ones locked and without stars, so that a win past the file's end is recorded.
  px::Log::Notice("progress file {} holds {} levels and {} stars for the {} levels of this list; the new levels are "
                  "added, locked",
                  FilePath(), Levels.size(), Stars.size(), n);
  if (Levels.size() < n) Levels.resize(n, false);
  if (Stars.size() < n) Stars.resize(n, 0);
}

bool LevelManger::CanRecord(const char* op, int levelIndex, int starIndex) const {
  const bool ok = levelIndex >= 0 && static_cast<std::size_t>(levelIndex) < Levels.size() && starIndex >= 0 &&
                  static_cast<std::size_t>(starIndex) < Stars.size();
  if (!ok)
    px::Log::Error("{}: level entry {} or star entry {} is outside the {} levels of the progress; nothing recorded",
                   op, levelIndex, starIndex, Levels.size());
  return ok;
}

void LevelManger::LevelCompleteWithoutSceneChange(int star) {
  RecordWonLevel(px::PlayerPrefs::Get(keys::Complete) - 1, star);  // "Complete" is one ahead here
}

void LevelManger::RecordWonLevel(int level, int star) {
  // The last level of the list earns its stars too; it has no next level to unlock.
  const bool last = level == static_cast<int>(Levels.size());
  if (!CanRecord("recording a won level", last ? level - 1 : level, level - 1)) return;
  if (!last) Levels[static_cast<std::size_t>(level)] = true;  // unlocks the next level
  Stars[static_cast<std::size_t>(level - 1)] = star;          // the level won
  Save();
}

void LevelManger::LevelCompleted(int star) {
  if (currentLevel < TotalLevels) {
    const int c = px::PlayerPrefs::Get(keys::Complete);
    if (CanRecord("LevelCompleted", c, c - 1)) {
      Levels[static_cast<std::size_t>(c)] = true;     // unlocks level c + 1
      Stars[static_cast<std::size_t>(c - 1)] = star;  // level c
      Save();
    }
  }
  ReloadScene();
}

void LevelManger::Completed(int star) {
  if (currentLevel < TotalLevels) {
    px::Log::Info("{}", currentLevel);
    if (CanRecord("Completed", currentLevel, currentLevel - 1)) {
      Levels[static_cast<std::size_t>(currentLevel)] = true;     // the level after the current one
      Stars[static_cast<std::size_t>(currentLevel - 1)] = star;  // the current level
      Save();
    }
  }
  ReloadScene();
}

void LevelManger::Reset() {
  KeepBeforeReset("reset asked for");
  FreshProgress(TotalLevels, Stars, Levels);
  highScore = 0;
  IsGameStartedFirstTime = true;  // the next creation rebuilds and saves with the flag cleared
  data = LevelData(Stars, highScore, Levels, IsGameStartedFirstTime);
  currentLevel = HighestUnlocked(Levels, currentLevel);
  Save();
  ReloadScene();
}

void LevelManger::MainMenu() { px::SceneManager::LoadScene("MainMenu"); }

void LevelManger::ReloadScene() { px::SceneManager::LoadScene(px::SceneManager::ActiveSceneName()); }

void LevelManger::InitializeLevel() { BuildButtons(); }
void LevelManger::InitializeIcon() { BuildButtons(); }

void LevelManger::BuildButtons() {
  px::Transform& parent = parentFirst->transform();
  for (int i = 1; i <= TotalLevels; ++i) {
    px::GameObject* button = px::Instantiate(IconPrefab);
    if (!button) throw px::SceneError("LevelManger: the level button template made nothing");
    button->transform().SetParent(&parent, true);
    button->transform().SetLocalScale({1.f, 1.f, 1.f});
    button->SetName(std::to_string(i));
  }
}

void LevelManger::ScrollPosition(int level) {
  // From the left end, the view moves just far enough to show the level's button whole with a
  // little of the next beyond it, so the current level reads in full and the levels before it
  // keep their places; the last level brings the view to its right end.
  float position = offset + static_cast<float>(level) / static_cast<float>(std::max(TotalLevels, 1));
  px::Transform* button = parentFirst && level >= 0 && level < parentFirst->transform().ChildCount()
                              ? parentFirst->transform().GetChild(level)
                              : nullptr;
  auto* rect = button ? button->gameObject().GetComponent<px::RectTransform>() : nullptr;
  auto* view = scrollRect->viewport ? scrollRect->viewport.Get() : scrollRect->GetComponent<px::RectTransform>();
  if (rect && view && scrollRect->content) {
    px::ui::ScreenPoint(*rect);  // a fresh layout
    const float content = scrollRect->content->ScreenMax().x - scrollRect->content->ScreenMin().x;
    const float viewWidth = view->ScreenMax().x - view->ScreenMin().x;
    const float travel = content - viewWidth;
    const float right = rect->ScreenMax().x - scrollRect->content->ScreenMin().x + 0.3f * (rect->ScreenMax().x - rect->ScreenMin().x);
    float shift = std::max(0.f, right - viewWidth);
    // Whole buttons from the left edge: the list moves by whole steps from one button to the next.
    if (parentFirst->transform().ChildCount() > 1 && shift > 0.f) {
      auto* first = parentFirst->transform().GetChild(0)->gameObject().GetComponent<px::RectTransform>();
      auto* second = parentFirst->transform().GetChild(1)->gameObject().GetComponent<px::RectTransform>();
      const float step = first && second ? second->ScreenMin().x - first->ScreenMin().x : 0.f;
      if (step > 1.f) {
        // The button before the first one shown ends right at the view's left edge.
        const float gap = step - (first->ScreenMax().x - first->ScreenMin().x);
        const float lead = first->ScreenMin().x - scrollRect->content->ScreenMin().x - gap;
        shift = lead + std::ceil((shift - lead) / step) * step;
      }
    }
    position = travel > 0.f ? offset + std::clamp(shift / travel, 0.f, 1.f) : offset;
  }
  scrollRect->SetHorizontalNormalizedPosition(position);
}

void LevelManger::Bind(px::BindTable& t) {
  t.Op("Save", &LevelManger::Save);
  t.Op("LevelCompleteWithoutSceneChange", &LevelManger::LevelCompleteWithoutSceneChange);
  t.Op("LevelCompleted", &LevelManger::LevelCompleted);
  t.Op("Completed", &LevelManger::Completed);
  t.Op("Reset", &LevelManger::Reset);
  t.Op("MainMenu", &LevelManger::MainMenu);
  t.Op("ScrollPosition", &LevelManger::ScrollPosition);
}
