// The audio system: keeps the mixer's voices in step with the sources (volume, mute, master
// volume) once a frame, lets go of finished voices, and owns the sound output (the SDL device
// when the desktop program opens one). Headless there is no output and sources only keep their
// state.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "mixer.h"
#include "px/engine/audio_device.h"
#include "wav_writer.h"
#include "px/audio.h"
#include "px/engine/engine.h"

namespace px::engine {

// Where the mix goes: the SDL sound device, or a stand-in in tests.
class SoundOutput {
 public:
  virtual ~SoundOutput() = default;
  // Opens the default device pulling from `mixer` (set to the device's format); false with
  // `error` when there is none.
  virtual bool Open(Mixer& mixer, std::string& error) = 0;
  virtual void Close() = 0;
  // The open device went away (unplugged, or its server stopped).
  virtual bool Lost() const = 0;
  virtual void Pause(bool paused) = 0;
};
std::unique_ptr<SoundOutput> MakeSdlSoundOutput();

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
  // The output OpenDevice uses: the SDL device that OpenAudioDevice gives, or a stand-in.
  void UseOutput(std::unique_ptr<SoundOutput> output) { output_ = std::move(output); }
  bool HasOutputDevice() const { return static_cast<bool>(output_); }
  // A device went away and none has come back yet.
  bool DeviceLost() const { return lost_; }

  // Records what the mixer plays into a WAV file: what the device pulls when one is open,
  // otherwise the mix of each frame's real time, made here.
  bool StartRecording(const std::string& path, std::string* error);
  // Finishes the file; why a write failed, or empty.
  std::string StopRecording();
  bool Recording() const { return wav_.IsOpen(); }

  void OnLateUpdate() override;
  void OnPause(bool paused) override;
  void OnEndFrame() override;

 private:
  Mixer mixer_;
  std::vector<Ref<AudioSource>> tracked_;
  std::vector<std::uint64_t> trackedOwners_;
  std::unique_ptr<SoundOutput> output_;
  bool deviceOpen_ = false;
  bool lost_ = false;
  bool paused_ = false;
  float retryIn_ = 0.f;  // seconds until the next try for a device
  bool capturing_ = false;

  void WriteRecording(bool mixFrame);
  void NoteRecordingFailure();  // one log line when a write failed
  WavWriter wav_;
  bool failureTold_ = false;
  double pendingFrames_ = 0.0;      // frames of real time not yet mixed (no device)
};

// The master and group volumes as AudioListener sets them.
float MasterVolume();
void SetMasterVolume(float volume);
float GroupVolume(AudioGroup group);
void SetGroupVolume(AudioGroup group, float volume);

}  // namespace px::engine
