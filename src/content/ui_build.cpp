/*
 * Helpers that build menu widgets as objects with a rectangle, an image or text, and input
 * components. Panel and Label are the base pieces: buttons, bars and badges are made from them and
 * then adjusted, while the slider is put together by hand. Most return the component a caller will
 * want to change later, already parented and placed. Decorative parts turn off raycastTarget so
 * that pointer hits reach the control beneath.
 */
#include "px/content/ui_build.h"

#include "px/content/pictures.h"
#include "px/game_object.h"

namespace px::content::ui {

GameObject* CanvasRoot(const char* name, int sortOrder) {
  auto* go = GameObject::Create(name);
  go->AddComponent<Canvas>()->sortOrder = sortOrder;
  return go;
}

// Reuses a RectTransform the object already has and adds one otherwise, so an object can be placed
// again later.
RectTransform* Place(GameObject* go, const Vector2& anchor, const Vector2& pos, const Vector2& size) {
  auto* r = go->GetComponent<RectTransform>();
  if (!r) r = go->AddComponent<RectTransform>();
  r->Place(anchor, pos, size);
  return r;
}

// Fills the parent less `inset` on all four sides, so the object follows the parent's size instead
// of keeping its own.
RectTransform* Stretch(GameObject* go, float inset) {
  auto* r = go->GetComponent<RectTransform>();
  if (!r) r = go->AddComponent<RectTransform>();
  r->Stretch(inset, inset, inset, inset);
  return r;
}

Image* Panel(Transform* parent, const char* name, const Vector2& anchor, const Vector2& pos, const Vector2& size,
             const Color& color) {
  auto* go = GameObject::Create(name, parent);
  Place(go, anchor, pos, size);
  auto* img = go->AddComponent<Image>();
  img->color = color;
  return img;
}

Image* FullScreen(Transform* parent, const char* name, const Color& color) {
  auto* go = GameObject::Create(name, parent);
  Stretch(go);
  auto* img = go->AddComponent<Image>();
  img->color = color;
  return img;
}

Text* Label(Transform* parent, const char* name, std::string_view text, const Vector2& anchor, const Vector2& pos,
            const Vector2& size, int fontSize, const Color& color, TextAnchor align, bool bold) {
  auto* go = GameObject::Create(name, parent);
  Place(go, anchor, pos, size);
  auto* t = go->AddComponent<Text>();
  t->SetText(text);
  t->fontSize = fontSize;
  t->color = color;
  t->alignment = align;
  t->fontStyle = bold ? FontStyle::Bold : FontStyle::Normal;
  // Text often lies over a button and would otherwise take its clicks.
  t->raycastTarget = false;
  return t;
}

Button* MakeButton(Transform* parent, const char* name, std::string_view caption, const Vector2& anchor,
                   const Vector2& pos, const Vector2& size, const Color& face, const Color& ink, int fontSize) {
  Image* img = Panel(parent, name, anchor, pos, size, face);
  // The button sits on the same object as its face image, which is why RoundButton can fetch that
  // image from it.
  auto* b = img->gameObject().AddComponent<Button>();
  b->targetGraphic = img;
  // An empty caption creates no text object, leaving a plain face for callers to fill.
  if (!caption.empty()) {
    Text* t = Label(&img->transform(), "Caption", caption, kCenter, {0.f, 0.f}, size, fontSize, ink, TextAnchor::MiddleCenter, true);
    // Replaces the fixed placement Label just gave, so the caption keeps covering the button when
    // it is resized.
    Stretch(&t->gameObject());
  }
  return b;
}

// Returns the inner fill, not the dark frame: callers change its fillAmount to show progress. To
// move or hide the whole bar, use the fill's parent.
Image* Bar(Transform* parent, const char* name, const Vector2& anchor, const Vector2& pos, const Vector2& size,
           const Color& fill, float value) {
  Image* frame = Panel(parent, name, anchor, pos, size, {0.f, 0.f, 0.f, 0.35f});
  frame->raycastTarget = false;
  auto* go = GameObject::Create("Fill", &frame->transform());
  // The inset of 4 leaves the frame showing as a border around the fill.
  Stretch(go, 4.f);
  auto* img = go->AddComponent<Image>();
  img->color = fill;
  img->fillMethod = FillMethod::Horizontal;
  img->fillAmount = value;
  img->raycastTarget = false;
  return img;
}

Slider* MakeSlider(Transform* parent, const char* name, const Vector2& size, const Color& fill) {
  GameObject* go = GameObject::Create(name, parent);
  Place(go, kCenter, {0.f, 0.f}, size);
  Image* track = go->AddComponent<Image>();
  // A radius of half the height gives fully round ends.
  px::ui::MakeRounded(*track, size.y * 0.5f);
  track->color = {0.f, 0.f, 0.f, 0.25f};
  auto* slider = go->AddComponent<Slider>();
  GameObject* fillObject = GameObject::Create("Fill", &go->transform());
  auto* fillRect = fillObject->AddComponent<RectTransform>();
  fillRect->Stretch();
  Image* fillImage = fillObject->AddComponent<Image>();
  px::ui::MakeRounded(*fillImage, size.y * 0.5f);
  fillImage->color = fill;
  fillImage->raycastTarget = false;
  GameObject* handle = GameObject::Create("Handle", &go->transform());
  auto* handleRect = handle->AddComponent<RectTransform>();
  // Both anchors sit on the left edge at mid-height, so the knob has a fixed 56 by 56 size however
  // large the track is.
  handleRect->anchorMin = {0.f, 0.5f};
  handleRect->anchorMax = {0.f, 0.5f};
  handleRect->sizeDelta = {56.f, 56.f};
  Image* knob = handle->AddComponent<Image>();
  px::ui::MakeRounded(*knob, 28.f);
  knob->color = palette::Wood;
  // Fill and knob ignore the pointer, leaving the track, on the slider's own object, to receive
  // it.
  knob->raycastTarget = false;
  slider->fillRect = fillRect;
  slider->handleRect = handleRect;
  slider->targetGraphic = fillImage;
  return slider;
}

Image* Rounded(Image* img, float radius) {
  px::ui::MakeRounded(*img, radius);
  return img;
}

Button* RoundButton(Transform* parent, const char* name, std::string_view caption, const Vector2& anchor,
                    const Vector2& pos, const Vector2& size, const Color& face, const Color& ink, int fontSize,
                    float radius) {
  Button* b = MakeButton(parent, name, caption, anchor, pos, size, face, ink, fontSize);
  Rounded(b->GetComponent<Image>(), radius);
  return b;
}

// A round badge on the tile's top right corner, offset by 14 units. It is returned hidden; the
// caller activates its object when the tile is chosen.
Image* ChosenTick(Transform* tile) {
  Image* badge = Panel(tile, "Chosen", kTopRight, {14.f, 14.f}, {44.f, 44.f}, palette::Go);
  // 22 is half of the 44-unit side, which makes the square a circle.
  px::ui::MakeRounded(*badge, 22.f);
  badge->raycastTarget = false;
  Image* tick = Panel(&badge->transform(), "Tick", kCenter, {0.f, 0.f}, {34.f, 34.f}, Color::White());
  tick->sprite = pictures::Draw(64, Color::White(), pictures::Tick);
  tick->raycastTarget = false;
  badge->gameObject().SetActive(false);
  return badge;
}

TexturePtr Gradient(const Color& top, const Color& bottom) {
  auto tex = Texture::Create(2, 64);
  for (int y = 0; y < 64; ++y) {
    // Dividing by 63, not 64, makes row 0 exactly `top` and row 63 exactly `bottom`.
    const Color c = mathf::Lerp(top, bottom, float(y) / 63.f);
    for (int x = 0; x < 2; ++x) tex->SetPixel(x, y, PackRGBA(c.r, c.g, c.b, c.a));
  }
  // Without repeat, sampling at an edge cannot wrap round and mix in the colour of the opposite
  // edge.
  tex->repeat = false;
  return tex;
}

GameObject* LoadingCanvas(const Color& top, const Color& bottom) {
  GameObject* canvas = CanvasRoot("Loading Canvas");
  FullScreen(&canvas->transform(), "Background", Color::White())->sprite = Gradient(top, bottom);
  return canvas;
}

}  // namespace px::content::ui
