// The notices over every screen: a strip kept across scenes, above everything else (the ad cards
// too), that never catches the pointer. The saved-data notice sits at the top, between the corner
// buttons; the link notice near the bottom, above the menus' bottom row.
#include "px/content/scenes.h"
#include "px/content/ui_build.h"
#include "px/game_object.h"
#include "px/state/save_notice.h"
#include "px/state/web_links.h"

namespace px::content {
namespace {

// The notice component `Notice` on its own canvas, with its strip (hidden) and its line.
template <class Notice>
void Strip(const char* name, int sortOrder, const Vector2& anchor, const Vector2& pos, const Vector2& size,
           const Color& color, int fontSize) {
  GameObject* root = ui::CanvasRoot(name, sortOrder);
  Image* strip = ui::Panel(&root->transform(), (std::string(name) + "Panel").c_str(), anchor, pos, size, color);
  strip->raycastTarget = false;
  Text* line = ui::Label(&strip->transform(), (std::string(name) + "Text").c_str(), "", ui::kCenter, {0.f, 0.f},
                         {size.x - 30.f, size.y - 8.f}, fontSize, ui::palette::Cream);
  line->raycastTarget = false;
  strip->gameObject().SetActive(false);
  auto* notice = root->AddComponent<Notice>();
  notice->panel = &strip->gameObject();
  notice->message = line;
  DontDestroyOnLoad(root);
}

}  // namespace

void CreateSaveNotice() {
  // Room for two or three lines: a kept copy's notice says what happened and where the copy is.
  // Opaque: nothing shows through.
  Strip<SaveNotice>("SaveNotice", SaveNotice::kSortOrder, ui::kTop, {0.f, -16.f}, {900.f, 100.f},
                    Color{0.55f, 0.1f, 0.08f, 1.f}, 26);
}

void CreateLinkNotice() {
  Strip<LinkNotice>("LinkNotice", SaveNotice::kSortOrder - 1, ui::kBottom, {0.f, 140.f}, {900.f, 64.f},
                    Color{0.1f, 0.16f, 0.1f, 0.92f}, 24);
}

}  // namespace px::content
