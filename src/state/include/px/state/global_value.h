// Every preference key the game keeps between scenes and runs, and GlobalValue: static integer
// properties over six of them. A missing integer reads 0, float 0.0, string ""; only "Policy"
// is read with its own default, 1 (consent not yet given).
#pragma once

#include <string>
#include <string_view>

namespace keys {
// Coins and the accessors nobody uses
inline constexpr std::string_view TotalScore = "TotalScore";      // int: coin balance
inline constexpr std::string_view TotalCash = "TotalCash";        // int: GlobalValue::SavedCash only
inline constexpr std::string_view TotalDiamond = "TotalDiamond";  // int: GlobalValue::SavedDiamond only
// Level choice
inline constexpr std::string_view CurrentLevel = "CurrentLevel";  // int: 1-based level chosen to play
inline constexpr std::string_view Complete = "Complete";          // int: 1-based level recorded next
inline constexpr std::string_view Modeselection = "Modeselection";  // string: "Free" or "helicopter"
inline constexpr std::string_view Mode = "Mode";                  // string: written by the mode screen, unread
inline constexpr std::string_view ModeType = "ModeType";          // int: level list in use, unread
// Vehicle and animals
inline constexpr std::string_view PlayerIndex = "PlayerIndex";    // int: 0 horse, 1 dog, 2 helicopter
inline constexpr std::string_view FirstVehicle = "123";           // int: shop's first vehicle list
inline constexpr std::string_view SecondVehicle = "1234";         // int: shop's second vehicle list
inline constexpr std::string_view HorseIndex = "HorseIndex";      // int: horse model of this level
inline constexpr std::string_view DogIndex = "DogIndex";          // int: dog model of this level
// Level play
inline constexpr std::string_view isgamestart = "isgamestart";    // int: 1 once the level has begun
inline constexpr std::string_view Controls = "Controls";          // int: 0 buttons, 1 wheel, 2 tilt
inline constexpr std::string_view TutorialActive = "TutorialActive";  // int: set to 1 once
inline constexpr std::string_view Scene = "Scene";                // int: obstacle behaviour, never written
// Sound and first runs
inline constexpr std::string_view volum = "volum";                // int: 1 sound on, 0 off
inline constexpr std::string_view Music = "Music";                // float: music volume 0..1
inline constexpr std::string_view FirstTime = "FirstTime";        // int: first-run sound defaults written
inline constexpr std::string_view Firstimemenu = "Firstimemenu";  // int: main menu has started once
inline constexpr std::string_view Sound = "Sound";                // int: unread
inline constexpr std::string_view FirstRun = "FirstRun";          // int: asks for a rating on later starts
inline constexpr std::string_view Policy = "Policy";              // int: 1 not yet agreed, 2 agreed
inline constexpr int PolicyDefault = 1;
// The player's comfort settings (the settings panel)
inline constexpr std::string_view TextSize = "TextSize";          // int: percent, 100 (missing) to 175
inline constexpr std::string_view EffectsVolume = "EffectsVolume";  // float: sound-effects volume 0..1, missing 1
inline constexpr std::string_view FlashEffects = "FlashEffects";  // int: 0 no sparks or confetti bursts, missing 1
inline constexpr std::string_view MinimapNorthUp = "MinimapNorthUp";  // int: 1 the map keeps north up
// Showroom
inline constexpr std::string_view AdsWatched = "AdsWatched";      // int: rewarded ads watched there
inline constexpr std::string_view AutumnUnlock = "AutumnUnlock";  // int: 1 = autumn map unlocked
inline constexpr std::string_view WinterUnlock = "WinterUnlock";  // int: 1 = winter map unlocked
// Vehicles on sale also keep a lock key each, named after their display object: 1 = owned.
}  // namespace keys

// Static properties only; an instance carries nothing. The getter reads the key (missing: 0),
// the setter writes it; code that names the same key as a literal reaches the same value.
class GlobalValue {
 public:
  static inline const std::string TotalCash = "TotalCash";
  static inline const std::string TotalDiamond = "TotalDiamond";
  static inline const std::string TotalScoreString = "TotalScore";
  static inline const std::string LevelId = "CurrentLevel";
  static inline const std::string PlayerId = "PlayerIndex";
  static inline const std::string TutorialId = "TutorialActive";

  static int SavedCash();
  static void SavedCash(int value);
  static int SavedDiamond();
  static void SavedDiamond(int value);
  static int TotalScore();
  static void TotalScore(int value);
  static int LevelIndex();
  static void LevelIndex(int value);
  static int VehicleIndex();
  static void VehicleIndex(int value);
  static int TutorialIndex();
  static void TutorialIndex(int value);
};
