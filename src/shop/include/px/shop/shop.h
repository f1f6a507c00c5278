// The vehicle shop of the scene "Shop": one vehicle of a list on show, browsed with next and
// previous, bought with the coin balance "TotalScore" (or with the 1000 coins of a rewarded ad),
// and handed to the level through "123" (trucks) and "1234" (helicopters) before "Loading".
// Which list is browsed follows from the level about to be played ("CurrentLevel").
//
// A vehicle's lock key is the name of its display object: 1 = owned. The first truck is always
// owned; the first helicopter once a helicopter level has opened the shop. The screen opens on
// the vehicle last chosen when it is owned, so a visit keeps the player's choice.
#pragma once

#include <vector>

#include "px/animation.h"
#include "px/audio.h"
#include "px/component.h"
#include "px/game_object.h"
#include "px/math.h"
#include "px/render.h"
#include "px/ui.h"

class shop : public px::Component {
 public:
  // One vehicle on sale, truck or helicopter alike. Only the display object and the price drive
  // the screen; the other figures are the vehicle's own and are shown elsewhere.
  struct IAP {
    px::Ref<px::GameObject> item;  // display object; its name is the lock key
    int p_Price = 0;
    int p_LoadableNumber = 0;
    px::Ref<px::GameObject> p_CameraPosition;
    float speed = 0.f;
    float Enginepower = 0.f;
    float fuel = 0.f;
  };
  using heliIAP2 = IAP;  // the helicopters' list holds the same records

  static inline px::Ref<shop> ins;  // the registered shop

  px::Ref<px::Camera> MainCamera;
  std::vector<IAP> Players = std::vector<IAP>(2);           // trucks
  std::vector<heliIAP2> heliPlayers = std::vector<heliIAP2>(2);  // helicopters
  int PlayerPurchased = 0;  // lock value of the vehicle shown
  int PlayerIndex = 0;      // shown truck
  int m_TotalCash = 0;      // the shop's copy of the balance
  int heliPlayerIndex = 0;  // shown helicopter
  px::Ref<px::Text> txtTotalCash;
  px::Ref<px::Text> txtPrice;
  px::Ref<px::Button> btnBuy;
  px::Ref<px::Button> btnPlay;
  px::Ref<px::GameObject> pnlBuy;             // confirmation
  px::Ref<px::GameObject> pnlNotEnoughCoins;  // offers the rewarded video
  px::AudioClipPtr Sound_Touch;
  px::Ref<px::Animator> PopUpAnime;
  int levelindex = 0;  // "CurrentLevel" - 1
  int m_PopUpCount = 0;
  bool m_IsPositionEqual = false;
  px::Ref<px::GameObject> btnnext;
  px::Ref<px::GameObject> btnprevious;
  px::Ref<px::AudioSource> BGSound;
  px::Vector3 CamPosition{0.f};
  // Which list is on sale: by the level sets of "CurrentLevel" below, or, set by the scene, the
  // list the level about to be played drives (trucks before any truck level).
  enum class Stock { ByLevel, Trucks, Helicopters };
  Stock stock = Stock::ByLevel;

  void Awake() override;
  void Start() override;
  void Update() override;

  void Next();
  void Prev();
  void Buy();
  void Buy_Yes();
  void Buy_No();
  void WatchVideo_Yes();
  void afterwatchvideo();
  void WatchVideo_Cancel();
  void oknotcoins();
  void Watchvideo1();
  void UpdateCash();
  void PlayLevel();
  void HomeButton();
  void btnhome();
  void loadScene(std::string name);
  void PlaySound();

  // The level sets, by zero-based level number.
  static bool PlayersLevel(int levelindex);
  static bool EarlyPlayersLevel(int levelindex);
  static bool HeliPlayersLevel(int levelindex);

  static void Bind(px::BindTable& t);

  bool TrucksOnSale() const;
  bool HelicoptersOnSale() const;

 private:
  void Step(std::vector<IAP>& list, int& index, int by);
  const IAP* OnSale() const;  // the record on show of the list on sale; null when none is
  void BuyIfAffordable(const IAP& vehicle);
};
