// The automated player in the vehicle shop: it looks for a moment, then presses play, as a
// player in a hurry does. Asked to buy, it first steps to the next vehicle and, when the balance
// covers its price, buys it and plays with it; otherwise it steps back to the one it owns.
#include "px/content/autoplay.h"
#include "px/log.h"
#include "px/shop/shop.h"

namespace px::content {

void AutoPlayer::OnShop() {
  shop* s = shop::ins.Get();
  if (!s) return;
  if (s->InstanceId() != shopVisit_) {
    shopVisit_ = s->InstanceId();
    shopStep_ = 0;
    shopFrames_ = 0;
  }
  if (++shopFrames_ < 20) return;  // the screen settles and the player looks first
  const bool heli = shop::HeliPlayersLevel(s->levelindex);
  auto shownPrice = [&] {
    return heli ? s->heliPlayers[std::size_t(s->heliPlayerIndex)].p_Price : s->Players[std::size_t(s->PlayerIndex)].p_Price;
  };
  switch (shopStep_) {
    case 0:
      // Only the levels with a list on sale have anything to browse.
      shopStep_ = buy_ && (heli || shop::PlayersLevel(s->levelindex)) ? 1 : 4;
      return;
    case 1:
      if (PressButtonWithOperation("Next")) shopStep_ = 2;
      return;
    case 2:
      if (s->PlayerPurchased != 0) {
        shopStep_ = 4;  // owned already: play with it
      } else if (s->m_TotalCash >= shownPrice()) {
        if (PressButtonWithOperation("Buy")) shopStep_ = 3;
      } else {
        Log::Info("autoplay: {} coins do not buy a vehicle of {}", s->m_TotalCash, shownPrice());
        if (PressButtonWithOperation("Prev")) shopStep_ = 4;
      }
      return;
    case 3:
      if (PressButtonWithOperation("Buy_Yes")) {
        Log::Info("autoplay: bought a vehicle for {} coins", shownPrice());
        shopStep_ = 4;
      }
      return;
    default:
      PressButtonWithOperation("PlayLevel");
      return;
  }
}

}  // namespace px::content
