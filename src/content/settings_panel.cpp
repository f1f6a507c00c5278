/*
 * Builds a clipped, vertically scrolling view on a card and fills it with one rounded box per
 * section, in the order given. Each box gets its title here, then its own build function is called
 * with an empty body and the shared parts to wire controls to.
 */
#include "px/content/settings_panel.h"

#include "px/content/ui_build.h"
#include "px/ui.h"

namespace px::content {

void BuildSettingsSections(Transform* card, const Vector2& size, const std::vector<SettingsSection>& sections,
                           MenuParts& parts) {
  using namespace ui;
  GameObject* view = GameObject::Create("Sections", card);
  Place(view, kCenter, {0.f, 0.f}, size);
  view->AddComponent<RectMask>();
  auto* scroll = view->AddComponent<ScrollRect>();
  scroll->horizontal = false;
  scroll->vertical = true;
  scroll->SetVerticalNormalizedPosition(1.f);  // the first section at the top

  GameObject* content = GameObject::Create("Content", &view->transform());
  auto* contentRect = content->AddComponent<RectTransform>();
  // Anchored along the view's top edge with the pivot there too, so the column keeps its top in
  // place and extends downwards. The width follows the view.
  contentRect->anchorMin = {0.f, 1.f};
  contentRect->anchorMax = {1.f, 1.f};
  contentRect->pivot = {0.5f, 1.f};
  contentRect->sizeDelta = {0.f, 0.f};
  auto* column = content->AddComponent<LayoutGroup>();
  column->horizontal = false;
  column->spacing = 12.f;
  column->padding = 6.f;
  scroll->content = contentRect;

  for (const SettingsSection& s : sections) {
    GameObject* section = GameObject::Create(s.name, &content->transform());
    auto* rect = section->AddComponent<RectTransform>();
    rect->sizeDelta = {size.x - 20.f, s.height};
    auto* face = section->AddComponent<Image>();
    px::ui::MakeRounded(*face, 20.f);
    face->color = {0.f, 0.f, 0.f, 0.06f};
    face->raycastTarget = false;
    // The box is size.x - 20 wide, and taking 24 off each side leaves size.x - 68 for the title.
    Label(&section->transform(), "Title", s.title, kTopLeft, {24.f, -6.f}, {size.x - 68.f, 40.f}, 28, palette::Wood,
          TextAnchor::MiddleLeft, true);
    GameObject* body = GameObject::Create("Body", &section->transform());
    auto* bodyRect = body->AddComponent<RectTransform>();
    // The title's 40 units come out of the section's height, so a section of height 120 has a body
    // 80 high.
    bodyRect->Stretch(0.f, 0.f, 0.f, 40.f);
    // A section without a build function still shows its title over an empty body.
    if (s.build) s.build(&body->transform(), parts);
  }
}

}  // namespace px::content
