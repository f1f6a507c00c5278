// The comfort sections of the settings panel and the start-up hand-over of their stored values.
#include "px/content/comfort_settings.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "px/audio.h"
#include "px/content/sounds.h"
#include "px/content/ui_build.h"
#include "px/game_object.h"
#include "px/menus/main_menu.h"
#include "px/prefs.h"
#include "px/state/global_value.h"
#include "px/ui.h"

namespace px::content {
namespace {

using namespace ui;

constexpr Color kOff{0.62f, 0.62f, 0.6f, 1.f};
constexpr const char* kTick = "\u2713 ";  // the chosen one says so in its caption, not by colour alone

Text* CaptionOf(Button* b) {
  Transform* caption = b->transform().Find("Caption");
  return caption ? caption->gameObject().GetComponent<Text>() : nullptr;
}

// A button that flips an on/off preference and says which it is; `dimWhenOff` greys it while off
// (for a setting that is on or off rather than one of two ways).
void Toggle(Transform* body, const char* name, px::Pref<int> key, std::string onCaption,
            std::string offCaption, bool dimWhenOff, Component* owner) {
  Button* b = RoundButton(body, name, onCaption, kCenter, {0.f, 0.f}, {560.f, 70.f}, palette::Go, palette::Cream, 30, 18.f);
  Ref<Image> face = b->GetComponent<Image>();
  Ref<Text> caption = CaptionOf(b);
  auto show = [face, caption, key, onCaption, offCaption, dimWhenOff] {
    const bool on = PlayerPrefs::Get(key) != 0;
    const bool dim = dimWhenOff && !on;
    if (caption) caption->SetText(on ? onCaption : offCaption);
    if (face) face->color = dim ? kOff : palette::Go;
    if (caption) caption->color = dim ? palette::Ink : palette::Cream;
  };
  b->onClick.AddListener([key, show] {
    PlayerPrefs::Set(key, PlayerPrefs::Get(key) != 0 ? 0 : 1);
    show();
  }, owner);
  show();
}

}  // namespace

int StoredTextSize() {
  const int stored = PlayerPrefs::Get(keys::TextSize);
  int size = kTextSizes[0];
  for (int s : kTextSizes)
    if (s <= stored) size = s;
  return size;
}

void ApplyComfortSettings() {
  px::ui::SetTextScale(float(StoredTextSize()) / 100.f);
  AudioListener::SetGroupVolume(AudioGroup::Effects, std::clamp(PlayerPrefs::Get(keys::EffectsVolume), 0.f, 1.f));
}

void TextSizeSection(Transform* body, MenuParts& parts) {
  struct Choice {
    int percent;
    const char* caption;
    Ref<Image> face;
    Ref<Text> text;
  };
  auto choices = std::make_shared<std::vector<Choice>>();
  auto mark = [choices] {
    const int chosen = StoredTextSize();
    for (Choice& c : *choices) {
      const bool on = c.percent == chosen;
      if (c.face) c.face->color = on ? palette::Accent : palette::Cream;
      if (c.text) c.text->SetText(std::string(on ? kTick : "") + c.caption);
    }
  };
  const char* captions[] = {"Normal", "Large", "Larger", "Largest"};
  float x = -285.f;
  for (std::size_t i = 0; i < std::size(kTextSizes); ++i) {
    const int percent = kTextSizes[i];
    Button* b = RoundButton(body, ("TextSize" + std::to_string(percent)).c_str(), captions[i], kCenter, {x, 0.f},
                            {180.f, 70.f}, palette::Cream, palette::Ink, 26, 18.f);
    choices->push_back({percent, captions[i], b->GetComponent<Image>(), CaptionOf(b)});
    b->onClick.AddListener([percent, mark] {
      PlayerPrefs::Set(keys::TextSize, percent);
      px::ui::SetTextScale(float(percent) / 100.f);
      mark();
    }, parts.menu);
    x += 190.f;
  }
  mark();
}

void EffectsVolumeSection(Transform* body, MenuParts&) {
  Slider* slider = MakeSlider(body, "EffectsSlider", {520.f, 40.f}, palette::Sky);
  slider->SetValueWithoutNotify(std::clamp(PlayerPrefs::Get(keys::EffectsVolume), 0.f, 1.f));
  // A click at the new volume, so the player hears what they chose.
  auto* sample = slider->gameObject().AddComponent<AudioSource>();
  sample->playOnAwake = false;
  Ref<AudioSource> speaker = sample;
  slider->onValueChanged.AddListener([speaker](float v) {
    PlayerPrefs::Set(keys::EffectsVolume, v);
    AudioListener::SetGroupVolume(AudioGroup::Effects, v);
    if (speaker && !speaker->IsPlaying()) {
      speaker->clip = sounds::Click();
      speaker->Play();
    }
  }, slider);
}

void FlashEffectsSection(Transform* body, MenuParts& parts) {
  // Off, the gates keep their steady glow without the sparks, and a won level bursts no confetti.
  Toggle(body, "FlashEffects", keys::FlashEffects, "Sparks and confetti: on", "Sparks and confetti: off", true,
         parts.menu);
}

void MapSection(Transform* body, MenuParts& parts) {
  // Stored as "north up", shown as what the map does.
  Toggle(body, "MapNorthUp", keys::MinimapNorthUp, "Map: north stays up", "Map: turns with you", false, parts.menu);
}

}  // namespace px::content
