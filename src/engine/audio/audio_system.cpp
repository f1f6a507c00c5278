// Audio system: the mixer kept in step with the sources, the recording, the device's comings and
// goings. The SDL sound device itself is in sdl_output.cpp, so the headless engine needs no SDL.
#include "audio_system.h"

#include <algorithm>

#include "px/engine/audio_device.h"
#include "px/log.h"
#include "px/time.h"

namespace px::engine {

namespace {
float g_master = 1.f;
float g_groups[kAudioGroups] = {1.f, 1.f};
}  // namespace

float MasterVolume() { return g_master; }
void SetMasterVolume(float volume) { g_master = volume; }
float GroupVolume(AudioGroup group) { return g_groups[int(group)]; }
void SetGroupVolume(AudioGroup group, float volume) { g_groups[int(group)] = volume; }

AudioSystem::AudioSystem() {
  // Every engine starts at full volume.
  g_master = 1.f;
  for (float& g : g_groups) g = 1.f;
}

AudioSystem::~AudioSystem() {
  CloseDevice();
  StopRecording();
}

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
  for (int g = 0; g < kAudioGroups; ++g) mixer_.SetGroupVolume(AudioGroup(g), g_groups[g]);
  for (std::size_t i = 0; i < tracked_.size();) {
    AudioSource* s = tracked_[i].Get();
    const std::uint64_t owner = trackedOwners_[i];
    if (s) {
      mixer_.SetOwnerGain(owner, s->mute ? 0.f : std::clamp(s->volume, 0.f, 1.f));
      if (s->EngineVoice()) mixer_.SetPitch(s->EngineVoice(), s->pitch);
    }
    if (!s || !mixer_.OwnerPlaying(owner)) {
      if (!s) mixer_.StopOwner(owner);
      tracked_.erase(tracked_.begin() + std::ptrdiff_t(i));
      trackedOwners_.erase(trackedOwners_.begin() + std::ptrdiff_t(i));
      continue;
    }
    ++i;
  }
  WriteRecording(true);
  mixer_.Collect();
}

bool AudioSystem::StartRecording(const std::string& path, std::string* error) {
  if (!deviceOpen_ && !capturing_) StartCapture(48000, 2);  // no device: the frames make the mix
  failureTold_ = false;
  if (!wav_.Open(path, mixer_.SampleRate(), mixer_.Channels(), error)) return false;
  pendingFrames_ = 0.0;
  mixer_.SetTap(deviceOpen_);
  return true;
}

void AudioSystem::WriteRecording(bool mixFrame) {
  if (!wav_.IsOpen()) return;
  // With a device the recording is what it pulled; without one (none, or lost) the frame's
  // real time is mixed here.
  mixer_.SetTap(deviceOpen_);
  if (deviceOpen_) {
    const std::vector<float> pulled = mixer_.TakeTap();
    wav_.Write(pulled.data(), pulled.size() / std::size_t(std::max(1, mixer_.Channels())));
    NoteRecordingFailure();
    return;
  }
  if (!mixFrame) return;
  pendingFrames_ += double(Time::UnscaledDeltaTime()) * mixer_.SampleRate();
  const auto frames = std::size_t(pendingFrames_);
  if (frames == 0) return;
  pendingFrames_ -= double(frames);
  std::vector<float> block(frames * std::size_t(mixer_.Channels()));
  mixer_.Mix(block.data(), frames);
  wav_.Write(block.data(), frames);
  NoteRecordingFailure();
}

void AudioSystem::NoteRecordingFailure() {
  if (wav_.IsOpen() || wav_.Failure().empty() || failureTold_) return;
  failureTold_ = true;
  Log::Error("the sound recording could not be written ({}); it stops after {} frames", wav_.Failure(), wav_.Frames());
}

std::string AudioSystem::StopRecording() {
  if (wav_.IsOpen()) {
    WriteRecording(false);  // what the device pulled last; no new frame is mixed at the end
    wav_.Close();
  }
  mixer_.SetTap(false);
  return wav_.Failure();
}

void AudioSystem::OnPause(bool paused) {
  paused_ = paused;
  if (deviceOpen_) output_->Pause(paused);
}

bool AudioSystem::OpenDevice() {
  if (deviceOpen_) return true;
  if (!output_) {
    Log::Error("no sound: this program has no sound output; the game plays silent");
    return false;
  }
  std::string error;
  if (!output_->Open(mixer_, error)) {
    Log::Error("no sound: {}; the game plays silent", error);
    return false;
  }
  deviceOpen_ = true;
  output_->Pause(paused_);
  Log::Info("sound: {} Hz, {} channels", mixer_.SampleRate(), mixer_.Channels());
  return true;
}

void AudioSystem::CloseDevice() {
  lost_ = false;
  if (!deviceOpen_) return;
  output_->Close();
  deviceOpen_ = false;
}

// A device that goes away leaves the game playing on silent, said once; the default device is
// tried again every second, so sound comes back with a device plugged in or a new default.
void AudioSystem::OnEndFrame() {
  constexpr float kRetrySeconds = 1.f;
  if (deviceOpen_ && output_->Lost()) {
    output_->Close();
    deviceOpen_ = false;
    lost_ = true;
    retryIn_ = kRetrySeconds;
    Log::Notice("the sound device went away; the game plays on silent until a device is back");
    return;
  }
  if (!lost_) return;
  retryIn_ -= Time::UnscaledDeltaTime();
  if (retryIn_ > 0.f) return;
  retryIn_ = kRetrySeconds;
  std::string error;
  if (!output_->Open(mixer_, error)) return;
  deviceOpen_ = true;
  lost_ = false;
  output_->Pause(paused_);
  Log::Notice("sound is back: {} Hz, {} channels", mixer_.SampleRate(), mixer_.Channels());
}


void InstallAudio(Engine& engine) {
  if (!engine.GetSystem<AudioSystem>()) engine.AddSystem(std::make_unique<AudioSystem>());
}

bool StartAudioRecording(Engine& engine, const std::string& path, std::string* error) {
  InstallAudio(engine);
  return engine.GetSystem<AudioSystem>()->StartRecording(path, error);
}

std::string StopAudioRecording(Engine& engine) {
  AudioSystem* s = engine.GetSystem<AudioSystem>();
  return s ? s->StopRecording() : std::string();
}

void CloseAudioDevice(Engine& engine) {
  if (AudioSystem* s = engine.GetSystem<AudioSystem>()) s->CloseDevice();
}

}  // namespace px::engine
