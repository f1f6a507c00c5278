// The UI in a scene: hit testing, pointer capture, layout against the window, slider, scroll
// view, press areas, texts and the draw list.
#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "px/engine/ui_draw.h"
#include "px/game_object.h"
#include "px/input.h"
#include "px/test/test_world.h"
#include "px/ui.h"
#include "text_layout.h"
#include "ui_system.h"

namespace px {
namespace {

// Two canvases of equal sort order draw in the order they are made, the later one on top; the
// first click test rests on this.
GameObject* MakeCanvas(const char* name, int sortOrder = 0) {
  GameObject* go = GameObject::Create(name);
  go->AddComponent<Canvas>()->sortOrder = sortOrder;
  return go;
}

// Places a control under `parent`, with `anchor` serving as the pivot too. Anchor {1, 1}, position
// {-20, -10} and size {100, 50} in a 1280x720 window span 1160..1260 across and 660..710 up. The
// image gives the control a surface that catches the pointer.
template <class T = Button>
T* MakeControl(const char* name, GameObject* parent, Vector2 anchor, Vector2 position, Vector2 size) {
  GameObject* go = GameObject::Create(name, &parent->transform());
  go->AddComponent<RectTransform>()->Place(anchor, position, size);
  go->AddComponent<Image>();
  return go->AddComponent<T>();
}

// Drives the UI through the same input state a running program feeds, one frame per gesture step.
// TestWorld installs the UI in its constructor, so the system can be fetched before a scene
// exists.
class UiTest : public ::testing::Test {
 protected:
  UiTest() { ui = world.engine().GetSystem<engine::UiSystem>(); }

  // The position and the button state stay set after the frame. Press, MoveTo and Release in a row
  // therefore make a drag over three frames, and Release lets go wherever the last move left the
  // pointer.
  void Press(Vector2 at) {
    Input::SetMousePosition(at);
    Input::SetMouseButton(0, true);
    world.Step();
  }
  void MoveTo(Vector2 at) {
    Input::SetMousePosition(at);
    world.Step();
  }
  void Release() {
    Input::SetMouseButton(0, false);
    world.Step();
  }
  void ClickAt(Vector2 at) {
    Press(at);
    Release();
  }
  // Clicks are counted by object name, not by button, so the buttons a test counts need different
  // names. Tests that rebuild the same names in a loop clear the map first.
  void Count(Button* b) {
    b->onClick.AddListener([this, b] { ++clicks[b->gameObject().Name()]; }, b);
  }

