// The local mediation's advertisements on screen: the game's own cards on a canvas above every
// other, kept across scenes. A strip for the banner and a box for the medium rectangle at their
// anchors; a full-screen card whose close control comes up after a few seconds. Follows the
// mediation's state every frame, at any time scale.
#pragma once

#include <memory>
#include <string_view>

#include "px/component.h"
#include "px/game_object.h"
#include "px/object.h"
#include "px/ui.h"

namespace px::kits {

class LocalAds;

class AdCards final : public Component {
 public:
  static constexpr std::string_view kObjectName = "AdCards";
  static constexpr std::string_view kCloseName = "AdClose";  // the full-screen card's close control
  static constexpr int kSortOrder = 1000;

  // Makes the card object for `ads`, kept across scenes.
  static AdCards* Create(std::weak_ptr<LocalAds> ads);

  void Update() override;

  GameObject* BannerCard() const { return banner_.Get(); }
  GameObject* RectangleCard() const { return rectangle_.Get(); }
  GameObject* FullScreenCard() const { return fullScreen_.Get(); }
  Button* CloseButton() const { return close_.Get(); }
  Text* Countdown() const { return countdown_.Get(); }

 private:
  void Build();
  void Sync(LocalAds& ads);

  std::weak_ptr<LocalAds> ads_;
  Ref<GameObject> banner_;
  Ref<RectTransform> bannerRect_;
  Ref<GameObject> rectangle_;
  Ref<RectTransform> rectangleRect_;
  Ref<GameObject> fullScreen_;
  Ref<Text> title_;
  Ref<Text> countdown_;
  Ref<Button> close_;
  int countdownShown_ = -1;  // whole seconds on the countdown, so the text is made once a second
};

}  // namespace px::kits
