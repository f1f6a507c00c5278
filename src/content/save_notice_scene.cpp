// The saved-data notice: a strip at the top of every screen, between the corner buttons, above
// everything else (the ad cards too), and never catching the pointer.
#include "px/content/scenes.h"
#include "px/content/ui_build.h"
#include "px/game_object.h"
#include "px/state/save_notice.h"

namespace px::content {

void CreateSaveNotice() {
  GameObject* root = ui::CanvasRoot("SaveNotice", SaveNotice::kSortOrder);
  // Room for two or three lines: a kept copy's notice says what happened and where the copy is.
  Image* strip = ui::Panel(&root->transform(), "SaveNoticePanel", ui::kTop, {0.f, -16.f}, {900.f, 100.f},
                           Color{0.55f, 0.1f, 0.08f, 1.f});  // opaque: nothing shows through
  strip->raycastTarget = false;
  Text* line = ui::Label(&strip->transform(), "SaveNoticeText", "", ui::kCenter, {0.f, 0.f}, {870.f, 92.f}, 26,
                         ui::palette::Cream);
  line->raycastTarget = false;
  strip->gameObject().SetActive(false);
  auto* notice = root->AddComponent<SaveNotice>();
  notice->panel = &strip->gameObject();
  notice->message = line;
  DontDestroyOnLoad(root);
}

}  // namespace px::content
