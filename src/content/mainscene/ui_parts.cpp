// The small UI builders the gameplay scene's panels are made with.
#include "parts.h"

namespace px::content::mainscene {

// Only this builder adds a Canvas; the others hang from a parent they dereference at once, so the
// root has to be made first and passed down to them.
GameObject* UiRoot(const std::string& name, int sortOrder) {
  GameObject* root = GameObject::Create(name);
  root->AddComponent<Canvas>()->sortOrder = sortOrder;
  return root;
}

GameObject* UiBox(const std::string& name, GameObject* parent, const Vector2& anchor,
                  const Vector2& position, const Vector2& size) {
  GameObject* box = GameObject::Create(name, &parent->transform());
  box->AddComponent<RectTransform>()->Place(anchor, position, size);
  return box;
}

Image* UiImage(const std::string& name, GameObject* parent, const Vector2& anchor,
               const Vector2& position, const Vector2& size, const Color& color) {
  auto* image = UiBox(name, parent, anchor, position, size)->AddComponent<Image>();
  image->color = color;
  return image;
}

Text* UiText(const std::string& name, GameObject* parent, const Vector2& anchor,
             const Vector2& position, const Vector2& size, const std::string& text, int fontSize,
             TextAnchor alignment) {
  auto* label = UiBox(name, parent, anchor, position, size)->AddComponent<Text>();
  label->SetText(text);
  label->fontSize = fontSize;
  label->alignment = alignment;
  // Text takes no raycasts, so a press on a button's caption goes to the face image beneath
  // instead of stopping at the letters.
  label->raycastTarget = false;
  return label;
}

Button* UiButton(const std::string& name, GameObject* parent, const Vector2& anchor,
                 const Vector2& position, const Vector2& size, const Color& color,
                 const std::string& label, int fontSize) {
  Image* face = UiImage(name, parent, anchor, position, size, color);
  auto* button = face->gameObject().AddComponent<Button>();
  // An empty label leaves the button as a bare face with no "Label" child, so code that looks the
  // child up must allow for its absence.
  if (!label.empty()) {
    // The caption box has the button's full size and is centred on it, so `alignment` works across
    // the whole face.
    Text* text = UiText("Label", &face->gameObject(), {0.5f, 0.5f}, {0.f, 0.f}, size, label, fontSize);
    text->fontStyle = FontStyle::Bold;
  }
  return button;
}

// Stretched to the parent rather than placed, so it needs no anchor or size and follows the
// parent's own.
Image* UiCover(const std::string& name, GameObject* parent, const Color& color) {
  GameObject* cover = GameObject::Create(name, &parent->transform());
  cover->AddComponent<RectTransform>()->Stretch();
  auto* image = cover->AddComponent<Image>();
  image->color = color;
  return image;
}

}  // namespace px::content::mainscene
