// Small synthesisers for the game's sounds. Deterministic: the same clip every run.
#include "px/content/sounds.h"

#include <cmath>
#include <cstdint>

namespace px::content::sounds {
namespace {

// Builds the game's sounds as mono float samples from sines, smoothed noise and decay envelopes.
// Each sound function keeps its clip in a function-local static, so repeat calls share one clip.
// Synth or SynthEach hands a recipe to Lazy, which declares the length at once and runs the recipe
// when samples are wanted. The recipe then gets a zeroed buffer and a newly seeded noise source,
// and Make scales the result to its peak. Looping is separate and puts a finished clip on an
// object as a repeating source.
constexpr int kRate = 22050;
constexpr float kTau = 6.2831853f;

// Its own noise source, so synthesis never moves the game's random sequence.
struct Noise {
  // The seed must not be zero: shifts and xors of zero give zero for ever.
  std::uint32_t state = 0x9e3779b9u;
  // Steps the 32-bit state, then maps it to -1..1: dividing by 2^31 gives 0..2, and 1 is taken
  // off.
  float Next() {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return float(state) / 2147483648.f - 1.f;
  }
};

// Rounds the length down exactly as Lazy does, so the samples made match the count declared there.
std::vector<float> Buffer(float seconds) { return std::vector<float>(std::size_t(seconds * kRate), 0.f); }

// Climbs in a straight line to 1 over `attack`, then falls to about 0.37 after each further
// `decay` seconds. Negative time is silent, which lets callers pass the time since a note that has
// not begun.
float Env(float t, float attack, float decay) {
  if (t < 0.f) return 0.f;
  if (t < attack) return t / attack;
  return std::exp(-(t - attack) / decay);
}

// Levels inside a recipe matter only relative to each other: a loudest sample of 1.6 with a peak
// of 0.8 halves the whole clip. A silent buffer is left alone, which avoids dividing by zero.
void Normalise(std::vector<float>& s, float peak) {
  float m = 0.f;
  for (float v : s) m = std::max(m, std::abs(v));
  if (m > 0.f)
    for (float& v : s) v *= peak / m;
}

AudioClipPtr Make(const char* name, std::vector<float> s, float peak = 0.8f) {
  Normalise(s, peak);
  return AudioClip::Create(name, std::move(s), 1, kRate);
}

// Synthesised when first played: a game that never plays a sound (headless) never pays for it,
// and a scene starts without waiting for its music.
template <class F>
AudioClipPtr Lazy(const char* name, float seconds, F make) {
  // `make` is captured by copy because it runs after this call has returned.
  return AudioClip::CreateDeferred(name, std::size_t(seconds * kRate), 1, kRate, [make] { return make()->Samples(); });
}

// A hoof or paw: a low knock with a short burst of grit.
void Knock(std::vector<float>& s, float at, float pitch, float weight, Noise& n) {
  const std::size_t start = std::size_t(at * kRate);
  float lp = 0.f;
  // Stops at 0.12 s or at the buffer's end, so a knock placed late is cut short instead of writing
  // past it.
  for (std::size_t i = 0; i < std::size_t(0.12f * kRate) && start + i < s.size(); ++i) {
    const float t = float(i) / kRate;
    // Moves 35% of the way to each new noise value, which dulls the hiss into grit.
    lp += (n.Next() - lp) * 0.35f;
    // The phase is pitch * (t - 2t²), so the tone falls as pitch * (1 - 4t): 190 Hz has dropped to
    // about 99 Hz by 0.12 s.
    const float body = std::sin(kTau * pitch * t * (1.f - 2.f * t)) * Env(t, 0.002f, 0.025f);
    // Added to what is there, so knocks may overlap each other and other sounds.
    s[start + i] += weight * (body * 0.9f + lp * Env(t, 0.001f, 0.012f) * 0.6f);
  }
}

// A clip of `seconds`, synthesised when first played: `fill(samples, noise)` writes it, then it
// is scaled to `peak`.
template <class F>
AudioClipPtr Synth(const char* name, float seconds, float peak, F fill) {
  // The name is captured as a bare pointer, so it must live until the first play; string literals
  // do.
  return Lazy(name, seconds, [=] {
    auto s = Buffer(seconds);
    Noise n;
    fill(s, n);
    return Make(name, std::move(s), peak);
  });
}

// The same, sample by sample: `at(t, noise)` is the sample `t` seconds in, asked in order (it
// may keep filter state from one sample to the next; each synthesis starts from a fresh copy).
template <class F>
AudioClipPtr SynthEach(const char* name, float seconds, float peak, F at) {
  return Synth(name, seconds, peak, [at](std::vector<float>& s, Noise& n) {
    // The captured `at` is const in here, while the filtering recipes change their own state when
    // called, so a local copy does the work.
    F next = at;
    for (std::size_t i = 0; i < s.size(); ++i) s[i] = next(float(i) / kRate, n);
  });
}

}  // namespace

AudioClipPtr Hooves() {
  static const AudioClipPtr c = Synth("hooves", 0.6f, 0.7f, [](std::vector<float>& s, Noise& n) {
    // Gaps of 0.11 and 0.19 s alternate, and the 0.19 s left after the last beat keeps the rhythm
    // when the clip repeats.
    const float beats[] = {0.f, 0.11f, 0.3f, 0.41f};
    for (int i = 0; i < 4; ++i) Knock(s, beats[i], i % 2 ? 160.f : 190.f, i % 2 ? 0.7f : 1.f, n);
  });
  return c;
}

namespace {
// One step on the ground: a single knock.
AudioClipPtr Step(const char* name, float pitch, float weight, float peak) {
  // 0.14 s holds the full 0.12 s knock.
  return Synth(name, 0.14f, peak, [=](std::vector<float>& s, Noise& n) { Knock(s, 0.f, pitch, weight, n); });
}
}  // namespace

AudioClipPtr Hoof() {
  static const AudioClipPtr c = Step("hoof", 175.f, 1.f, 0.7f);
  return c;
}

AudioClipPtr Paw() {
  static const AudioClipPtr c = Step("paw", 320.f, 0.5f, 0.4f);
  return c;
}

AudioClipPtr Paws() {
  static const AudioClipPtr c = Synth("paws", 0.4f, 0.4f, [](std::vector<float>& s, Noise& n) {
    // The last knock starts at 0.3 s and loses its final 0.02 s to the buffer's end, when its
    // envelope is already below 0.02.
    for (int i = 0; i < 4; ++i) Knock(s, 0.1f * float(i), 320.f, 0.5f, n);
  });
  return c;
}

AudioClipPtr Engine() {
  // Whole numbers of cycles in one second, so the loop joins without a click.
  static const AudioClipPtr c = SynthEach("engine", 1.f, 0.5f, [lp = 0.f](float t, Noise& n) mutable {
    // Swings between 0 and 1, 28 times a second, and pulses only the 168 Hz tone below.
    const float firing = 0.5f + 0.5f * std::sin(kTau * 28.f * t);
    lp += (n.Next() - lp) * 0.05f;
    return 0.5f * std::sin(kTau * 56.f * t) + 0.3f * std::sin(kTau * 112.f * t + 0.5f) +
           0.15f * std::sin(kTau * 168.f * t) * firing + 0.4f * lp;
  });
  return c;
}

AudioClipPtr Rotor() {
  static const AudioClipPtr c = SynthEach("rotor", 1.f, 0.5f, [lp = 0.f](float t, Noise& n) mutable {
    // The sixth power narrows each of the 12 beats: halfway down the cosine, 0.5 becomes about
    // 0.016. Like the 35 and 70 Hz tones, the beats fit one second in whole cycles.
    const float chop = std::pow(0.5f + 0.5f * std::cos(kTau * 12.f * t), 6.f);
    lp += (n.Next() - lp) * 0.08f;
    return chop * (lp * 1.5f + 0.4f * std::sin(kTau * 70.f * t)) + 0.1f * std::sin(kTau * 35.f * t);
  });
  return c;
}

AudioClipPtr Door() {
  static const AudioClipPtr c = Synth("door", 0.9f, 0.7f, [](std::vector<float>& s, Noise& n) {
    for (std::size_t i = 0; i < std::size_t(0.6f * kRate); ++i) {
      const float t = float(i) / kRate;
      // The pitch term swings between 240 and 600 Hz; multiplied by t as a phase, its swing is
      // heard wider as the creak goes on.
      const float f = 420.f + 180.f * std::sin(kTau * 1.3f * t);
      s[i] += 0.25f * std::sin(kTau * f * t) * (0.6f + 0.4f * std::sin(kTau * 23.f * t)) * Env(t, 0.05f, 0.5f);
    }
    // Starts just after the creak stops at 0.6 s. Its weight of 2 against the creak's 0.25 sets
    // the clip's peak, so the creak stays quiet beside it.
    Knock(s, 0.62f, 90.f, 2.f, n);
  });
  return c;
}

AudioClipPtr Chime() {
  static const AudioClipPtr c = SynthEach("chime", 0.7f, 0.6f, [](float t, Noise&) {
    return std::sin(kTau * 1318.5f * t) * Env(t, 0.003f, 0.15f) +
           std::sin(kTau * 1975.5f * t) * Env(t - 0.09f, 0.003f, 0.25f) * (t > 0.09f ? 1.f : 0.f);
  });
  return c;
}

AudioClipPtr Cheer() {
  static const AudioClipPtr c = SynthEach("cheer", 2.2f, 0.6f, [band = 0.f, low = 0.f](float t, Noise& n) mutable {
    const float x = n.Next();
    low += (x - low) * 0.12f;
    // Taking `low` away removes the rumble and this smoothing removes the hiss, leaving a middle
    // band of noise.
    band += ((x - low) - band) * 0.3f;
    // Half a sine: silent at both ends and loudest at 1.1 s.
    const float swell = std::sin(mathf::Pi * std::min(1.f, t / 2.2f));
    float voices = 0.f;
    for (int v = 0; v < 5; ++v) {
      const float f = 500.f + 110.f * float(v) + 60.f * std::sin(kTau * (0.7f + 0.3f * float(v)) * t);
      // The offset `v` keeps the five voices from starting in phase.
      voices += std::sin(kTau * f * t + float(v)) * 0.05f;
    }
    return swell * (band * 0.8f + voices);
  });
  return c;
}

AudioClipPtr Fanfare() {
  static const AudioClipPtr c = Synth("fanfare", 1.4f, 0.7f, [](std::vector<float>& s, Noise&) {
    const float notes[] = {523.25f, 659.25f, 783.99f, 1046.5f};
    const float at[] = {0.f, 0.15f, 0.3f, 0.5f};
    for (int k = 0; k < 4; ++k)
      for (std::size_t i = std::size_t(at[k] * kRate); i < s.size(); ++i) {
        // The start index is rounded down, so the first t can be just below zero (0.15 s is sample
        // 3307.5, taken as 3307); Env answers 0 there. Notes ring to the clip's end and pile up
        // into a chord.
        const float t = float(i) / kRate - at[k];
        const float e = Env(t, 0.01f, k == 3 ? 0.5f : 0.2f);
        s[i] += e * (std::sin(kTau * notes[k] * t) + 0.3f * std::sin(kTau * 2.f * notes[k] * t));
      }
  });
  return c;
}

AudioClipPtr FailTone() {
  static const AudioClipPtr c = Synth("fail", 1.2f, 0.6f, [](std::vector<float>& s, Noise&) {
    const float notes[] = {392.f, 349.23f, 293.66f};
    for (int k = 0; k < 3; ++k)
      for (std::size_t i = std::size_t(0.3f * float(k) * kRate); i < s.size(); ++i) {
        const float t = float(i) / kRate - 0.3f * float(k);
        // The last factor wavers the loudness between 0.8 and 1.2, six times a second.
        s[i] += Env(t, 0.01f, 0.3f) * std::sin(kTau * notes[k] * t) * (1.f + 0.2f * std::sin(kTau * 6.f * t));
      }
  });
  return c;
}

AudioClipPtr Click() {
  static const AudioClipPtr c = SynthEach("click", 0.06f, 0.5f, [](float t, Noise&) {
    return std::sin(kTau * 1800.f * t) * Env(t, 0.001f, 0.01f);
  });
  return c;
}

AudioClipPtr Checkpoint() {
  static const AudioClipPtr c = SynthEach("checkpoint", 0.4f, 0.6f, [](float t, Noise&) {
    const float f = t < 0.1f ? 880.f : 1174.7f;
    // The envelope restarts with the second note: at 0.15 s it is read at 0.05 s.
    return std::sin(kTau * f * t) * Env(t < 0.1f ? t : t - 0.1f, 0.003f, 0.08f);
  });
  return c;
}

AudioClipPtr RodKnock() {
  static const AudioClipPtr c = Synth("rodknock", 0.5f, 0.75f, [](std::vector<float>& s, Noise& n) {
    Knock(s, 0.f, 420.f, 1.f, n);
    Knock(s, 0.16f, 300.f, 0.6f, n);  // the bar landing
    Knock(s, 0.27f, 260.f, 0.3f, n);
  });
  return c;
}

AudioClipPtr Bonus() {
  static const AudioClipPtr c = SynthEach("bonus", 1.1f, 0.6f, [](float t, Noise&) {
    const float notes[] = {1046.5f, 1318.5f, 1568.f};  // C, E, G
    float v = 0.f;
    for (int k = 0; k < 3; ++k) {
      const float at = 0.11f * float(k);
      if (t < at) continue;
      // The octave above fades faster than the note itself, so each strike starts bright and
      // mellows.
      v += std::sin(kTau * notes[k] * t) * Env(t - at, 0.003f, 0.3f) + 0.3f * std::sin(kTau * 2.f * notes[k] * t) * Env(t - at, 0.002f, 0.12f);
    }
    return v;
  });
  return c;
}

AudioClipPtr Music() {
  // Eight bars of a bright country loop at 120 beats a minute: I - V - vi - IV, twice.
  static const AudioClipPtr c = Synth("music", 16.f, 0.35f, [](std::vector<float>& s, Noise&) {
    // Eight bars of four beats at 0.5 s fill the 16 s buffer exactly; changing one means changing
    // the other.
    constexpr float beat = 0.5f;
    const float roots[] = {196.f, 293.66f, 329.63f, 261.63f};  // G, D, E, C
    const bool minor[] = {false, false, true, false};
    for (int bar = 0; bar < 8; ++bar) {
      const float root = roots[bar % 4];
      // Equal-tempered steps of three or four semitones: above G at 196 Hz, the major third is
      // about 247 Hz.
      const float third = root * (minor[bar % 4] ? 1.1892f : 1.2599f);
      const float fifth = root * 1.4983f;
      for (int b = 0; b < 4; ++b) {
        const float at = (float(bar) * 4.f + float(b)) * beat;
        // Beats 0 and 2 play the root; beat 1 plays the third and beat 3 the fifth, both an octave
        // up.
        const float tone = b % 2 ? (b == 1 ? third : fifth) * 2.f : root;
        // A pluck runs half a beat into the next one; the size check cuts the last one at the
        // clip's end.
        for (std::size_t i = std::size_t(at * kRate); i < s.size() && i < std::size_t((at + beat * 1.5f) * kRate); ++i) {
          const float t = float(i) / kRate - at;
          const float pluck = Env(t, 0.004f, b % 2 ? 0.12f : 0.25f);
          s[i] += pluck * (std::sin(kTau * tone * t) + 0.4f * std::sin(kTau * 2.f * tone * t) +
                           0.15f * std::sin(kTau * 3.f * tone * t));
        }
        // a soft chord pad under each beat
        for (std::size_t i = std::size_t(at * kRate); i < s.size() && i < std::size_t((at + beat) * kRate); ++i) {
          const float t = float(i) / kRate - at;
          s[i] += 0.12f * Env(t, 0.05f, 0.4f) * (std::sin(kTau * root * 2.f * t) + std::sin(kTau * third * 2.f * t));
        }
      }
    }
  });
  return c;
}

// Every call adds another source to the object, so calling twice with one clip layers it.
AudioSource* Looping(GameObject& on, AudioClipPtr clip, float volume, AudioGroup group) {
  auto* source = on.AddComponent<AudioSource>();
  source->clip = std::move(clip);
  source->loop = true;
  source->volume = volume;
  source->group = group;
  return source;
}

}  // namespace px::content::sounds
