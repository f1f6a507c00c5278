// What the two vehicle screens share: the lit garage with its turning stand and every vehicle
// on sale parked on it (hidden until a screen shows one), the coin picture, and the caption that
// names the vehicle on show and fills its figure bars.
#pragma once

#include <string>
#include <vector>

#include "px/component.h"
#include "px/content/vehicles.h"
#include "px/game_object.h"
#include "px/menus/focus.h"
#include "px/render.h"
#include "px/texture.h"
#include "px/ui.h"

namespace px::content {

struct Garage {
  Ref<GameObject> stand;                 // turns; the vehicles stand on it
  std::vector<Ref<GameObject>> trucks;   // one display object per truck, named by its lock key
  std::vector<Ref<GameObject>> helicopters;
  Ref<Camera> camera;
};

// The garage, its light and its camera (tagged "MainCamera"). `viewport` is the part of the
// window the camera draws into (x, y, width, height as fractions); `aim` turns the view off the
// stand by that many metres (positive: the vehicle shows further right).
Garage BuildGarage(const Vector4& viewport = {0.f, 0.f, 1.f, 1.f}, float aim = 0.f);

// A picture that takes no presses, `size` square.
Image* Icon(Transform* parent, const char* name, const TexturePtr& sprite, const Vector2& anchor, const Vector2& pos,
            float size);

// The one action that applies to the vehicle on show, both at one place: buy while it is locked,
// play once it is owned (the screen's controller shows the one that applies). The keys start on
// whichever shows.
struct BuyOrPlay {
  Button* buy = nullptr;
  Button* play = nullptr;
};
BuyOrPlay BuyOrPlayButtons(Transform* parent, const Vector2& anchor, const Vector2& pos, const Vector2& size,
                           int fontSize, FocusScope& keys);

// A dialog over the screen: a dimmed cover (`panel`, built hidden, keys kept inside it) and a
// cream card with its two buttons along the bottom, the first to go on and `no` to step back (the
// back key presses it).
struct VehicleDialog {
  GameObject* panel = nullptr;
  Transform* card = nullptr;
  Button* yes = nullptr;
  Button* no = nullptr;
};
// The cover and its card alone, for a dialog with buttons of its own.
VehicleDialog MakeCardDialog(Transform* root, const char* name, const Vector2& size);
VehicleDialog MakeVehicleDialog(Transform* root, const char* name, const Vector2& size, std::string_view yes,
                                std::string_view no);
// "Buy the <name>?" and its price in coins, following the caption's vehicle on show.
class StandCaption;
VehicleDialog BuyDialog(Transform* root, const char* name, StandCaption& caption);
// Not enough coins for the vehicle on show: a video for `videoCoins` more, or cancel.
VehicleDialog NotEnoughDialog(Transform* root, const char* name, int videoCoins);

// Coins a video on the not-enough-coins dialog gives, in the shop and the showroom alike.
inline constexpr int kVideoCoins = 1000;

// A gold coin, for the balance and the prices.
TexturePtr CoinSprite();
// A padlock, over what is not unlocked yet.
TexturePtr LockSprite();

// Names the vehicle on show (the first shown one of `vehicles`) and fills the bars with its
// figures. Any of the texts and bars may be unset.
class StandCaption final : public Component {
 public:
  std::vector<Ref<GameObject>> vehicles;
  std::vector<std::string> names;    // by index of `vehicles`
  std::vector<float> power, weight, grip, topSpeed;
  Ref<Text> nameText;
  Ref<Text> speedText;
  Ref<Image> powerBar, weightBar, gripBar;
  Ref<Text> question;          // "Buy <name>?" on the confirmation panel
  std::vector<int> prices;
  Ref<Text> questionPrice;

  // Adds these vehicles, shown by these display objects (by index), with their names, figures
  // and prices.
  void Add(const std::vector<VehicleKind>& kinds, const std::vector<Ref<GameObject>>& shown);
  int Shown() const;  // -1: none
  void Update() override;
};

}  // namespace px::content
