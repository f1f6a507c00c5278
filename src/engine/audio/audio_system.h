// The audio system: keeps the mixer's voices in step with the sources (volume, mute, master
// volume) once a frame, lets go of finished voices, and owns the SDL sound device when the
// desktop back end opens one. Headless there is no output and sources only keep their state.
#pragma once

#include <cstdint>
#include <vector>

#include "mixer.h"
#include "px/audio.h"
#include "px/engine/engine.h"

namespace px::engine {

class AudioSystem final : public System {
 public:
  AudioSystem();
  ~AudioSystem() override;

  static AudioSystem* Current();

  // Sound goes somewhere: a device is open, or a test captures the mix.
  bool HasOutput() const { return deviceOpen_ || capturing_; }
  bool DeviceOpen() const { return deviceOpen_; }
  // For tests: mix into buffers with Mixer().Mix, without a device.
  void StartCapture(int sampleRate, int channels);
  Mixer& GetMixer() { return mixer_; }

  // A source that has voices in the mixer; synced every frame until its voices end.
  void Track(AudioSource& source);

  bool OpenDevice();
  void CloseDevice();

  void OnLateUpdate() override;
  void OnPause(bool paused) override;

 private:
  Mixer mixer_;
  std::vector<Ref<AudioSource>> tracked_;
  std::vector<std::uint64_t> trackedOwners_;
  std::uint32_t device_ = 0;
  bool deviceOpen_ = false;
  bool capturing_ = false;
};

// The master volume as AudioListener sets it.
float MasterVolume();
void SetMasterVolume(float volume);

}  // namespace px::engine
