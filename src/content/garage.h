// What the two vehicle screens share: the lit garage with its turning stand and every vehicle
// on sale parked on it (hidden until a screen shows one), the coin picture, and the caption that
// names the vehicle on show and fills its figure bars.
#pragma once

#include <string>
#include <vector>

#include "px/component.h"
#include "px/game_object.h"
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

  int Shown() const;  // -1: none
  void Update() override;
};

}  // namespace px::content
