// The SDL sound device: pulls from our mixer on SDL's audio thread. Only the desktop program
// links it; the headless engine and the game's tests have no SDL.
#include <SDL.h>

#include <algorithm>

#include "audio_system.h"
#include "px/engine/audio_device.h"

namespace px::engine {

namespace {
void FillFromMixer(void* userdata, Uint8* stream, int bytes) {
  auto* mixer = static_cast<Mixer*>(userdata);
  const int channels = std::max(1, mixer->Channels());
  mixer->Mix(reinterpret_cast<float*>(stream), std::size_t(bytes) / (sizeof(float) * std::size_t(channels)));
}
}  // namespace

namespace {
class SdlSoundOutput final : public SoundOutput {
 public:
  ~SdlSoundOutput() override { Close(); }
  bool Open(Mixer& mixer, std::string& error) override {
    if (!subsystem_) {
      if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = std::string("the audio system could not start (") + SDL_GetError() + ")";
        return false;
      }
      subsystem_ = true;
    }
    SDL_AudioSpec want{};
    want.freq = 48000;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = FillFromMixer;
    want.userdata = &mixer;
    SDL_AudioSpec have{};
    // The mixer follows the device's rate and channels; the sample format stays float.
    mixer.SetFormat(want.freq, want.channels);
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE);
    if (device_ == 0) {
      error = std::string("no sound device (") + SDL_GetError() + ")";
      return false;
    }
    SDL_LockAudioDevice(device_);
    mixer.SetFormat(have.freq, have.channels);
    SDL_UnlockAudioDevice(device_);
    return true;
  }
  void Close() override {
    if (device_ != 0) SDL_CloseAudioDevice(device_);
    device_ = 0;
    if (subsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    subsystem_ = false;
  }
  // SDL stops a device it has lost.
  bool Lost() const override { return device_ != 0 && SDL_GetAudioDeviceStatus(device_) == SDL_AUDIO_STOPPED; }
  void Pause(bool paused) override {
    if (device_ != 0) SDL_PauseAudioDevice(device_, paused ? 1 : 0);
  }

 private:
  SDL_AudioDeviceID device_ = 0;
  bool subsystem_ = false;
};
}  // namespace

std::unique_ptr<SoundOutput> MakeSdlSoundOutput() { return std::make_unique<SdlSoundOutput>(); }

bool OpenAudioDevice(Engine& engine) {
  InstallAudio(engine);
  AudioSystem* audio = engine.GetSystem<AudioSystem>();
  if (!audio->HasOutputDevice()) audio->UseOutput(MakeSdlSoundOutput());
  return audio->OpenDevice();
}

}  // namespace px::engine
