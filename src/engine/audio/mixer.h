// Our mixer: voices of clips summed into an interleaved float buffer, with per-voice gain, a
// gain per owner (the source's volume, which also scales its one-shots), a gain per group (the
// player's music and effects volumes) and a master volume.
// The sound device's thread calls Mix; the main thread sends commands. Testable on a buffer
// with no device.
#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

#include "px/audio.h"

namespace px::engine {

class Mixer {
 public:
  static constexpr std::size_t kMaxVoices = 64;

  explicit Mixer(int sampleRate = 48000, int channels = 2);

  void SetFormat(int sampleRate, int channels);
  int SampleRate() const { return sampleRate_; }
  int Channels() const { return channels_; }

  // Starts a voice; the oldest voice makes room when kMaxVoices play. Returns its id (never 0).
  std::uint32_t Play(const AudioClipPtr& clip, float gain, bool loop, float pitch, std::uint64_t owner,
                     AudioGroup group = AudioGroup::Effects);
  void Stop(std::uint32_t voice);
  void StopOwner(std::uint64_t owner);
  void SetOwnerGain(std::uint64_t owner, float gain);
  // A playing voice's speed (and so its pitch), heard from the next samples.
  void SetPitch(std::uint32_t voice, float pitch);
  void SetMasterVolume(float volume);
  void SetGroupVolume(AudioGroup group, float volume);
  bool Playing(std::uint32_t voice) const;
  bool OwnerPlaying(std::uint64_t owner) const;
  std::size_t VoiceCount() const;

  // Overwrites `frames` frames of `out` (interleaved by Channels()), clamped to -1..1.
  void Mix(float* out, std::size_t frames);
  // A copy of everything Mix makes from now on, for a recording; TakeTap hands it over.
  void SetTap(bool on);
  std::vector<float> TakeTap();
  // Lets go of finished voices and their clips; on the main thread, so clips are never freed on
  // the sound device's thread.
  void Collect();

 private:
  struct Voice {
    std::uint32_t id = 0;
    std::uint64_t owner = 0;
    AudioClipPtr clip;
    double position = 0.0;  // clip frames
    double step = 1.0;      // clip frames per output frame
    float gain = 1.f;
    float ownerGain = 1.f;
    AudioGroup group = AudioGroup::Effects;
    bool loop = false;
    bool finished = false;
  };

  mutable std::mutex mutex_;
  std::vector<Voice> voices_;
  int sampleRate_;
  int channels_;
  float master_ = 1.f;
  float groups_[kAudioGroups] = {1.f, 1.f};
  bool tapping_ = false;
  std::vector<float> tap_;
  std::uint32_t nextId_ = 1;
};

}  // namespace px::engine
