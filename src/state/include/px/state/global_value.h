// Every preference key the game keeps between scenes and runs, each declared once here with its
// type and its value while missing (0, 0.0 or "" unless it says otherwise), and GlobalValue:
// static integer properties over six of them. Game code names a key only through these.
#pragma once

#include <string>
#include <string_view>

#include "px/prefs.h"

namespace keys {
// Coins and the accessors nobody uses
inline constexpr px::Pref<int> TotalScore{"TotalScore"};  // int: coin balance
inline constexpr px::Pref<int> TotalCash{"TotalCash"};  // int: GlobalValue::SavedCash only
inline constexpr px::Pref<int> TotalDiamond{"TotalDiamond"};  // int: GlobalValue::SavedDiamond only
// Level choice
inline constexpr px::Pref<int> CurrentLevel{"CurrentLevel"};  // int: 1-based level chosen to play
inline constexpr px::Pref<int> Complete{"Complete"};  // int: 1-based level recorded next
inline constexpr px::Pref<std::string_view> Modeselection{"Modeselection"};  // string: "Free" or "helicopter"
inline constexpr px::Pref<std::string_view> Mode{"Mode"};  // string: written by the mode screen, unread
inline constexpr px::Pref<int> ModeType{"ModeType"};  // int: level list in use, unread
// Vehicle and animals
inline constexpr px::Pref<int> PlayerIndex{"PlayerIndex"};  // int: 0 horse, 1 dog, 2 helicopter
inline constexpr px::Pref<int> FirstVehicle{"123"};  // int: shop's first vehicle list
inline constexpr px::Pref<int> SecondVehicle{"1234"};  // int: shop's second vehicle list
inline constexpr px::Pref<int> HorseIndex{"HorseIndex"};  // int: horse model of this level
inline constexpr px::Pref<int> DogIndex{"DogIndex"};  // int: dog model of this level
// Level play
inline constexpr px::Pref<int> isgamestart{"isgamestart"};  // int: 1 once the level has begun
inline constexpr px::Pref<int> Controls{"Controls"};  // int: 0 buttons, 1 wheel, 2 tilt
inline constexpr px::Pref<int> TutorialActive{"TutorialActive"};  // int: set to 1 once
inline constexpr px::Pref<int> Scene{"Scene"};  // int: obstacle behaviour, never written
// Sound and first runs
inline constexpr px::Pref<int> volum{"volum"};  // int: 1 sound on, 0 off
inline constexpr px::Pref<float> Music{"Music"};  // float: music volume 0..1
inline constexpr px::Pref<int> FirstTime{"FirstTime"};  // int: first-run sound defaults written
inline constexpr px::Pref<int> Firstimemenu{"Firstimemenu"};  // int: main menu has started once
inline constexpr px::Pref<int> Sound{"Sound"};  // int: unread
inline constexpr px::Pref<int> FirstRun{"FirstRun"};  // int: asks for a rating on later starts
inline constexpr px::Pref<int> Policy{"Policy", 1};  // int: 1 not yet agreed, 2 agreed
// The player's comfort settings (the settings panel)
inline constexpr px::Pref<int> TextSize{"TextSize", 100};  // int: percent, 100 (missing) to 175
inline constexpr px::Pref<float> EffectsVolume{"EffectsVolume", 1.f};  // float: sound-effects volume 0..1, missing 1
inline constexpr px::Pref<int> FlashEffects{"FlashEffects", 1};  // int: 0 no sparks or confetti bursts, missing 1
inline constexpr px::Pref<int> MinimapNorthUp{"MinimapNorthUp"};  // int: 1 the map keeps north up
// Showroom
inline constexpr px::Pref<int> AdsWatched{"AdsWatched"};  // int: rewarded ads watched there
inline constexpr px::Pref<int> AutumnUnlock{"AutumnUnlock"};  // int: 1 = autumn map unlocked
inline constexpr px::Pref<int> SeasonMap{"SeasonMap"};  // int: season map chosen in the showroom, 0 summer
inline constexpr px::Pref<int> WinterUnlock{"WinterUnlock"};  // int: 1 = winter map unlocked
// Vehicles on sale also keep a lock key each, named after their display object: 1 = owned.
constexpr px::Pref<int> Lock(std::string_view displayObject) { return {displayObject}; }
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
