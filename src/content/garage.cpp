/*
 * Builds the room where vehicles stand on a turning platform, and the interface pieces laid over
 * it: buttons, dialogs, painted icons and the caption. Vehicles are all built up front and hidden,
 * and being active is what marks one as the vehicle on show. The caption keeps no selection of its
 * own: on each update it looks for the active vehicle and refills its texts, including the
 * question and price in the buy dialog. For that, it needs the vehicle lists through Add, in the
 * same order as their kinds.
 */
#include "garage.h"

#include <fmt/format.h>

#include <cmath>
#include <cstdint>

#include "px/content/models.h"
#include "px/content/ui_build.h"
#include "px/content/vehicles.h"
#include "px/decor/decor.h"
#include "px/menus/focus.h"
#include "px/render.h"

namespace px::content {
namespace {
// One hidden display object per kind on the stand, named by the kind's lock key, `z` metres
// off the stand's middle.
std::vector<Ref<GameObject>> Park(Transform* stand, const std::vector<VehicleKind>& kinds, float z,
                                  GameObject* (*build)(Transform*, int)) {
  // Entry i of the result is kind i, the pairing StandCaption::Add relies on. `build` gets only
  // the index, so it must count through the same list as `kinds`.
  std::vector<Ref<GameObject>> shown;
  for (std::size_t i = 0; i < kinds.size(); ++i) {
    GameObject* show = GameObject::Create(kinds[i].key, stand);
    // Half the 0.08 thickness of the stand's top disc, so the vehicle rests on its upper face.
    show->transform().SetLocalPosition({0.f, 0.04f, z});
    build(&show->transform(), int(i));
    show->SetActive(false);
    shown.emplace_back(show);
  }
  return shown;
}
}  // namespace

// Returns with every vehicle still hidden; the caller activates one. `aim` is a sideways shift of
// the camera's target in metres, and 0 keeps the stand centred in `viewport`.
Garage BuildGarage(const Vector4& viewport, float aim) {
  Garage g;
  auto& look = RenderSettings::Current();
  // `look` refers to the current settings themselves, so this drops whatever was set before. It
  // has to come ahead of the values below, or it would wipe them.
  look = RenderSettings{};
  look.fog = false;
  look.ambientSky = {0.72f, 0.72f, 0.78f, 1.f};
  look.ambientGround = {0.45f, 0.4f, 0.36f, 1.f};

  GameObject* set = GameObject::Create("Garage");
  Transform* at = &set->transform();
  AddPart(at, "Floor", Mesh::Plane(60.f, 60.f, 4), Paint({0.42f, 0.42f, 0.45f, 1.f}))->GetComponent<MeshRenderer>()->castShadows = false;
  // Barn-red walls behind the stand, a white trim, lamps under the roof.
  AddPart(at, "BackWall", Mesh::Box({40.f, 12.f, 0.4f}), Paint({0.62f, 0.2f, 0.16f, 1.f}), {0.f, 6.f, -12.f});
  AddPart(at, "SideWall", Mesh::Box({0.4f, 12.f, 30.f}), Paint({0.56f, 0.18f, 0.15f, 1.f}), {-14.f, 6.f, 2.f});
  AddPart(at, "Trim", Mesh::Box({40.f, 0.4f, 0.5f}), Paint({0.95f, 0.93f, 0.86f, 1.f}), {0.f, 1.f, -11.8f});
  for (float x : {-16.f, -8.f, 0.f, 8.f, 16.f})
    AddPart(at, "Plank", Mesh::Box({0.3f, 12.f, 0.2f}), Paint({0.5f, 0.15f, 0.12f, 1.f}), {x, 6.f, -11.7f});
  auto lamp = Paint({1.f, 0.96f, 0.8f, 1.f});
  // One material shared by the three lamps; unlit, it keeps its full colour whatever the sun does.
  lamp->unlit = true;
  for (float x : {-7.f, 0.f, 7.f}) AddPart(at, "Lamp", Mesh::Box({2.6f, 0.2f, 0.6f}), lamp, {x, 9.5f, -11.5f});
  for (float x : {-12.f, 12.f}) {
    // Turned 90 degrees to lie on its side, so the centre height equals the radius of 1.1 and the
    // bale touches the floor.
    AddPart(at, "Bale", Mesh::Cylinder(1.1f, 1.6f, 14), Paint({0.93f, 0.8f, 0.42f, 1.f}), {x, 1.1f, -9.f}, {0.f, 0.f, 90.f});
    AddPart(at, "Bale", Mesh::Cylinder(1.1f, 1.6f, 14), Paint({0.9f, 0.76f, 0.38f, 1.f}), {x + 1.f, 1.1f, -6.5f}, {0.f, 30.f, 90.f});
  }

  // The stand: a low round platform that turns with its vehicle.
  GameObject* base = AddPart(at, "StandBase", Mesh::Cylinder(6.2f, 0.3f, 40), Paint({0.2f, 0.2f, 0.22f, 1.f}), {0.f, 0.15f, 0.f});
  base->GetComponent<MeshRenderer>()->castShadows = false;
  GameObject* stand = GameObject::Create("Stand", at);
  // The base is 0.3 high and centred at 0.15, so its top is at 0.3. Only this object turns; the
  // base hangs on the set and stays still.
  stand->transform().SetLocalPosition({0.f, 0.3f, 0.f});
  AddPart(&stand->transform(), "Top", Mesh::Cylinder(6.f, 0.08f, 40), Paint({0.55f, 0.56f, 0.6f, 1.f}))
      ->GetComponent<MeshRenderer>()->castShadows = false;
  // Twelve studs 30 degrees apart, inside the disc's radius of 6: i = 3 gives a quarter turn and
  // lands at x 0, z 5.4.
  for (int i = 0; i < 12; ++i) {
    const float a = float(i) * mathf::Pi / 6.f;
    AddPart(&stand->transform(), "Stud", Mesh::Box({0.5f, 0.1f, 0.5f}), Paint({0.98f, 0.66f, 0.12f, 1.f}),
            {std::cos(a) * 5.4f, 0.06f, std::sin(a) * 5.4f});
  }
  stand->AddComponent<GroundRotate>();
  g.stand = stand;

  g.trucks = Park(&stand->transform(), Trucks(), -0.1f, BuildTruckOfKind);
  g.helicopters = Park(&stand->transform(), Helicopters(), 0.4f, BuildHelicopterOfKind);

  GameObject* sun = GameObject::Create("Sun");
  sun->transform().SetEulerAngles({55.f, -30.f, 0.f});
  auto* light = sun->AddComponent<Light>();
  light->intensity = 0.85f;
  light->shadowStrength = 0.45f;

  GameObject* camera = GameObject::Create("Main Camera");
  camera->SetTag("MainCamera");
  auto* cam = camera->AddComponent<Camera>();
  cam->fieldOfView = 38.f;
  cam->rect = viewport;
  cam->clearFlags = Camera::ClearFlags::SolidColor;
  cam->backgroundColor = {0.3f, 0.12f, 0.1f, 1.f};
  // Three-quarter view from the front left, a little above the roof line.
  const Vector3 eye{-11.5f, 6.2f, 13.5f};
  const Vector3 middle{0.f, 1.5f, 0.f};
  // The camera's level right-hand direction, about (-0.76, 0, -0.65). With `aim` 2 the target
  // moves from (0, 1.5, 0) to about (1.52, 1.5, 1.3), left of the stand in the picture, so the
  // vehicle appears right of centre. A negative `aim` does the opposite.
  const Vector3 right = glm::normalize(glm::cross(vec::Up, glm::normalize(middle - eye)));
  // Looking past the stand to one side puts the vehicle to the other.
  camera->transform().SetPosition(eye);
  camera->transform().SetRotation(quat::LookRotation(glm::normalize(middle - right * aim - eye)));
  g.camera = cam;
  return g;
}

Image* Icon(Transform* parent, const char* name, const TexturePtr& sprite, const Vector2& anchor, const Vector2& pos,
            float size) {
  Image* img = ui::Panel(parent, name, anchor, pos, {size, size}, Color::White());
  img->sprite = sprite;
  // Lets a press through to whatever lies under the icon.
  img->raycastTarget = false;
  return img;
}

// Both buttons get the same place and size and neither is hidden here, so the caller must show
// just the one that applies. The scope's previous `first` list is replaced.
BuyOrPlay BuyOrPlayButtons(Transform* parent, const Vector2& anchor, const Vector2& pos, const Vector2& size,
                           int fontSize, FocusScope& keys) {
  using namespace ui;
  BuyOrPlay b;
  b.buy = RoundButton(parent, "Buy", "Buy", anchor, pos, size, palette::Accent, palette::Ink, fontSize);
  b.play = RoundButton(parent, "Play", "Play", anchor, pos, size, palette::Go, palette::Cream, fontSize);
  keys.first = {b.play, b.buy};
  return b;
}

// The panel is handed back switched off, with `yes` and `no` left for the caller to fill. Showing
// or hiding the dialog means switching `panel`, which carries the dimming and the card together.
VehicleDialog MakeCardDialog(Transform* root, const char* name, const Vector2& size) {
  using namespace ui;
  VehicleDialog d;
  Image* dim = FullScreen(root, name, palette::Dim);
  d.panel = &dim->gameObject();
  d.panel->AddComponent<FocusScope>();  // keys stay inside while it shows
  d.card = &Rounded(Panel(&dim->transform(), "Card", kCenter, {0.f, 0.f}, size, palette::Cream), 28.f)->transform();
  d.panel->SetActive(false);
  return d;
}

// Relies on MakeCardDialog having added the focus scope. The buttons span -285 to -15 and 35 to
// 265 from the card's middle, so a card narrower than 570 would let Yes stick out. What a press
// does is left to the caller.
VehicleDialog MakeVehicleDialog(Transform* root, const char* name, const Vector2& size, std::string_view yes,
                                std::string_view no) {
  using namespace ui;
  VehicleDialog d = MakeCardDialog(root, name, size);
  auto* keys = d.panel->GetComponent<FocusScope>();
  d.yes = RoundButton(d.card, "Yes", yes, kBottom, {-150.f, 30.f}, {270.f, 90.f}, palette::Go, palette::Cream, 36);
  d.no = RoundButton(d.card, "No", no, kBottom, {150.f, 30.f}, {230.f, 90.f}, palette::Stop, palette::Cream, 36);
  keys->first = {d.yes};
  keys->back = d.no;
  return d;
}

// The two labels start empty and are filled by StandCaption::Update. A caption holds one pair, so
// a second buy dialog on the same caption would leave the first one's texts unchanged from then
// on.
VehicleDialog BuyDialog(Transform* root, const char* name, StandCaption& caption) {
  using namespace ui;
  VehicleDialog d = MakeVehicleDialog(root, name, {640.f, 320.f}, "Buy", "No");
  caption.question = Label(d.card, "Question", "", kTop, {0.f, -30.f}, {600.f, 70.f}, 40, palette::Ink,
                           TextAnchor::MiddleCenter, true);
  // The coin beside the cost, the two as one line in the middle of the card.
  Icon(d.card, "Coin", CoinSprite(), kCenter, {-150.f, 20.f}, 50.f);
  // The coin ends at -125 and this label begins at -120, so the left-aligned price starts right
  // beside it.
  caption.questionPrice = Label(d.card, "Cost", "", kCenter, {40.f, 20.f}, {320.f, 60.f}, 38, palette::Wood,
                                TextAnchor::MiddleLeft, true);
  return d;
}

// `videoCoins` only goes into the offer text; nothing is paid out here. The video button is the
// dialog's `yes`.
VehicleDialog NotEnoughDialog(Transform* root, const char* name, int videoCoins) {
  using namespace ui;
  VehicleDialog d = MakeVehicleDialog(root, name, {640.f, 340.f}, "Watch video", "Cancel");
  Label(d.card, "Title", "Not enough coins", kTop, {0.f, -28.f}, {600.f, 70.f}, 44, palette::Stop, TextAnchor::MiddleCenter, true);
  Label(d.card, "Offer", fmt::format("Watch a video and get {} coins!", videoCoins), kCenter, {0.f, 16.f}, {600.f, 60.f},
        32, palette::Ink);
  return d;
}

namespace {
// A small square picture painted by `paint(u, v)` (each -1 to 1 across it, v up), which gives a
// packed colour or 0 to leave the place clear.
template <class Paint>
TexturePtr PaintedSprite(const char* name, Paint&& paint) {
  constexpr int n = 64;
  auto tex = Texture::Create(n, n, 0u);
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      // Samples pixel centres: x = 0 gives u = -0.984 and x = 63 gives 0.984. Row 0 gets v =
      // 0.984, so v is flipped to point up.
      const float u = (float(x) + 0.5f) / float(n) * 2.f - 1.f, v = 1.f - (float(y) + 0.5f) / float(n) * 2.f;
      if (const std::uint32_t c = paint(u, v)) tex->SetPixel(x, y, c);
    }
  tex->repeat = false;
  if (name) tex->name = name;
  return tex;
}
}  // namespace

