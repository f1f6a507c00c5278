/*
 * Reads and writes six integer preferences straight through to their keys, keeping no copy, so a
 * getter sees whatever was last stored under its key, by these setters or by other code.
 */
#include "px/state/global_value.h"

#include "px/prefs.h"

int GlobalValue::SavedCash() { return px::PlayerPrefs::Get(keys::TotalCash); }
void GlobalValue::SavedCash(int value) { px::PlayerPrefs::Set(keys::TotalCash, value); }
int GlobalValue::SavedDiamond() { return px::PlayerPrefs::Get(keys::TotalDiamond); }
void GlobalValue::SavedDiamond(int value) { px::PlayerPrefs::Set(keys::TotalDiamond, value); }
int GlobalValue::TotalScore() { return px::PlayerPrefs::Get(keys::TotalScore); }
// Replaces the whole balance that Coins works on: with 500 stored, passing 200 leaves 200, not
// 700.
void GlobalValue::TotalScore(int value) { px::PlayerPrefs::Set(keys::TotalScore, value); }
// Levels count from 1, so the 0 of a missing key names no level.
int GlobalValue::LevelIndex() { return px::PlayerPrefs::Get(keys::CurrentLevel); }
void GlobalValue::LevelIndex(int value) { px::PlayerPrefs::Set(keys::CurrentLevel, value); }
// A missing key reads 0, the same as a chosen horse.
int GlobalValue::VehicleIndex() { return px::PlayerPrefs::Get(keys::PlayerIndex); }
void GlobalValue::VehicleIndex(int value) { px::PlayerPrefs::Set(keys::PlayerIndex, value); }
int GlobalValue::TutorialIndex() { return px::PlayerPrefs::Get(keys::TutorialActive); }
void GlobalValue::TutorialIndex(int value) { px::PlayerPrefs::Set(keys::TutorialActive, value); }
