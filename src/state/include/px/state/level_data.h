// The stored level progress: stars and unlock flags per level of one level list.
// Kept in the progress file as one record of the binary object format (see px/state/nrbf.h).
#pragma once

#include <utility>
#include <vector>

namespace nrbf {
struct LevelDataFields;
}

class LevelData {
 public:
  LevelData() = default;
  LevelData(std::vector<int> stars, int score, std::vector<bool> levels, bool firstTime)
      : Stars(std::move(stars)), highScore(score), Levels(std::move(levels)), IsGameStartedFirstTime(firstTime) {}

  const std::vector<int>& getStars() const { return Stars; }
  void setStars(std::vector<int> value) { Stars = std::move(value); }
  int getHighScore() const { return highScore; }
  void setHighScore(int value) { highScore = value; }
  const std::vector<bool>& getLevels() const { return Levels; }
  void setLevels(std::vector<bool> value) { Levels = std::move(value); }
  bool getIsGameStartedFirstTime() const { return IsGameStartedFirstTime; }
  void setIsGameStartedFirstTime(bool value) { IsGameStartedFirstTime = value; }

  friend bool operator==(const LevelData&, const LevelData&) = default;

 private:
  friend struct nrbf::LevelDataFields;  // the progress reader fills a kept record in place

  // Stored in this order; the names are the member names written into the file.
  std::vector<int> Stars;       // by level number - 1; 0 = none, the game awards 3
  int highScore = 0;            // nothing sets it
  std::vector<bool> Levels;     // true = level index + 1 is unlocked
  bool IsGameStartedFirstTime = false;  // true = rebuild the progress at the next load
};