// Painted on the first call and shared afterwards, so changing the returned texture changes every
// coin.
TexturePtr CoinSprite() {
  static TexturePtr coin = PaintedSprite("Coin", [](float u, float v) -> std::uint32_t {
    const float r = std::sqrt(u * u + v * v);
    if (r > 0.97f) return 0;
    // Fully opaque up to r of about 0.937, then fading: r = 0.95 gives 0.6.
    const float edge = mathf::Clamp01((0.97f - r) * 30.f);  // soft outer edge
    const bool rim = r > 0.78f;
    const bool mark = std::fabs(u) < 0.14f && std::fabs(v) < 0.45f;  // a bar across the face
    const float shade = rim ? 0.8f : (mark ? 0.72f : 1.f);
    return PackRGBA(1.f * shade, 0.8f * shade, 0.18f * shade, edge);
  });
  return coin;
}

TexturePtr LockSprite() {
  static TexturePtr lock = PaintedSprite(nullptr, [](float u, float v) -> std::uint32_t {
    const bool body = std::fabs(u) < 0.62f && v > -0.9f && v < 0.15f;
    // Distance from the middle of the body's top edge; the shackle is the upper half of this ring,
    // so it meets the body at v = 0.15 without a gap.
    const float ring = std::sqrt(u * u + (v - 0.15f) * (v - 0.15f));
    const bool shackle = v >= 0.15f && ring < 0.5f && ring > 0.3f;
    const bool keyhole = std::fabs(u) < 0.08f && v > -0.6f && v < -0.25f;
    return (body && !keyhole) || shackle ? PackRGBA(0.25f, 0.22f, 0.2f) : 0u;
  });
  return lock;
}

