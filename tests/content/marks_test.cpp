// What a mark of the game means never rests on its colour alone: each pair of states below
// looks different with the colours left out (a flag, a tick, a ribbon).
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "px/content/scenes.h"
#include "px/game_object.h"
#include "px/kits/daily_reward.h"
#include "px/prefs.h"
#include "px/test/looks.h"
#include "px/test/test_world.h"
#include "px/ui.h"

namespace px::test {
namespace {

// Searches the whole object list and keeps the first match, so with duplicate names the earliest
// one wins. A missing name throws, which ends the test with that name in the message, and callers
// can use the reference without a null check.
GameObject& Named(const std::string& name) {
  GameObject* found = nullptr;
  detail::ForEachObject([&](GameObject& go) {
    if (!found && go.Name() == name) found = &go;
  });
  if (!found) throw std::runtime_error("no " + name);
  return *found;
}

// Invokes the handler directly instead of going through a click, so the named object must carry a
// Button.
void Press(const char* button) { Named(button).GetComponent<Button>()->onClick.Invoke(); }

using Looks = std::pair<std::string, std::string>;

// Must run before the main scene is added, as these two preferences pick the level it starts.
void Level(const char* mode, int n) {
  PlayerPrefs::SetString("Modeselection", mode);
  PlayerPrefs::SetInt("CurrentLevel", n);
}

TEST(Marks, StatesDifferByMoreThanTheirColour) {
  // The clock and the last case both hold this variable by reference, so raising it moves the
  // running scene on to the next day.
  int today = 20000;
  ScopedDayClock clock{[&today] { return today; }};
  struct Case {
    const char* what;
    void (*build)();
    std::function<void()> before;          // the store before the scene is built
    // An empty string in the pair means that a state was not found.
    std::function<Looks(TestWorld&)> looks;  // the two states, once the scene runs
  };
  const Case cases[] = {
      {"the finish gate and a gate on the way", content::BuildMainScene, [] { Level("Free", 4); },
       [](TestWorld&) {
         // The last child tagged as a checkpoint counts as the finish gate. If that is Gate1
         // itself, the second look is left empty, so the case fails instead of comparing a gate
         // with itself.
         const GameObject* last = nullptr;
         for (const Transform* t : Named("CheckpointCourse").transform().Children())
           if (t->gameObject().CompareTag("checkpoint")) last = &t->gameObject();
         return Looks{ShapeOf(Named("Gate1")), last && last->Name() != "Gate1" ? ShapeOf(*last) : std::string()};
       }},
      {"the steering style chosen in the settings and one not chosen", content::BuildMainMenuScene,
       [] { PlayerPrefs::SetInt("Policy", 2); },
       [](TestWorld& world) {
         Named("Settings Canvas").SetActive(true);
         Press("Buttons");
         world.Step();
         // The same button is read before and after the other style is chosen, so the two shapes
         // can differ only by its state.
         const std::string chosen = ShapeOf(Named("Buttons"));
         Press("SteeringWheel");
         world.Step();
         return Looks{chosen, ShapeOf(Named("Buttons"))};
       }},
      {"the steering style chosen in a level and one not chosen", content::BuildMainScene, [] { Level("Free", 4); },
       [](TestWorld& world) {
         Named("PauseScreen").SetActive(true);
         Press("ButtonsChoice");
         world.Step();
         const std::string chosen = ShapeOf(Named("ButtonsChoice"));
         Press("WheelChoice");
         world.Step();
         return Looks{chosen, ShapeOf(Named("ButtonsChoice"))};
       }},
      {"the season map chosen and one not chosen", content::BuildInAppPurchaseScene, {},
       [](TestWorld& world) {
         PlayerPrefs::SetInt("SeasonMap", 0);
         world.Step();
         const std::string chosen = ShapeOf(Named("Summer"));
         PlayerPrefs::SetInt("SeasonMap", 1);
         world.Step();
         return Looks{chosen, ShapeOf(Named("Summer"))};
       }},
      {"today's reward and a day to come", content::BuildMainMenuScene, [] { PlayerPrefs::SetInt("Policy", 2); },
       [&today](TestWorld& world) {
         Press("Claim");  // day 1 taken: day 2 is to come
         world.Step();
         const std::string toCome = ShapeOf(Named("Day2"));
         // Day 20000 becomes 20001, which turns Day2 from a day to come into today's reward once
         // the calendar is refreshed.
         ++today;
         FindObjectOfType<DailyRewardCalendar>(true)->Refresh();
         world.Step();
         return Looks{toCome, ShapeOf(Named("Day2"))};
       }},
  };
  for (const Case& c : cases) {
    // A fresh directory for each case keeps the preferences of one from reaching the next.
    TempDir dir;
    TestWorld world(dir.Path());
    if (c.before) c.before();
    world.AddScene("Screen", c.build);
    world.Step(2);
    const auto [first, second] = c.looks(world);
    // Checked apart from the comparison below, since one empty look would differ from a real one
    // and pass there.
    EXPECT_FALSE(first.empty() || second.empty()) << c.what;
    EXPECT_NE(first, second) << c.what << " look alike but for their colours:\n" << first;
  }
}

}  // namespace
}  // namespace px::test
