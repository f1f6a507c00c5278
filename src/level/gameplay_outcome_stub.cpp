// Placeholder bodies for the level clock and the end of a level, so that the controller links
// until they are written in gameplay_outcome.cpp (which replaces this file).
#include "px/level/gameplay.h"

void GamePlay::UpdateClock() {}
std::string GamePlay::convertToHHMMSS(float) { return {}; }
std::string GamePlay::doubleDigitFormat(unsigned) { return {}; }
void GamePlay::LevelUpFunc() {}
px::Routine GamePlay::ILevelUp() { co_return; }
px::Routine GamePlay::LevelScoreSeting() { co_return; }
void GamePlay::LevelFail(bool) {}
px::Routine GamePlay::ILevelFail(bool) { co_return; }
void GamePlay::NextLevel() {}
void GamePlay::Restart() {}
void GamePlay::LoadScene(std::string) {}
void GamePlay::Pause() {}
void GamePlay::Resume() {}
void GamePlay::AfterRateCanvas() {}
void GamePlay::RateNow() {}
void GamePlay::RateLatter() {}
void GamePlay::Rate() {}
void GamePlay::WatchVideoCoins() {}
void GamePlay::DoubleReward() {}
void GamePlay::reinstentiate() {}
void GamePlay::delayinReinstentiateBtn() {}
void GamePlay::NativeDestroy() {}
