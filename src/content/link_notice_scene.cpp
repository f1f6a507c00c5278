// The link notice: a strip near the bottom of every screen, above everything else, that never
// catches the pointer.
#include "px/content/scenes.h"
#include "px/content/ui_build.h"
#include "px/game_object.h"
#include "px/state/web_links.h"

namespace px::content {

void CreateLinkNotice() {
  GameObject* root = ui::CanvasRoot("LinkNotice", 1001);
  Image* strip = ui::Panel(&root->transform(), "LinkNoticePanel", ui::kBottom, {0.f, 140.f}, {900.f, 64.f},
                           Color{0.1f, 0.16f, 0.1f, 0.92f});
  strip->raycastTarget = false;
  Text* line = ui::Label(&strip->transform(), "LinkNoticeText", "", ui::kCenter, {0.f, 0.f}, {880.f, 56.f}, 24,
                         ui::palette::Cream);
  line->raycastTarget = false;
  strip->gameObject().SetActive(false);
  auto* notice = root->AddComponent<LinkNotice>();
  notice->panel = &strip->gameObject();
  notice->message = line;
  DontDestroyOnLoad(root);
}

}  // namespace px::content