// Appends, so trucks and helicopters can be added in turn: after three trucks the first helicopter
// is index 3. The lists run in parallel, so a new property needs a push here too. Surplus entries
// of the longer input are ignored.
void StandCaption::Add(const std::vector<VehicleKind>& kinds, const std::vector<Ref<GameObject>>& shown) {
  for (std::size_t i = 0; i < kinds.size() && i < shown.size(); ++i) {
    const VehicleKind& k = kinds[i];
    vehicles.push_back(shown[i]);
    names.emplace_back(k.name);
    power.push_back(k.power);
    weight.push_back(k.weight);
    grip.push_back(k.grip);
    topSpeed.push_back(k.topSpeedKmh);
    prices.push_back(k.price);
  }
}

// The first active vehicle wins, so whoever switches vehicles must hide the old one. ActiveSelf
// looks at the object's own switch, not its parents'.
int StandCaption::Shown() const {
  for (std::size_t i = 0; i < vehicles.size(); ++i)
    if (vehicles[i] && vehicles[i]->ActiveSelf()) return int(i);
  return -1;
}

// With no vehicle active the last texts stay. Each text or bar is optional, so a screen may fill
// in only those it has.
void StandCaption::Update() {
  const int i = Shown();
  if (i < 0) return;
  const auto at = std::size_t(i);
  auto pick = [at](const std::vector<float>& v) { return at < v.size() ? v[at] : 0.f; };
  if (nameText && at < names.size()) nameText->SetText(names[at]);
  if (speedText) speedText->SetText(fmt::format("Top speed {:.0f} km/h", pick(topSpeed)));
  if (powerBar) powerBar->fillAmount = pick(power);
  if (weightBar) weightBar->fillAmount = pick(weight);
  if (gripBar) gripBar->fillAmount = pick(grip);
  if (question && at < names.size()) question->SetText(fmt::format("Buy the {}?", names[at]));
  if (questionPrice && at < prices.size()) questionPrice->SetText(fmt::format("{} coins", prices[at]));
}

}  // namespace px::content
