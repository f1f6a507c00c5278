// Ads along the road of a level, with the mediation as a player meets it (--ads normal): a locked
// level is unlocked with the level selection's rewarded ad, and finishing it, past the first
// levels, shows one interstitial that the automated player closes before going on.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "play_helpers.h"

namespace px::test::e2e {
namespace {

int Count(const std::string& text, const std::string& what) {
  int n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

TEST(AdsOnTheRoad, RewardedAdUnlocksTheLevelAndItsEndShowsOneInterstitialThePlayerCloses) {
  TempDir dir;
  std::ofstream(dir.File("prefs.json")) << R"({"int":{"TotalScore":100},"string":{"Modeselection":"Free"}})";
  // Levels 1 to 3 open; level 4, the lowest locked one, offers the rewarded ad.
  const std::string progress =
      R"({"Stars":[3,3,0,0,0,0,0,0,0,0,0,0,0,0],"highScore":0,)"
      R"("Levels":[true,true,true,false,false,false,false,false,false,false,false,false,false,false],"IsGameStartedFirstTime":false})";
  const Outcome written = Shell("echo '" + progress + "' | '" + PADDOCK_SAVE + "' write '" + dir.File("dayMode.dat") + "'");
  ASSERT_EQ(written.status, 0) << written.output;

  const Outcome run = Shell(AutoplayLevel(4, dir) + " --ads normal --verbose");
  ASSERT_EQ(run.status, 0) << run.Tail();
  EXPECT_NE(run.output.find("autoplay: level 4: completed"), std::string::npos) << run.Tail();

  // The unlock: a rewarded ad at the level selection, then level 4 open (and played).
  EXPECT_GE(Count(run.output, "autoplay: watching an ad to unlock level 4"), 2) << "one press arms, the next unlocks";
  EXPECT_GE(Count(run.output, "ad: rewarded video shown at level selection"), 1) << run.Tail();
  const Outcome shown = Shell(std::string("'") + PADDOCK_SAVE + "' show '" + dir.File("dayMode.dat") + "'");
  const auto saved = nlohmann::json::parse(shown.output);
  EXPECT_TRUE(saved["Levels"][3].get<bool>());
  EXPECT_EQ(saved["Stars"][3].get<int>(), 3) << "level 4 completed";

  // The level's end: one interstitial, closed by the player.
  EXPECT_EQ(Count(run.output, "ad: interstitial shown at level end"), 1) << run.Tail();
  EXPECT_EQ(Count(run.output, "ad: interstitial closed after"), 1) << run.Tail();
}

}  // namespace
}  // namespace px::test::e2e
