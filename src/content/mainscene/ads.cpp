// The ads of the gameplay scene and its awake screen: a banner while the hint window waits for
// start and on the end and pause screens, a medium rectangle beside the failed screen, an
// interstitial as a level ends (the mediation keeps it out of the first levels and spaces it),
// and the screen held awake while the level is played.
#include "parts.h"
#include "px/decor/decor.h"
#include "px/services/ad_placements.h"

namespace px::content::mainscene {

void PlaceLevelAds(Parts& parts) {
  GamePlay& gp = *parts.gp;
  // The level switches this off as it ends; the mediation holds the banner back while it is played.
  gp.panels.BannerAd->AddComponent<ShowBannerAd>()->bannerTop = true;

  for (const Ref<Canvas>& screen : {gp.panels.levelUpCanvas, gp.panels.levelFailCanvas}) {
    screen->gameObject().AddComponent<ShowBannerAd>()->bannerTop = true;
    screen->gameObject().AddComponent<ShowInterstitialAd>()->onEnable = true;
  }
  // Beside the failed screen's panel, clear of its buttons.
  gp.panels.levelFailCanvas->gameObject().AddComponent<ShowMRecAd>()->MrecBottonRight = true;
  // The pause control shows a medium rectangle itself; the banner comes with the screen.
  gp.panels.pauseCanvas->gameObject().AddComponent<ShowBannerAd>()->bannerTop = true;

  // Inside the scene's own objects, so it goes with the level and the menus may sleep again.
  GameObject::Create("KeepScreenAwake", &gp.transform())->AddComponent<NeverSleep>();
}

}  // namespace px::content::mainscene
