// LevelManger: owner of the level progress of one level list (its progress file) and builder
// of the level-selection screen's buttons. Registered as the single instance `ins` when its
// object is created; the level play reaches it there after the selection scene is gone, to
// record a completed level.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "px/component.h"
#include "px/game_object.h"
#include "px/state/level_data.h"
#include "px/texture.h"
#include "px/ui.h"

class LevelManger : public px::Component {
 public:
  enum class LevelSceneType : int { nightMode = 0, dayMode = 1, hillMode = 2, parkingMode = 3, carWash = 4 };
  // One level list; its kind names the progress file ("dayMode" -> dayMode.dat).
  struct LevelsType {
    LevelSceneType levelSceneType = LevelSceneType::nightMode;
    int NoOfLevels = 0;
  };

  // The registered manager, on a root object kept across scenes, so that the level play can
  // record a completion after the selection screen is gone. The next selection screen's
  // manager takes over from it. Null before the first manager and after its object is gone.
  static inline LevelManger* ins = nullptr;

  // Progress
  std::optional<LevelData> data;  // last loaded or created; none until then
  int TotalLevels = 0;            // NoOfLevels of the list in use, taken on creation
  // Working copies, changed by the recording operations and copied into `data` by Save.
  std::vector<int> Stars;
  int highScore = 0;
  std::vector<bool> Levels;
  bool IsGameStartedFirstTime = false;
  int currentLevel = 0;  // highest unlocked level, 1-based; worked out on creation only

  // Scene data: the level lists and which one this scene uses.
  std::vector<LevelsType> levelsTypes;
  int lvlArg = 0;

  // Selection screen
  px::Ref<px::GameObject> parentFirst;  // the scroll view's content: buttons go under it
  px::Prefab IconPrefab;                // level button: a Levels and a WatchAdToUnlock on it
  bool zigzag = false;                  // numbered buttons; the view scrolls to the current level
  bool icons = false;                   // a picture per level
  std::vector<px::TexturePtr> icon;     // by level number - 1
  px::Ref<px::ScrollRect> scrollRect;   // the list's scroll view; this object's own when unset
  float offset = 0.f;                   // added to the scroll position
  bool isFirst = false;                 // one button has been given the watch-ad button

  ~LevelManger() override;

  // Creation sequence: list size, "ModeType", MakeSingleton, buttons, progress, scroll view.
  void Awake() override;

  void MakeSingleton();
  void InitializVariables();
  void Save();
  void Load();

  // Recording a completion. LevelCompleted and Completed do nothing to the progress once the last
  // level is unlocked; RecordWonLevel records the last level's stars too.
  void LevelCompleteWithoutSceneChange(int star);  // by "Complete", from the level play
  // Level `level` (1-based) gets `star` and the next level is unlocked; what the level play
  // records when a level is won ("Complete" then names the level just won).
  void RecordWonLevel(int level, int star);
  void LevelCompleted(int star);                   // by "Complete", then reloads the scene
  void Completed(int star);                        // the current level, then reloads the scene
  void Reset();
  void MainMenu();

  void InitializeLevel();
  void InitializeIcon();
  void ScrollPosition(int level);

  // "dayMode" for the list in use; a list index outside levelsTypes is a scene error.
  std::string BaseName() const;
  std::string FilePath() const;

  static std::string_view ToString(LevelSceneType type);

  static void Bind(px::BindTable& t);

 private:
  const LevelsType& ListInUse() const;
  void BuildButtons();
  void ReloadScene();
  // True when entries `levelIndex` of Levels and `starIndex` of Stars exist; otherwise the
  // recording is logged and skipped rather than half done.
  bool CanRecord(const char* op, int levelIndex, int starIndex) const;
  // Working copies shorter than the list get entries for its other levels.
  void FitToLevelCount();
  // Before the working copies are wiped: a copy of them beside the file when they show play, and
  // a log line saying why. The copy's path, or empty when none was needed or it failed.
  std::string KeepBeforeReset(const char* why);

  long createdFrame_ = -1;  // managers made in the same frame belong to the same screen
};
