// Sound: clips of samples made in code, audio sources on objects, one master volume and a
// volume per group (music, and the sound effects that are everything else).
// A source's playing state follows the real (unscaled) frame time, with or without a sound
// device, so headless runs and tests see the same IsPlaying as a player hears.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "px/component.h"
#include "px/math.h"

namespace px {

// PCM samples in -1..1, interleaved when there are two channels.
class AudioClip {
 public:
  AudioClip(std::string name, std::vector<float> samples, int channels = 1, int frequency = 44100);
  static std::shared_ptr<AudioClip> Create(std::string name, std::vector<float> samples,
                                           int channels = 1, int frequency = 44100) {
    return std::make_shared<AudioClip>(std::move(name), std::move(samples), channels, frequency);
  }

  // A clip of `frames` frames whose samples `make` gives the first time they are asked for (on
  // the thread that asks first); its length is known before.
  using Synth = std::function<std::vector<float>()>;
  AudioClip(std::string name, std::size_t frames, int channels, int frequency, Synth make);
  static std::shared_ptr<AudioClip> CreateDeferred(std::string name, std::size_t frames, int channels, int frequency, Synth make) {
    return std::make_shared<AudioClip>(std::move(name), frames, channels, frequency, std::move(make));
  }

  const std::string& Name() const { return name_; }
  int Channels() const { return channels_; }
  int Frequency() const { return frequency_; }
  std::size_t Frames() const { return frames_; }
  float Length() const { return float(Frames()) / float(frequency_); }  // seconds
  const std::vector<float>& Samples() const;

 private:
  std::string name_;
  mutable std::vector<float> samples_;
  Synth make_;
  mutable std::once_flag made_;
  std::size_t frames_;
  int channels_;
  int frequency_;
  bool deferred_ = false;
};

using AudioClipPtr = std::shared_ptr<AudioClip>;

// Which of the player's volumes a sound follows, on top of its own volume and the master volume.
enum class AudioGroup : std::uint8_t { Effects, Music };
inline constexpr int kAudioGroups = 2;

// Plays one clip at a time (Play restarts it), plus any number of one-shots on top.
// Disabling the source or its object stops everything it plays; enabling it with playOnAwake
// starts its clip again.
class AudioSource : public Component {
 public:
  ~AudioSource() override;

  AudioClipPtr clip;
  float volume = 1.f;  // 0..1; also scales the one-shots playing on this source
  float pitch = 1.f;   // playback speed; a change is heard at once on the playing clip
  bool loop = false;
  bool playOnAwake = true;  // plays `clip` whenever the source becomes enabled and active
  bool mute = false;
  AudioGroup group = AudioGroup::Effects;  // taken when a clip or one-shot starts

  void Play();
  void Stop();  // the clip and the one-shots
  // Plays `oneShot` once, overlapping whatever this source plays, at volume x volumeScale.
  void PlayOneShot(const AudioClipPtr& oneShot, float volumeScale = 1.f);
  // The clip (not the one-shots) is playing: looping, or its length not yet over.
  bool IsPlaying() const;
  float PlaybackTime() const;  // seconds into the clip

  // Plays a clip once, not tied to any object, as a sound effect.
  static void PlayClipAtPoint(const AudioClipPtr& clip, const Vector3& position, float volume = 1.f);

  void OnEnable() override;
  void OnDisable() override;
  std::uint32_t EngineVoice() const { return voice_; }  // the clip's voice in the mixer; 0: none

 private:
  bool playing_ = false;
  double startTime_ = 0.0;  // unscaled time at Play
  float length_ = 0.f;      // of the clip at the pitch it started with
  std::uint32_t voice_ = 0; // in the mixer, when there is sound output
};

// The master volume: 0 silences everything, 1 is full; and the volume of each group, heard
// at once on the sounds already playing. Each new engine starts them all at 1.
class AudioListener : public Component {
 public:
  static void SetVolume(float volume);
  static float Volume();
  static void SetGroupVolume(AudioGroup group, float volume);
  static float GroupVolume(AudioGroup group);
};

}  // namespace px
