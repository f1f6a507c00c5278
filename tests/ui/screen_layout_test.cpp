// The layout check the screen tests share, on small screens with one fault each (or none).
#include "px/test/screen_layout.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "px/game_object.h"
#include "px/test/test_world.h"
#include "px/ui.h"

namespace px {
namespace {

// The function hides the component type of the same name for plain lookup in this namespace, so
// the type has to be written px::Canvas here.
GameObject* Canvas(int sortOrder = 0) {
  GameObject* go = GameObject::Create("Canvas");
  go->AddComponent<px::Canvas>()->sortOrder = sortOrder;
  return go;
}

GameObject* Box(const char* name, GameObject* parent, Vector2 anchor, Vector2 position, Vector2 size) {
  GameObject* go = GameObject::Create(name, &parent->transform());
  go->AddComponent<RectTransform>()->Place(anchor, position, size);
  go->AddComponent<Image>();
  return go;
}

// Anchored at the parent's centre, so position is the offset between the two middles. With the
// default size, x = 600 gives a control from 500 to 700 right of the middle.
GameObject* Control(const char* name, GameObject* parent, Vector2 position, Vector2 size = {200.f, 80.f}) {
  GameObject* go = Box(name, parent, {0.5f, 0.5f}, position, size);
  go->AddComponent<Button>();
  return go;
}

// Each case builds one small scene, steps it so the layout is placed, and reads the list of
// faults. The cases with a null fault matter as much as the others: they hold down false alarms
// when a rule is added or widened.
TEST(ScreenLayout, FindsEachFaultAndNothingElse) {
  struct Case {
    const char* what;
    std::function<void()> build;
    const char* fault;  // the one fault expected, in part; null for none
  };
  const Case cases[] = {
      {"two controls side by side",
       [] {
         GameObject* c = Canvas();
         Control("A", c, {-150.f, 0.f});
         Control("B", c, {150.f, 0.f});
       },
       nullptr},
      {"two controls overlapping",
       [] {
         GameObject* c = Canvas();
         // A spans -150 to 50 and B -50 to 150, so they share 100 across and, with B raised by 20,
         // 60 of their 80 in height.
         Control("A", c, {-50.f, 0.f});
         Control("B", c, {50.f, 20.f});
       },
       "A and B overlap"},
      {"a control past the window's edge", [] { Control("A", Canvas(), {600.f, 0.f}); }, "A leaves the window"},
      {"a control inside another",
       [] {
         // B lies wholly within A, but as its child: a control nested in another does not count as
         // an overlap.
         GameObject* outer = Control("A", Canvas(), {0.f, 0.f}, {400.f, 200.f});
         Control("B", outer, {0.f, 0.f});
       },
       nullptr},
      {"a dialog's cover over the screen",
       [] {
         Control("A", Canvas(), {0.f, 0.f});
         // The stretched image on the higher canvas hides A together with everything around it,
         // which reads as a dialog and not as a fault.
         GameObject* dialog = Canvas(10);
         dialog->AddComponent<RectTransform>()->Stretch();
         dialog->AddComponent<Image>();
         Control("Yes", dialog, {0.f, -200.f});
       },
       nullptr},
      {"a panel over part of a control",
       [] {
         GameObject* c = Canvas();
         Control("A", c, {0.f, 0.f});
         // The panel spans 40 to 140 and A -100 to 100, so the right 60 of A is covered and the
         // rest stays visible.
         Box("Panel", c, {0.5f, 0.5f}, {90.f, 0.f}, {100.f, 100.f});
       },
       "A is partly under"},
      {"a panel over a whole control, not over the panel it sits on",
       [] {
         GameObject* c = Canvas();
         GameObject* picture = Box("Picture", c, {0.5f, 0.5f}, {0.f, 0.f}, {800.f, 400.f});
         // Next spans 250 to 350 and Side 250 to 550, so Next is wholly covered while Picture,
         // -400 to 400, still shows. That remaining part is what sets this case apart from the
         // dialog and the reward card.
         Control("Next", picture, {300.f, 0.f}, {100.f, 100.f});
         Box("Side", c, {0.5f, 0.5f}, {400.f, 0.f}, {300.f, 300.f});
       },
       "Next is hidden under Side"},
      {"a panel over the whole panel a control sits on",
       [] {
         GameObject* c = Canvas();
         GameObject* card = Box("Card", c, {0.5f, 0.5f}, {0.f, 0.f}, {600.f, 400.f});
         Control("Claim", card, {0.f, -100.f});
         // Reward has the size and place of Card, so Claim disappears along with the panel it sits
         // on. Collect lies exactly over Claim, yet no overlap is expected.
         GameObject* reward = Box("Reward", card, {0.5f, 0.5f}, {0.f, 0.f}, {600.f, 400.f});
         Control("Collect", reward, {0.f, -100.f});
       },
       nullptr},
      {"a control scrolled out of its view",
       [] {
         GameObject* view = Box("View", Canvas(), {0.5f, 0.5f}, {0.f, 0.f}, {400.f, 200.f});
         view->AddComponent<RectMask>();
         Control("Below", view, {0.f, -300.f});
         // The view reaches 100 above its middle and Half spans 80 to 160, so a strip of 20 shows.
         // Being cut by the mask is no fault.
         Control("Half", view, {0.f, 120.f});
         Control("Above", view, {0.f, 140.f});  // overlaps Half only outside the view
       },
       nullptr},
      {"a control that shows nothing",
       [] {
         GameObject* go = Control("Ghost", Canvas(), {0.f, 0.f});
         go->GetComponent<Image>()->color = Color::Clear();
       },
       "Ghost takes presses but shows nothing"},
      {"letters off the window",
       [] {
         GameObject* go = GameObject::Create("Title", &Canvas()->transform());
         // The box's top edge is 30 above the window and it is 80 high, so its middle is only 10
         // below the window's edge. Letters of size 60 centred there stick out at the top.
         go->AddComponent<RectTransform>()->Place({0.5f, 1.f}, {0.f, 30.f}, {600.f, 80.f});
         auto* text = go->AddComponent<Text>();
         text->SetText("Hello");
         text->fontSize = 60;
         text->alignment = TextAnchor::MiddleCenter;
       },
       "the text \"Hello\" of Title leaves the window"},
  };
  for (const Case& c : cases) {
    // A new world for each case keeps one case's objects out of the next one's faults.
    test::TestWorld world;
    world.Build(c.build);
    world.Step();
    const std::vector<std::string> faults = test::LayoutFaultsAtEveryScroll();
    if (!c.fault) {
      EXPECT_TRUE(faults.empty()) << c.what << ": " << (faults.empty() ? "" : faults[0]);
      continue;
    }
    // Exactly one fault, so a case also fails when its scene sets off a second rule. ASSERT stops
    // the test here because the next line reads faults[0].
    ASSERT_EQ(faults.size(), 1u) << c.what << (faults.empty() ? "" : ": " + faults[0]);
    EXPECT_NE(faults[0].find(c.fault), std::string::npos) << c.what << ": " << faults[0];
  }
}

}  // namespace
}  // namespace px
