// A save that fails in play: the player sees the notice once for each cause, over the screen,
// the game goes on, and the next save point tries again.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "px/ads.h"
#include "px/content/scenes.h"
#include "px/files.h"
#include "px/game_object.h"
#include "px/kits/local_ads.h"
#include "px/prefs.h"
#include "px/save_status.h"
#include "px/scene.h"
#include "px/test/test_world.h"
#include "px/ui.h"

namespace px::test {
namespace {

bool NoticeShown() {
  GameObject* panel = GameObject::Find("SaveNoticePanel");
  return panel && panel->ActiveInHierarchy();
}
std::string NoticeText() {
  GameObject* text = GameObject::Find("SaveNoticeText");
  return text ? text->GetComponent<Text>()->GetText() : "<none>";
}

TEST(SaveNotice, AFailedSaveIsToldOnceAndTriedAgain) {
  for (const bool background : {false, true}) {  // made before the save point returns, or by the saver
    SCOPED_TRACE(background ? "in the background" : "at once");
    TempDir dir;
    TestWorld world(dir.Path(), 1, background);
    // Steps on past a save point, once the saver has made (or failed) what it was handed.
    const auto stepPastASavePoint = [&](float seconds) {
      world.StepSeconds(seconds);
      world.engine().FlushSaves();
      world.Step();
    };
    world.AddScene("Other", [] {});
    world.Build([] { content::CreateSaveNotice(); });
    world.Step();
    EXPECT_FALSE(NoticeShown());

    // The preference file cannot be replaced: a directory has taken its name.
    std::filesystem::create_directory(dir.File("prefs.json"));
    PlayerPrefs::SetInt("TotalScore", 6130);
    stepPastASavePoint(1.5f);
    EXPECT_TRUE(NoticeShown());
    EXPECT_EQ(NoticeText(), "Progress could not be saved: Is a directory");
    EXPECT_EQ(world.log().Count("preferences not saved"), 1) << "one line, not one per retry";

    // It stays over a scene change, goes after a few seconds and does not come back for the
    // same cause, though every save point tries again.
    SceneManager::LoadScene("Other");
    world.StepSeconds(6.f);
    EXPECT_FALSE(NoticeShown());
    PlayerPrefs::SetInt("TotalScore", 6200);
    stepPastASavePoint(2.f);
    EXPECT_FALSE(NoticeShown());
    EXPECT_EQ(world.log().Count("preferences not saved"), 1);
    world.ExpectSceneErrors(0);

    // Room again: the next save point writes the value.
    std::filesystem::remove(dir.File("prefs.json"));
    stepPastASavePoint(1.5f);
    EXPECT_NE(files::Read(dir.File("prefs.json")).value_or("").find("6200"), std::string::npos);

    // Another cause is told in its turn.
    SaveStatus::Failed("No space left on device");
    world.Step();
    EXPECT_EQ(NoticeText(), "Progress could not be saved: No space left on device");
  }
}

// A preference file that could not be read at start: the main menu (its consent dialog's dim cover
// up, the ad banner shown) tells the player in plain words what happened and where the copy is,
// once, on a canvas above all of them.
TEST(SaveNotice, AFileKeptAsideIsToldOnScreenAboveEverything) {
  TempDir dir;
  std::ofstream(dir.File("prefs.json")) << R"({"int":{"TotalScore":)";
  auto ads = std::make_shared<kits::LocalAds>(kits::AdAvailability::Always);
  ScopedAds scoped(ads);
  TestWorld world(dir.Path());
  world.AddScene("MainMenu", [] {
    content::BuildMainMenuScene();
    content::CreateSaveNotice();
  });
  world.StepSeconds(1.f);  // the banner is asked for a moment after the menu starts
  ASSERT_TRUE(ads->Banner());
  ASSERT_TRUE(GameObject::Find("Consent Canvas")->ActiveInHierarchy());
  EXPECT_TRUE(NoticeShown());
  EXPECT_EQ(NoticeText(), "Your settings and coins could not be read, so the game starts with fresh ones. A copy was "
                          "kept as prefs.json.corrupt.");
  const Canvas* notice = GameObject::Find("SaveNotice")->GetComponent<Canvas>();
  for (const Canvas* canvas : FindObjectsOfType<Canvas>(true))
    if (canvas != notice) {
      EXPECT_LT(canvas->sortOrder, notice->sortOrder) << canvas->gameObject().Name();
    }
  world.StepSeconds(11.f);
  EXPECT_FALSE(NoticeShown()) << "told once";
}

TEST(SaveNotice, EachCauseIsReportedOnceARun) {
  {
    TestWorld world;
    SaveStatus::Failed("Read-only file system");
    SaveStatus::Failed("Read-only file system");
    SaveStatus::Failed("No space left on device");
    EXPECT_EQ(SaveStatus::TakeNew(), (std::vector<std::string>{"Read-only file system", "No space left on device"}));
    SaveStatus::Failed("Read-only file system");
    EXPECT_TRUE(SaveStatus::TakeNew().empty());
  }
  TestWorld nextRun;
  SaveStatus::Failed("Read-only file system");
  EXPECT_EQ(SaveStatus::TakeNew().size(), 1u) << "a new run tells it again";
}

}  // namespace
}  // namespace px::test
