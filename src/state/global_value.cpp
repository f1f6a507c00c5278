/*
 * Typed access to saved integers, where the overload without an argument reads a preference and
 * the one taking an int writes it; nothing is cached here, so a read goes to the preferences each
 * time.
 */
#include "px/state/global_value.h"

#include "px/prefs.h"

int GlobalValue::SavedCash() { return px::PlayerPrefs::GetInt(TotalCash); }
// Stores the value as given, negative numbers included; any limit is the caller's to apply.
void GlobalValue::SavedCash(int value) { px::PlayerPrefs::SetInt(TotalCash, value); }
int GlobalValue::SavedDiamond() { return px::PlayerPrefs::GetInt(TotalDiamond); }
void GlobalValue::SavedDiamond(int value) { px::PlayerPrefs::SetInt(TotalDiamond, value); }
int GlobalValue::TotalScore() { return px::PlayerPrefs::GetInt(TotalScoreString); }
void GlobalValue::TotalScore(int value) { px::PlayerPrefs::SetInt(TotalScoreString, value); }
int GlobalValue::LevelIndex() { return px::PlayerPrefs::GetInt(LevelId); }
void GlobalValue::LevelIndex(int value) { px::PlayerPrefs::SetInt(LevelId, value); }
// The key is PlayerId, although the accessor speaks of a vehicle.
int GlobalValue::VehicleIndex() { return px::PlayerPrefs::GetInt(PlayerId); }
void GlobalValue::VehicleIndex(int value) { px::PlayerPrefs::SetInt(PlayerId, value); }
int GlobalValue::TutorialIndex() { return px::PlayerPrefs::GetInt(TutorialId); }
void GlobalValue::TutorialIndex(int value) { px::PlayerPrefs::SetInt(TutorialId, value); }