  test::TestWorld world;
  engine::UiSystem* ui = nullptr;
  std::map<std::string, int> clicks;
};

// Both buttons lie under the clicked point, and each case changes one thing before the click.
// Disabling a button or making it non-interactable leaves its image in place, which still catches
// the press, so neither button counts a click. Deactivating the object takes the image away as
// well and lets the press through to the lower button.
TEST_F(UiTest, AClickLandsOnTheTopmostElementOnly) {
  struct Case {
    const char* what;
    std::function<void(Button& low, Button& high, GameObject& highCanvas)> setUp;
    int lowClicks, highClicks;
  } cases[] = {
      {"the later sibling is on top", [](Button&, Button&, GameObject&) {}, 0, 1},
      {"a non-interactable button on top ignores the press and blocks it",
       [](Button&, Button& high, GameObject&) { high.interactable = false; }, 0, 0},
      {"a disabled button on top ignores the press", [](Button&, Button& high, GameObject&) { high.SetEnabled(false); }, 0, 0},
      {"a switched-off button is not there", [](Button&, Button& high, GameObject&) { high.gameObject().SetActive(false); }, 1, 0},
      {"a disabled canvas is not there", [](Button&, Button&, GameObject& c) { c.GetComponent<Canvas>()->SetEnabled(false); }, 1, 0},
      {"a lower sort order draws beneath", [](Button&, Button&, GameObject& c) { c.GetComponent<Canvas>()->sortOrder = -1; }, 1, 0},
      {"a label without raycast does not block",
       [](Button&, Button& high, GameObject&) {
         // The upper button has to go first, or it would take the click itself and the case would
         // say nothing about the label.
         high.gameObject().SetActive(false);
         GameObject* label = GameObject::Create("label", high.transform().Parent());
         // Stretched over the whole canvas, so the label surely lies over the lower button. Its
         // raycast flag keeps the default, which for a text lets the pointer through.
         label->AddComponent<RectTransform>()->Stretch();
         label->AddComponent<Text>()->SetText("Play");
       },
       1, 0},
      {"a panel image above blocks",
       [](Button&, Button& high, GameObject& c) {
         high.gameObject().SetActive(false);
         GameObject* panel = GameObject::Create("panel", &c.transform());
         panel->AddComponent<RectTransform>()->Stretch();
         // Hit testing goes by the raycast flag and not by the colour, so a fully transparent
         // image blocks as well as a visible one.
         panel->AddComponent<Image>()->color = Color::Clear();
       },
       0, 0},
  };
  for (const Case& c : cases) {
    clicks.clear();
    Button *low = nullptr, *high = nullptr;
    GameObject* highCanvas = nullptr;
    // Every case starts a scene of its own, so what one setUp switched off does not carry over
    // into the next case.
    world.Build([&] {
      GameObject* lowCanvas = MakeCanvas("Low");
      highCanvas = MakeCanvas("High");
      low = MakeControl("low", lowCanvas, {0.5f, 0.5f}, {0, 0}, {200, 100});
      high = MakeControl("high", highCanvas, {0.5f, 0.5f}, {20, 0}, {200, 100});
    });
    Count(low);
    Count(high);
    // Runs after the scene has started and with no frame before the click, so the press itself has
    // to see the change.
    c.setUp(*low, *high, *highCanvas);
    // The lower button spans 540..740 across and the upper one 560..760, both 310..410 up, so the
    // window's centre lies in both.
    ClickAt({640, 360});
    EXPECT_EQ(clicks["low"], c.lowClicks) << c.what;
    EXPECT_EQ(clicks["high"], c.highClicks) << c.what;
  }
}

// A click takes both ends of the gesture over the same button: going down on it and up elsewhere
// gives none, and neither does the reverse.
TEST_F(UiTest, AClickNeedsPressAndReleaseOverTheButton) {
  Button* b = nullptr;
  world.Build([&] { b = MakeControl("b", MakeCanvas("C"), {0.5f, 0.5f}, {0, 0}, {200, 100}); });
  Count(b);
  Press({640, 360});
  EXPECT_EQ(b->CurrentState(), Selectable::State::Pressed);
  MoveTo({100, 100});
  Release();
  EXPECT_EQ(clicks["b"], 0);
  Press({100, 100});  // down outside, up inside
  MoveTo({640, 360});
  Release();
  EXPECT_EQ(clicks["b"], 0);
  // Off the centre but still inside 540..740 by 310..410: the whole rectangle takes clicks.
  ClickAt({700, 390});
  EXPECT_EQ(clicks["b"], 1);
  // Before `::` a name is looked up among namespaces and types, so this finds the namespace `ui`
  // although the fixture has a member of that name. The call clicks without pointer input and
  // returns whether the button accepted it, which a non-interactable one does not.
  EXPECT_TRUE(ui::Click(*b));
  EXPECT_EQ(clicks["b"], 2);
  b->interactable = false;
  EXPECT_FALSE(ui::Click(*b));
  EXPECT_EQ(b->CurrentState(), Selectable::State::Disabled);
}

TEST_F(UiTest, ThePointerIsTakenOverInteractableControlsOnly) {
  Button* b = nullptr;
  world.Build([&] {
    GameObject* c = MakeCanvas("C");
    b = MakeControl("b", c, {0.5f, 0.5f}, {0, 0}, {200, 100});
    GameObject* deco = GameObject::Create("deco", &c->transform());
    // Covers 0..300 both ways from the lower-left corner, well clear of the button. An image alone
    // catches the pointer but is no control, so it must not take the pointer away from the 3D
    // view.
    deco->AddComponent<RectTransform>()->Place({0, 0}, {0, 0}, {300, 300});
    deco->AddComponent<Image>();
  });
  MoveTo({640, 360});
  EXPECT_TRUE(Input::PointerTakenByUI());
  EXPECT_EQ(b->CurrentState(), Selectable::State::Highlighted);
  MoveTo({100, 100});  // over a plain image
  EXPECT_FALSE(Input::PointerTakenByUI());
  MoveTo({1000, 600});
  EXPECT_FALSE(Input::PointerTakenByUI());
  // A drag that began on the button keeps the pointer even off it; one that began on the
  // 3D view does not take it when it passes over the button.
  Press({640, 360});
  MoveTo({1000, 600});
  EXPECT_TRUE(Input::PointerTakenByUI());
  Release();
  // Starts over empty space. Where the press began decides who owns the pointer for the whole
  // drag, so passing over the button changes nothing.
  Press({1000, 600});
  MoveTo({640, 360});
  EXPECT_FALSE(Input::PointerTakenByUI());
  Release();
  b->interactable = false;
  // Still well inside the button, so what differs from the first check is the interactable flag
  // alone.
  MoveTo({641, 360});
  EXPECT_FALSE(Input::PointerTakenByUI());
}

TEST_F(UiTest, AnchorsScaleWithTheWindow) {
  RectTransform *corner = nullptr, *bar = nullptr;
  Button* b = nullptr;
  world.Build([&] {
    GameObject* c = MakeCanvas("C");
    b = MakeControl("pause", c, {1, 1}, {-20, -10}, {100, 50});
    corner = b->GetComponent<RectTransform>();
    GameObject* top = GameObject::Create("bar", &c->transform());
    bar = top->AddComponent<RectTransform>();
    // The anchors span the parent's full width at its top edge, so the width in `sizeDelta` is
    // added to the parent's: 1280 - 40 gives a bar from 20 to 1260. The height has no such span
    // and is the plain 80, hanging down from the pivot at the top.
    bar->anchorMin = {0, 1};
    bar->anchorMax = {1, 1};
    bar->pivot = {0.5f, 1};
    bar->sizeDelta = {-40, 80};  // 20 in from each side, 80 high
  });
  Count(b);
  struct Case {
    int w, h;
  } cases[] = {{1280, 720}, {2560, 1440}, {1920, 1080}, {800, 600}, {2400, 1080}};
  for (const Case& c : cases) {
    // No frame runs between the resize and the checks below, so the scale and the rectangles have
    // to be current without one.
    ui->SetScreenSize(c.w, c.h);
    // The default canvas expands, taking the smaller of the two window-to-reference ratios. For
    // 800x600 that is min(0.625, 0.833) = 0.625, and the button's right edge lies at 800 - 12.5 =
    // 787.5; for 2400x1080 it is min(1.875, 1.5) = 1.5, with the edge at 2370.
    const float s = engine::CanvasScale(float(c.w), float(c.h), *b->GetComponentInParent<Canvas>());
    EXPECT_FLOAT_EQ(b->GetComponentInParent<Canvas>()->ScaleFactor(), s);
    const Vector2 centre = ui::ScreenPoint(*corner);
    EXPECT_NEAR(corner->ScreenMax().x, float(c.w) - 20.f * s, 0.01f) << c.w << "x" << c.h;
    EXPECT_NEAR(corner->ScreenMax().y, float(c.h) - 10.f * s, 0.01f);
    EXPECT_NEAR(corner->ScreenMax().x - corner->ScreenMin().x, 100.f * s, 0.01f);
    EXPECT_NEAR(bar->ScreenMin().x, 20.f * s, 0.01f);
    EXPECT_NEAR(bar->ScreenMax().x, float(c.w) - 20.f * s, 0.01f);
    EXPECT_NEAR(bar->ScreenMin().y, float(c.h) - 80.f * s, 0.01f);
    // The same button is clicked at each window size and its count keeps growing, so the check is
    // for one more than before.
    const int before = clicks["pause"];
    ClickAt(centre);
    EXPECT_EQ(clicks["pause"], before + 1) << c.w << "x" << c.h;
  }
}

// The slider spans 440..840 across, so a pointer at x stands for (x - 440) / 400, clamped to 0..1.
// Once pressed it follows the pointer even outside its rectangle, until the release.
TEST_F(UiTest, SliderFollowsPressAndDrag) {
  Slider* s = nullptr;
  RectTransform* fill = nullptr;
  std::vector<float> changes;
  world.Build([&] {
    // A slider 400 wide at the centre; its fill area is the whole slider.
    s = MakeControl<Slider>("music", MakeCanvas("C"), {0.5f, 0.5f}, {0, 0}, {400, 40});
    GameObject* area = GameObject::Create("Fill Area", &s->transform());
    area->AddComponent<RectTransform>()->Stretch();
    GameObject* f = GameObject::Create("Fill", &area->transform());
    fill = f->AddComponent<RectTransform>();
    fill->Stretch();
    // Keeps the fill out of hit testing, so the slider's own image catches the press along its
    // whole length.
    f->AddComponent<Image>()->raycastTarget = false;
    s->fillRect = fill;
    s->SetValueWithoutNotify(0.4f);
  });
  s->onValueChanged.AddListener([&](float v) { changes.push_back(v); }, s);
  world.Step();
  EXPECT_FLOAT_EQ(fill->anchorMax.x, 0.4f);
  Press({440 + 100, 360});  // a quarter along
  EXPECT_NEAR(s->Value(), 0.25f, 1e-4f);
  MoveTo({440 + 300, 370});
  EXPECT_NEAR(s->Value(), 0.75f, 1e-4f);
  MoveTo({1200, 100});  // past the end, off the slider: still dragging it
  EXPECT_FLOAT_EQ(s->Value(), 1.f);
  Release();
  // The button is up, so moving back to the left end must leave the value at 1.
  MoveTo({440, 360});
  EXPECT_FLOAT_EQ(s->Value(), 1.f);
  EXPECT_FLOAT_EQ(fill->anchorMax.x, 1.f);
  // One change for the press and one for each of the two moves: 0.25, 0.75, 1. The release and the
  // move after it report nothing.
  ASSERT_EQ(changes.size(), 3u);
  EXPECT_FLOAT_EQ(changes.back(), 1.f);
  s->interactable = false;
  ClickAt({440 + 100, 360});
  EXPECT_FLOAT_EQ(s->Value(), 1.f);
}

TEST_F(UiTest, ScrollViewDragsClampsClipsAndCancelsTheClick) {
  ScrollRect* view = nullptr;
  RectTransform* content = nullptr;
  std::vector<Button*> buttons;
  world.Build([&] {
    // A 1000-wide view at the centre; content of 10 buttons 280 wide with 20 between: 3000.
    GameObject* c = MakeCanvas("C");
    GameObject* v = GameObject::Create("view", &c->transform());
    v->AddComponent<RectTransform>()->Place({0.5f, 0.5f}, {0, 0}, {1000, 200});
    v->AddComponent<Image>();
    view = v->AddComponent<ScrollRect>();
    GameObject* cont = GameObject::Create("content", &v->transform());
    content = cont->AddComponent<RectTransform>();
    // Fixed to the view's left edge and stretched to its height, with the pivot on the left so
    // that the content grows to the right. Its width stays zero here because the layout group
    // supplies it from the children.
    content->anchorMin = {0, 0};
    content->anchorMax = {0, 1};
    content->pivot = {0, 0.5f};
    content->sizeDelta = {0, 0};
    auto* row = cont->AddComponent<LayoutGroup>();
    row->spacing = 20.f;
    row->padding = 10.f;
    view->content = content;
    for (int i = 1; i <= 10; ++i) {
      std::string name = std::to_string(i);
      GameObject* b = GameObject::Create(name, &cont->transform());
      b->AddComponent<RectTransform>()->sizeDelta = {280, 150};
      b->AddComponent<Image>();
      buttons.push_back(b->AddComponent<Button>());
    }
  });
  for (Button* b : buttons) Count(b);
  world.Step();
  // Ten buttons, nine gaps and the padding at both ends: 2800 + 180 + 20 = 3000, of which the
  // 1000-wide view hides 2000.
  EXPECT_FLOAT_EQ(content->RectSize().x, 10 * 280 + 9 * 20 + 20);
  // Position 0: the first button at the view's left edge (140 in + 10 padding).
  const Vector2 first = ui::ScreenPoint(*buttons[0]->GetComponent<RectTransform>());
  EXPECT_NEAR(first.x, 140.f + 10.f + 140.f, 0.01f);
  // The fourth button (1050..1330) runs past the view's right edge (1140): only its visible
  // part takes clicks.
  ClickAt({1160, 360});
  EXPECT_EQ(clicks["4"], 0);
  ClickAt({1100, 360});
  EXPECT_EQ(clicks["4"], 1);
  ClickAt(first);
  EXPECT_EQ(clicks["1"], 1);

  // Dragging 500 px to the left over the 2000 hidden shows a quarter further on, no click.
  std::vector<float> moved;
  view->onValueChanged.AddListener([&](float v) { moved.push_back(v); }, view);
  Press(first);
  MoveTo(first + Vector2(-250, 0));
  // The five pixels upward must not disturb the result, since the content is exactly as high as
  // the view and has nowhere to go that way. The horizontal 500 of 2000 hidden pixels give 0.25.
  MoveTo(first + Vector2(-500, 5));
  EXPECT_TRUE(Input::PointerTakenByUI());
  Release();
  // Still the one click from before the drag: the press and the release both belong to a drag,
  // which cancels the click on the button where it began.
  EXPECT_EQ(clicks["1"], 1);
  EXPECT_NEAR(view->HorizontalNormalizedPosition(), 0.25f, 1e-4f);
  EXPECT_FALSE(moved.empty());
  // Dragging far past the end stops at it.
  Press({900, 360});
  // 3900 pixels to the left, where 1500 of the hidden 2000 remain, so the position has to stop at
  // 1.
  MoveTo({-3000, 360});
  Release();
  EXPECT_FLOAT_EQ(view->HorizontalNormalizedPosition(), 1.f);

  // A position set from code reads back as set and places the content clamped.
  view->SetHorizontalNormalizedPosition(1.2f);
  world.Step();
  EXPECT_FLOAT_EQ(view->HorizontalNormalizedPosition(), 1.2f);
  const RectTransform* last = buttons[9]->GetComponent<RectTransform>();
  EXPECT_NEAR(last->ScreenMax().x, 640.f + 500.f - 10.f, 0.01f);
}

// A fast click or a touchpad tap gives its press and release between two frames; it must still
// click the control under it, as must a quick second press while the first is still held.
TEST_F(UiTest, PressesBetweenTwoFramesStillClick) {
  struct Case {
    const char* what;
    std::function<void()> feed;  // everything that arrives before the next frame
    int clicks;
  } cases[] = {
      {"mouse press and release", [] { Input::SetMouseButton(0, true), Input::SetMouseButton(0, false); }, 1},
      {"mouse pressed twice", [] {
         // Two full press and release pairs inside one frame are expected to merge into a single
         // click.
         for (int i = 0; i < 2; ++i) Input::SetMouseButton(0, true), Input::SetMouseButton(0, false);
       }, 1},
      {"a tap seen only as it lifts", [] {
         // The touch is first reported in its ended phase, with no earlier frame that showed it
         // going down, so the tap has to be made from this one report.
         Touch t;
         t.fingerId = 4;
         t.position = {640, 360};
         t.phase = Touch::Phase::Ended;
         Input::SetTouches(&t, 1);
       }, 1},
      {"a cancelled touch is no tap", [] {
         Touch t;
         t.fingerId = 4;
         t.position = {640, 360};
         t.phase = Touch::Phase::Canceled;
         Input::SetTouches(&t, 1);
       }, 0},
  };
  for (const Case& c : cases) {
    clicks.clear();
    Button* play = nullptr;
    world.Build([&] { play = MakeControl("play", MakeCanvas("Menu"), {0.5f, 0.5f}, {0, 0}, {200, 100}); });
    Count(play);
    // The pointer rests on the button for a frame before the feed, so the case begins from a
    // settled hover and tests nothing but the events that follow.
    Input::SetMousePosition({640, 360});
    world.Step();
    c.feed();
    world.Step();
    Input::SetTouches(nullptr, 0);
    // Leaves time for a release that is handled a frame after its press, and would also show a
    // second click arriving late.
    world.Step(2);
    EXPECT_EQ(clicks["play"], c.clicks) << c.what;
  }

  // Held, then released and pressed again before the next frame: a second click.
  clicks.clear();
  Button* play = nullptr;
  world.Build([&] { play = MakeControl("play", MakeCanvas("Menu"), {0.5f, 0.5f}, {0, 0}, {200, 100}); });
  Count(play);
  Press({640, 360});
  // The button is down at the frame before and at the frame after, so comparing the two states
  // would miss the release. It has to be taken from the events between them, giving the first
  // click now and the second at the final release.
  Input::SetMouseButton(0, false);
  Input::SetMouseButton(0, true);
  world.Step();
  EXPECT_EQ(clicks["play"], 1);
  world.Step();
  Release();
  EXPECT_EQ(clicks["play"], 2);
}

// Each area keeps the finger that pressed it, so two can be held at once. The gas area spans
// 1110..1260 by 20..170 and the brake 20..170 both ways, with one touch inside each.
TEST_F(UiTest, PointerAreasAreHeldByTheirOwnTouches) {
  PointerArea *gas = nullptr, *brake = nullptr;
  int downs = 0, ups = 0;
  world.Build([&] {
    GameObject* c = MakeCanvas("Controls");
    gas = MakeControl<PointerArea>("gas", c, {1, 0}, {-20, 20}, {150, 150});
    brake = MakeControl<PointerArea>("brake", c, {0, 0}, {20, 20}, {150, 150});
  });
  gas->onPointerDown.AddListener([&] { ++downs; }, gas);
  gas->onPointerUp.AddListener([&] { ++ups; }, gas);
  Touch t[2];
  t[0].fingerId = 3;
  t[0].position = {1280 - 90, 90};
  t[1].fingerId = 7;
  t[1].position = {90, 90};
  Input::SetTouches(t, 2);
  world.Step();
  EXPECT_TRUE(gas->IsHeld());
  EXPECT_TRUE(brake->IsHeld());
  EXPECT_TRUE(Input::PointerTakenByUI());
  t[0].phase = Touch::Phase::Moved;
  t[0].position = {600, 300};  // slides off: still held until it lifts
  // A count of 1 passes on the gas finger alone. A finger missing from the list counts as lifted,
  // which lets go of the brake while the gas stays held.
  Input::SetTouches(t, 1);
  world.Step();
  EXPECT_TRUE(gas->IsHeld());
  EXPECT_FALSE(brake->IsHeld());
  EXPECT_EQ(gas->PointerPosition(), Vector2(600, 300));
  Input::SetTouches(nullptr, 0);
  world.Step();
  EXPECT_FALSE(gas->IsHeld());
  EXPECT_EQ(downs, 1);
  EXPECT_EQ(ups, 1);
}

// The layout is kept between frames: a frame where nothing changed places nothing, and after
// each kind of change the kept layout is the one a walk of the whole tree gives.
TEST_F(UiTest, TheKeptLayoutFollowsEveryChangeAsAFreshOneWould) {
  GameObject *panel = nullptr, *row = nullptr, *other = nullptr;
  RectTransform *knob = nullptr, *wide = nullptr;
  Slider* slider = nullptr;
  ScrollRect* view = nullptr;
  world.Build([&] {
    GameObject* c = MakeCanvas("C");
    panel = GameObject::Create("panel", &c->transform());
    panel->AddComponent<RectTransform>()->Place({0.f, 0.f}, {50, 50}, {400, 300});
    GameObject* k = GameObject::Create("knob", &panel->transform());
    knob = k->AddComponent<RectTransform>();
    knob->Place({0.5f, 0.5f}, {0, 0}, {40, 40});
    GameObject::Create("label", &k->transform())->AddComponent<RectTransform>()->Stretch(2, 2, 2, 2);
    row = GameObject::Create("row", &c->transform());
    row->AddComponent<RectTransform>()->Place({0.5f, 1.f}, {0, -20}, {0, 60});
    row->AddComponent<LayoutGroup>()->spacing = 10.f;
    for (const char* name : {"a", "b", "c"}) {
      auto* r = GameObject::Create(name, &row->transform())->AddComponent<RectTransform>();
      r->sizeDelta = {80, 40};
      if (std::string(name) == "b") wide = r;
    }
    slider = MakeControl<Slider>("volume", c, {1.f, 0.f}, {-300, 100}, {200, 30});
    GameObject* f = GameObject::Create("fill", &slider->transform());
    slider->fillRect = f->AddComponent<RectTransform>();
    slider->fillRect->Stretch();
    GameObject* v = GameObject::Create("view", &c->transform());
    v->AddComponent<RectTransform>()->Place({0.5f, 0.5f}, {0, 0}, {300, 100});
    view = v->AddComponent<ScrollRect>();
    GameObject* cont = GameObject::Create("content", &v->transform());
    view->content = cont->AddComponent<RectTransform>();
    view->content->Place({0.f, 0.5f}, {0, 0}, {900, 100});
    other = MakeCanvas("Other", 1);
    other->SetActive(false);
    MakeControl("cover", other, {0.5f, 0.5f}, {0, 0}, {200, 200});
  });
  world.Step();
  // Puts the corners of the rectangles into one flat list. Two lists are equal when the same
  // number of rectangles come in the same order with exactly the same coordinates, so an added
  // element shows as a difference too.
  auto bounds = [] {
    std::vector<Vector2> out;
    for (RectTransform* r : FindObjectsOfType<RectTransform>(true)) {
      out.push_back(r->ScreenMin());
      out.push_back(r->ScreenMax());
    }
    return out;
  };
  const std::uint64_t settled = ui->LayoutsDone();
  world.Step(3);
  EXPECT_EQ(ui->LayoutsDone(), settled) << "nothing changed, nothing placed";
  const std::uint64_t walks = ui->TreeWalks();
  // Each pass moves the first child to the end: a b c, b c a, c a b, and a b c again. The order
  // changed three times but ends where it was by the next frame.
  for (int i = 0; i < 3; ++i) row->transform().GetChild(0)->SetAsLastSibling();  // a, b, c again
  world.Step();
  EXPECT_EQ(ui->TreeWalks(), walks) << "children moved back into their order need no new walk";

  struct Change {
    const char* what;
    std::function<void()> make;
  };
  // The changes pile up on one scene, each starting from what the earlier ones left, so their
  // order matters. The press after the loop relies on the second canvas being shown and on the
  // window being 1920x1080 by then.
  const Change changes[] = {
      {"a moved knob", [&] { knob->anchoredPosition = {30, -20}; }},
      {"a resized panel", [&] { panel->GetComponent<RectTransform>()->sizeDelta = {500, 200}; }},
      {"a scaled panel", [&] { panel->transform().SetLocalScale({0.5f, 0.5f, 1.f}); }},
      {"a turned knob", [&] { knob->transform().SetLocalEulerAngles({0, 0, 30}); }},
      {"a wider child of a row", [&] { wide->sizeDelta.x = 200.f; }},
      {"a child of a row hidden", [&] { wide->gameObject().SetActive(false); }},
      {"a child of a row moved to its end", [&] { row->transform().GetChild(0)->SetAsLastSibling(); }},
      {"a slider's value", [&] { slider->SetValue(0.7f); }},
      {"a scroll position", [&] { view->SetHorizontalNormalizedPosition(0.5f); }},
      {"a knob moved to another parent", [&] { knob->transform().SetParent(&row->transform(), false); }},
      {"a canvas shown", [&] { other->SetActive(true); }},
      {"a window resized", [&] { ui->SetScreenSize(1920, 1080); }},
      {"a new element", [&] { GameObject::Create("new", &panel->transform())->AddComponent<RectTransform>()->Stretch(5, 5, 5, 5); }},
  };
  for (const Change& c : changes) {
    const auto before = bounds();
    c.make();
    ui->Layout();
    // Taken before the full pass below, which places the rectangles anew; afterwards the kept
    // result could no longer be read.
    const auto kept = bounds();
    EXPECT_NE(kept, before) << c.what << " changed nothing: the case tests nothing";
    // Forces a layout from scratch. If the kept layout missed something the change affects, the
    // two lists differ and the case is named.
    ui->MarkLayoutChanged();
    ui->Layout();
    EXPECT_EQ(kept, bounds()) << c.what;
  }
  // The one on top takes the press, after the canvases came and went.
  EXPECT_EQ(ui->PressTargetAt({960, 540}), other->transform().GetChild(0)->gameObject().GetComponent<Button>());
}

TEST_F(UiTest, TextsAreLaidOutOnlyWhenTheyChange) {
  Text* clock = nullptr;
  world.Build([&] {
    GameObject* go = GameObject::Create("time", &MakeCanvas("C")->transform());
    go->AddComponent<RectTransform>()->Place({0.5f, 1}, {0, -10}, {300, 60});
    clock = go->AddComponent<Text>();
    clock->SetText("01:30");
  });
  // Without the font there are no glyphs to lay out, so the counts below would mean nothing.
  if (!ui->Font().Loaded(FontStyle::Normal)) GTEST_SKIP() << "DejaVu Sans is not installed";
  ui->BuildDrawList();
  const auto done = ui->TextLayoutsDone();
  // Holds the address of the glyph storage. Finding the same address at the end shows that new
  // layouts of equal length reuse the buffer instead of allocating another.
  const auto* buffer = clock->EngineLayout().quads.data();
  for (int i = 0; i < 30; ++i) {
    // Setting the text it already has must not count as a change, so the layout counter stays
    // where it was.
    clock->SetText("01:30");
    ui->BuildDrawList();
  }
  EXPECT_EQ(ui->TextLayoutsDone(), done);
  const std::uint64_t revision = clock->Revision();
  for (int i = 0; i < 30; ++i) {
    // Starts with "01:28" and then alternates, so every pass differs from the one before, the
    // first from "01:30". That makes exactly 30 revisions and 30 layouts.
    clock->SetText(i % 2 ? "01:29" : "01:28");
    ui->BuildDrawList();
  }
  EXPECT_EQ(clock->Revision(), revision + 30);
  EXPECT_EQ(ui->TextLayoutsDone(), done + 30);
  EXPECT_EQ(clock->EngineLayout().quads.data(), buffer);
  ui->SetScreenSize(2560, 1440);  // a new pixel size lays it out again
  ui->BuildDrawList();
  EXPECT_EQ(ui->TextLayoutsDone(), done + 31);
}

TEST_F(UiTest, TheDrawListFollowsSortOrderFillAndTint) {
  Image *bar = nullptr, *top = nullptr;
  Button* off = nullptr;
  Text* label = nullptr;
  auto sprite = Texture::Create(4, 4);
  world.Build([&] {
    // Made first but sorted last, so a draw list that followed the order of creation would fail
    // the checks below.
    GameObject* over = MakeCanvas("Over", 5);
    GameObject* under = MakeCanvas("Under", 0);
    top = MakeControl<Button>("top", over, {0, 0}, {0, 0}, {100, 100})->GetComponent<Image>();
    GameObject* go = GameObject::Create("bar", &under->transform());
    go->AddComponent<RectTransform>()->Place({0, 1}, {0, 0}, {400, 20});
    bar = go->AddComponent<Image>();
    bar->sprite = sprite;
    bar->fillMethod = FillMethod::Horizontal;
    bar->fillAmount = 0.5f;
    off = MakeControl("off", under, {1, 1}, {0, 0}, {100, 100});
    off->interactable = false;
    GameObject* l = GameObject::Create("label", &off->transform());
    l->AddComponent<RectTransform>()->Stretch();
    label = l->AddComponent<Text>();
    label->SetText("Go");
    label->color = Color::Black();
  });
  const engine::UiDrawList& list = ui->BuildDrawList();
  ASSERT_FALSE(list.batches.empty());
  // The bar comes first (canvas "Under"), half its width, at the top-left, y down.
  EXPECT_EQ(list.batches.front().texture, sprite.get());
  // Vertex 0 is the quad's upper-left corner and vertex 2 its lower-right, with y counted down
  // from the top of the window. Half of the 400-wide bar ends at x 200, and its texture is cut at
  // u 0.5 rather than squeezed.
  const engine::UiVertex* v = &list.vertices[list.batches.front().firstVertex];
  EXPECT_FLOAT_EQ(v[0].x, 0.f);
  EXPECT_FLOAT_EQ(v[0].y, 0.f);
  EXPECT_FLOAT_EQ(v[2].x, 200.f);
  EXPECT_FLOAT_EQ(v[2].y, 20.f);
  EXPECT_FLOAT_EQ(v[2].u, 0.5f);
  // The disabled button is tinted with its disabled colour; its label draws on the atlas.
  bool tinted = false, glyphs = false;
  for (const engine::UiBatch& b : list.batches)
    for (std::uint32_t i = b.firstVertex; i < b.firstVertex + b.vertexCount; ++i) {
      // The button has no sprite, hence no texture, and spans 1180..1280. The strict comparison
      // picks its right-hand corners and leaves out the untextured button at the window's left
      // edge.
      if (b.texture == nullptr && list.vertices[i].x > 1180.f && list.vertices[i].color == PackRGBA(0.78f, 0.78f, 0.78f, 0.5f)) tinted = true;
      if (b.texture == ui->Font().Texture().get() && list.vertices[i].color == PackRGBA(0, 0, 0, 1)) glyphs = true;
    }
  EXPECT_TRUE(tinted);
  // Only the glyph check depends on the font, so the rest of the test still runs where it is not
  // installed.
  if (ui->Font().Loaded(FontStyle::Normal)) {
    EXPECT_TRUE(glyphs);
  }
  // The canvas with the higher sort order draws last.
  const engine::UiVertex& lastV = list.vertices.back();
  // The top button sits in the lower-left corner, 0..100 across, and with y pointing down the
  // window's bottom edge is 720.
  EXPECT_FLOAT_EQ(lastV.y, 720.f);
  EXPECT_LE(lastV.x, 100.f);
  // Nothing of a hidden canvas, nothing for an empty fill.
  top->GetComponentInParent<Canvas>()->SetEnabled(false);
  bar->fillAmount = 0.f;
  const std::size_t quads = ui->BuildDrawList().QuadCount();
  // One quad for the disabled button's image plus one per glyph of its label; the hidden canvas
  // and the empty bar add none.
  EXPECT_EQ(quads, 1u + label->EngineLayout().quads.size());
}

TEST_F(UiTest, AShadowedTextDrawsADarkCopyUnderItsGlyphsDownAndRight) {
  Text* hint = nullptr;
  world.Build([&] {
    GameObject* go = GameObject::Create("hint", &MakeCanvas("C")->transform());
    go->AddComponent<RectTransform>()->Place({0.5f, 0}, {0, 12}, {560, 60});
    hint = go->AddComponent<Text>();
    hint->SetText("Ride");
    hint->color = {1.f, 1.f, 1.f, 0.5f};
    hint->shadowColor = {0.f, 0.f, 0.f, 0.6f};
  });
  if (!ui->Font().Loaded(FontStyle::Normal)) GTEST_SKIP() << "DejaVu Sans is not installed";
  for (const int scale : {1, 2}) {
    ui->SetScreenSize(1280 * scale, 720 * scale);
    const engine::UiDrawList& list = ui->BuildDrawList();
    // Read after the draw list is built, because building it is what lays out the text for the
    // current window size.
    const std::size_t glyphs = hint->EngineLayout().quads.size();
    ASSERT_GT(glyphs, 0u);
    ASSERT_EQ(list.vertices.size(), glyphs * 8) << "the copy and the glyphs";
    for (std::size_t i = 0; i < glyphs * 4; ++i) {
      const engine::UiVertex& shade = list.vertices[i];
      // The shadow of the whole text comes first and the glyphs follow in the same order, four
      // vertices each. A glyph's vertex therefore lies `glyphs * 4` places after its shadow's, and
      // no shadow can cover a neighbouring letter.
      const engine::UiVertex& glyph = list.vertices[i + glyphs * 4];
      // The two alphas multiply: 0.6 for the shadow times 0.5 for the text gives 0.3.
      EXPECT_EQ(shade.color, PackRGBA(0.f, 0.f, 0.f, 0.3f)) << "the text's own fading fades its shadow too";
      EXPECT_EQ(glyph.color, PackRGBA(1.f, 1.f, 1.f, 0.5f));
      // The offset is in canvas units and grows with the window: 2 pixels at 1280x720 and 4 at
      // 2560x1440.
      EXPECT_FLOAT_EQ(shade.x - glyph.x, 2.f * float(scale)) << "scale " << scale;
      EXPECT_FLOAT_EQ(shade.y - glyph.y, 2.f * float(scale)) << "down the screen";
      EXPECT_EQ(shade.u, glyph.u);
    }
  }
  hint->shadowColor = Color::Clear();
  // A clear shadow is left out rather than drawn invisibly, which halves the vertices from eight
  // per glyph to four.
  EXPECT_EQ(ui->BuildDrawList().vertices.size(), hint->EngineLayout().quads.size() * 4);
}

}  // namespace
}  // namespace px
