// Scene-building shorthands for screens: canvases, panels, labels, buttons and bars laid out
// against the 1280x720 reference. Large touch targets, readable at a glance.
#pragma once

#include <string>
#include <string_view>

#include "px/binding.h"
#include "px/ui.h"

namespace px::content::ui {

namespace palette {
inline constexpr Color Sky{0.36f, 0.65f, 0.93f, 1.f};
inline constexpr Color Grass{0.42f, 0.7f, 0.3f, 1.f};
inline constexpr Color Cream{0.99f, 0.96f, 0.88f, 1.f};
inline constexpr Color Ink{0.13f, 0.13f, 0.16f, 1.f};
inline constexpr Color Wood{0.55f, 0.36f, 0.2f, 1.f};
inline constexpr Color Accent{0.98f, 0.66f, 0.12f, 1.f};  // main actions
inline constexpr Color Go{0.27f, 0.72f, 0.33f, 1.f};
inline constexpr Color Stop{0.86f, 0.27f, 0.22f, 1.f};
inline constexpr Color Dim{0.f, 0.f, 0.f, 0.55f};
inline constexpr Color Shade{0.f, 0.f, 0.f, 0.6f};  // under light text over the moving scene
}  // namespace palette

// A root canvas object (drawn above lower sort orders).
GameObject* CanvasRoot(const char* name, int sortOrder = 0);
// Rectangle at `anchor` of the parent (pivot at the anchor too), `pos` away from it.
RectTransform* Place(GameObject* go, const Vector2& anchor, const Vector2& pos, const Vector2& size);
RectTransform* Stretch(GameObject* go, float inset = 0.f);
// A coloured rectangle.
Image* Panel(Transform* parent, const char* name, const Vector2& anchor, const Vector2& pos, const Vector2& size,
             const Color& color);
Image* FullScreen(Transform* parent, const char* name, const Color& color);
Text* Label(Transform* parent, const char* name, std::string_view text, const Vector2& anchor, const Vector2& pos,
            const Vector2& size, int fontSize, const Color& color = palette::Ink,
            TextAnchor align = TextAnchor::MiddleCenter, bool bold = false);
// A button with a centred caption; wire it with `onClick.AddPersistent(target, "Op", arg)`.
Button* MakeButton(Transform* parent, const char* name, std::string_view caption, const Vector2& anchor,
                   const Vector2& pos, const Vector2& size, const Color& face = palette::Accent,
                   const Color& ink = palette::Ink, int fontSize = 34);
// The same image with smooth rounded corners of `radius` reference pixels.
Image* Rounded(Image* img, float radius);
// A button as MakeButton's, its corners rounded.
Button* RoundButton(Transform* parent, const char* name, std::string_view caption, const Vector2& anchor,
                    const Vector2& pos, const Vector2& size, const Color& face, const Color& ink, int fontSize,
                    float radius = 20.f);
// A horizontal bar: a frame and a fill image (fillAmount is the bar's value).
Image* Bar(Transform* parent, const char* name, const Vector2& anchor, const Vector2& pos, const Vector2& size,
           const Color& fill, float value = 0.f);
// A rounded slider from 0 to 1: a dark track, a fill in `fill` and a wooden knob, centred in the
// parent. The fill is its target graphic.
Slider* MakeSlider(Transform* parent, const char* name, const Vector2& size, const Color& fill);
// A tick on the upper-right corner of a tile, hidden: shown on the chosen one of a row of
// choices, so that the choice shows by its shape and not only by its colour.
Image* ChosenTick(Transform* tile);
// A soft vertical gradient, for backgrounds.
TexturePtr Gradient(const Color& top, const Color& bottom);
// The canvas of a loading screen, "Loading Canvas", filled by a sky from `top` to `bottom`.
GameObject* LoadingCanvas(const Color& top, const Color& bottom);

inline constexpr Vector2 kCenter{0.5f, 0.5f};
inline constexpr Vector2 kTop{0.5f, 1.f};
inline constexpr Vector2 kBottom{0.5f, 0.f};
inline constexpr Vector2 kTopLeft{0.f, 1.f};
inline constexpr Vector2 kTopRight{1.f, 1.f};
inline constexpr Vector2 kBottomLeft{0.f, 0.f};
inline constexpr Vector2 kBottomRight{1.f, 0.f};
inline constexpr Vector2 kLeft{0.f, 0.5f};
inline constexpr Vector2 kRight{1.f, 0.5f};

}  // namespace px::content::ui
