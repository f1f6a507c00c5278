// The showroom of the scene "InAppPurchase": one truck picture at a time with its price and
// four figure bars that fill in about a second, bought with the game's one coin balance
// "TotalScore", at the shop's prices. Rewarded videos counted under "AdsWatched" give coins or
// unlock the autumn and winter maps. Play makes the truck on show the one every level wears
// ("123") and the one the race and course levels drive ("PlayerIndex" 0, the player's truck).
//
// A vehicle's lock key is the name of its picture, the same key as the shop's: 1 = owned.
// Vehicle 0 is always owned.
#pragma once

#include <array>
#include <vector>

#include "px/audio.h"
#include "px/component.h"
#include "px/game_object.h"
#include "px/texture.h"
#include "px/ui.h"

class Purchase : public px::Component {
 public:
  // Bar targets of vehicles 0 to 4: power, weight, grip (nitro fills to grip).
  struct Figures {
    float power, weight, grip;
  };
  static constexpr std::array<Figures, 5> kFigures{{
      {0.2f, 0.5f, 0.3f}, {0.3f, 0.6f, 0.4f}, {0.4f, 0.7f, 0.6f}, {0.6f, 0.8f, 0.7f}, {0.8f, 0.9f, 0.75f},
  }};

  std::vector<px::TexturePtr> PlayerShow;  // one picture per vehicle, named by its lock key
  px::Ref<px::Image> iapBikeImage;
  std::vector<int> PlayerPrice;            // coins, by vehicle
  int PlayerIndex = 0;
  int AdsToWatch = 0;
  px::Ref<px::GameObject> BuyButton;
  px::Ref<px::GameObject> BikesWatchVideo;
  px::Ref<px::GameObject> PlayButton;
  px::Ref<px::GameObject> purchasedImg;    // owned badge
  px::Ref<px::GameObject> BuyCanvas;       // confirmation
  px::Ref<px::GameObject> NotEnough;
  px::Ref<px::GameObject> UnlockConfirmation;
  int ScoreLevels = 0;      // the showroom's copy of the balance, taken at start, browse and purchase
  int PlayerPurchased = 0;  // lock value of the vehicle shown
  px::AudioClipPtr Sound_Touch;
  px::Ref<px::Text> Score_Txt;     // "<price> coins" or "Owned"
  px::Ref<px::Text> ScoreMenu;     // the balance
  px::Ref<px::Text> adsWatched_txt;
  px::Ref<px::Button> autumnBtn;
  px::Ref<px::Button> winterBtn;
  px::Ref<px::Image> winterLock;
  px::Ref<px::Image> autumnLock;
  int indexLevel = 0;  // "CurrentLevel" at start
  px::Ref<px::Image> power_br;
  px::Ref<px::Image> weight_bar;
  px::Ref<px::Image> grip_bar;
  px::Ref<px::Image> nitro_bar;
  float fillratio = 0.f;  // bar animation, 0 to 1 and beyond
  static inline px::Ref<Purchase> pp;  // the showroom that started last
  int numb = 0;  // ad type of the pending video: 1 coins, 3 autumn, 4 winter
  int videoCoins = 100;  // what a video of type 1 gives

  void Start() override;
  void Update() override;

  void Next();
  void Prev();
  void ItemShow();
  void Buy_item();
  void No_Buy();
  void CloseNotEnough();  // the not-enough-coins panel's cancel: buying is offered again
  void WatchVideo(int adType);
  void AfterWatchVideo();
  void PlayLevel();
  void HomeButton();
  void Description(float pow, int powText, float weight, int weightText, float grip, int gripText);
  void reset_Disctriptions();
  void PlaySound();

  static void Bind(px::BindTable& t);

 private:
  void ShowVehicle();
  int Price() const;
  std::string PriceText() const;
  const std::string& Key() const;
};
