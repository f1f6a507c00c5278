// Audio system and the SDL sound device.
#include "audio_system.h"

#include <SDL.h>

#include <algorithm>

#include "px/engine/audio_device.h"
#include "px/log.h"

namespace px::engine {

namespace {
float g_master = 1.f;

void FillFromMixer(void* userdata, Uint8* stream, int bytes) {
  auto* mixer = static_cast<Mixer*>(userdata);
  const int channels = std::max(1, mixer->Channels());
  mixer->Mix(reinterpret_cast<float*>(stream), std::size_t(bytes) / (sizeof(float) * std::size_t(channels)));
}
}  // namespace

float MasterVolume() { return g_master; }
void SetMasterVolume(float volume) { g_master = volume; }

AudioSystem::AudioSystem() {
  g_master = 1.f;  // every engine starts at full volume
}

AudioSystem::~AudioSystem() { CloseDevice(); }

AudioSystem* AudioSystem::Current() {
  Engine* e = Engine::TryCurrent();
  return e ? e->GetSystem<AudioSystem>() : nullptr;
}

void AudioSystem::StartCapture(int sampleRate, int channels) {
  mixer_.SetFormat(sampleRate, channels);
  capturing_ = true;
}

void AudioSystem::Track(AudioSource& source) {
  const std::uint64_t owner = source.InstanceId();
  if (std::find(trackedOwners_.begin(), trackedOwners_.end(), owner) != trackedOwners_.end()) return;
  tracked_.emplace_back(&source);
  trackedOwners_.push_back(owner);
}

void AudioSystem::OnLateUpdate() {
  mixer_.SetMasterVolume(g_master);
  for (std::size_t i = 0; i < tracked_.size();) {
    AudioSource* s = tracked_[i].Get();
    const std::uint64_t owner = trackedOwners_[i];
    if (s) mixer_.SetOwnerGain(owner, s->mute ? 0.f : std::clamp(s->volume, 0.f, 1.f));
    if (!s || !mixer_.OwnerPlaying(owner)) {
      if (!s) mixer_.StopOwner(owner);
      tracked_.erase(tracked_.begin() + std::ptrdiff_t(i));
      trackedOwners_.erase(trackedOwners_.begin() + std::ptrdiff_t(i));
      continue;
    }
    ++i;
  }
  mixer_.Collect();
}

void AudioSystem::OnPause(bool paused) {
  if (deviceOpen_) SDL_PauseAudioDevice(device_, paused ? 1 : 0);
}

bool AudioSystem::OpenDevice() {
  if (deviceOpen_) return true;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    Log::Error("no sound: the audio system could not start ({}); the game plays silent", SDL_GetError());
    return false;
  }
  SDL_AudioSpec want{};
  want.freq = 48000;
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  want.samples = 1024;
  want.callback = FillFromMixer;
  want.userdata = &mixer_;
  SDL_AudioSpec have{};
  // The mixer follows the device's rate and channels; the sample format stays float.
  mixer_.SetFormat(want.freq, want.channels);
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE);
  if (device_ == 0) {
    Log::Error("no sound device ({}); the game plays silent", SDL_GetError());
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  SDL_LockAudioDevice(device_);
  mixer_.SetFormat(have.freq, have.channels);
  SDL_UnlockAudioDevice(device_);
  deviceOpen_ = true;
  SDL_PauseAudioDevice(device_, 0);
  Log::Info("sound: {} Hz, {} channels", have.freq, int(have.channels));
  return true;
}

void AudioSystem::CloseDevice() {
  if (!deviceOpen_) return;
  SDL_CloseAudioDevice(device_);
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  device_ = 0;
  deviceOpen_ = false;
}

void InstallAudio(Engine& engine) {
  if (!engine.GetSystem<AudioSystem>()) engine.AddSystem(std::make_unique<AudioSystem>());
}

bool OpenAudioDevice(Engine& engine) {
  InstallAudio(engine);
  return engine.GetSystem<AudioSystem>()->OpenDevice();
}

void CloseAudioDevice(Engine& engine) {
  if (AudioSystem* s = engine.GetSystem<AudioSystem>()) s->CloseDevice();
}

}  // namespace px::engine
