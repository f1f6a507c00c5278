// Clips, sources and the master volume. A source's playing state is kept from the unscaled
// clock, so it is the same with a sound device, without one, and in tests.
#include <algorithm>
#include <cmath>

#include "audio_system.h"
#include "px/audio.h"
#include "px/time.h"

namespace px {

namespace {
// Null without a running system or an output. Play then still keeps its clock state, while
// one-shots do nothing.
engine::AudioSystem* Output() {
  engine::AudioSystem* s = engine::AudioSystem::Current();
  return s && s->HasOutput() ? s : nullptr;
}
}  // namespace

AudioClip::AudioClip(std::string name, std::vector<float> samples, int channels, int frequency)
    : name_(std::move(name)), samples_(std::move(samples)), channels_(std::clamp(channels, 1, 2)),
      frequency_(frequency > 0 ? frequency : 44100) {
  // Seven samples in two channels become six, which is three frames, so mixing never reads half a
  // frame.
  samples_.resize(samples_.size() - samples_.size() % std::size_t(channels_));  // whole frames only
  frames_ = samples_.size() / std::size_t(channels_);
}

AudioClip::AudioClip(std::string name, std::size_t frames, int channels, int frequency, Synth make)
    : name_(std::move(name)), make_(std::move(make)), frames_(frames), channels_(std::clamp(channels, 1, 2)),
      frequency_(frequency > 0 ? frequency : 44100), deferred_(true) {}

const std::vector<float>& AudioClip::Samples() const {
  if (deferred_) {
    // Frames and Length can be asked without making the sound. Threads that arrive together wait
    // here until the one run of make_ is done.
    std::call_once(made_, [this] {
      samples_ = make_ ? make_() : std::vector<float>();
      samples_.resize(frames_ * std::size_t(channels_), 0.f);  // exactly the length promised
    });
  }
  return samples_;
}

AudioSource::~AudioSource() {
  if (engine::AudioSystem* s = engine::AudioSystem::Current()) s->GetMixer().StopOwner(InstanceId());
}

void AudioSource::Play() {
  if (!IsActiveAndEnabled()) return;
  engine::AudioSystem* out = Output();
  // Only the source's own voice is stopped by id, so its one-shots ring on through a restart.
  if (out && voice_) out->GetMixer().Stop(voice_);
  voice_ = 0;
  if (!clip || clip->Frames() == 0) {
    playing_ = false;
    return;
  }
  // The floor keeps the division below finite. A 3 second clip at pitch 2 gets a length_ of 1.5
  // seconds.
  const float speed = std::max(pitch, 0.01f);
  playing_ = true;
  startTime_ = Time::UnscaledTime();
  length_ = clip->Length() / speed;
  if (out) {
    voice_ = out->GetMixer().Play(clip, 1.f, loop, speed, InstanceId(), group);
    // This must follow the mixer's Play, because SetOwnerGain only reaches voices that already
    // exist. The voice's own gain stays 1, as the volume comes in through the owner's gain.
    out->GetMixer().SetOwnerGain(InstanceId(), mute ? 0.f : std::clamp(volume, 0.f, 1.f));
    out->Track(*this);
  }
}

void AudioSource::Stop() {
  playing_ = false;
  voice_ = 0;
  // Stopping by owner ends the one-shots too, unlike the restart in Play.
  if (engine::AudioSystem* s = engine::AudioSystem::Current()) s->GetMixer().StopOwner(InstanceId());
}

void AudioSource::PlayOneShot(const AudioClipPtr& oneShot, float volumeScale) {
  // One-shots leave playing_ and voice_ alone, so IsPlaying does not report them and Play does not
  // cut them.
  if (!oneShot || !IsActiveAndEnabled()) return;
  engine::AudioSystem* out = Output();
  if (!out) return;
  out->GetMixer().Play(oneShot, std::max(volumeScale, 0.f), false, 1.f, InstanceId(), group);
  out->GetMixer().SetOwnerGain(InstanceId(), mute ? 0.f : std::clamp(volume, 0.f, 1.f));
  out->Track(*this);
}

bool AudioSource::IsPlaying() const {
  if (!playing_) return false;
  // playing_ stays true after a one-time clip runs out; the clock alone tells that it has ended.
  return loop || Time::UnscaledTime() - startTime_ < double(length_);
}

float AudioSource::PlaybackTime() const {
  if (!IsPlaying() || !clip) return 0.f;
  // Time within the clip, not on the clock: 2 seconds at pitch 1.5 is 3 seconds in, and a looping
  // 2 second clip wraps that to 1.
  const double t = (Time::UnscaledTime() - startTime_) * double(std::max(pitch, 0.01f));
  return float(loop ? std::fmod(t, double(clip->Length())) : t);
}

void AudioSource::PlayClipAtPoint(const AudioClipPtr& clip, const Vector3& /*position*/, float volume) {
  // Every sound is heard at full presence (the game has no 3D falloff), so the point only
  // says where it came from.
  if (engine::AudioSystem* out = Output()) out->GetMixer().Play(clip, std::clamp(volume, 0.f, 1.f), false, 1.f, 0);
}

void AudioSource::OnEnable() {
  if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioListener::SetVolume(float volume) {
  volume = std::clamp(volume, 0.f, 1.f);
  // Set outside the mixer as well, so the volume can be set and read back with no audio system
  // running.
  engine::SetMasterVolume(volume);
  if (engine::AudioSystem* s = engine::AudioSystem::Current()) s->GetMixer().SetMasterVolume(volume);
}

float AudioListener::Volume() { return engine::MasterVolume(); }

void AudioListener::SetGroupVolume(AudioGroup group, float volume) {
  // As unsigned, a negative group becomes a huge number and fails the same test.
  if (unsigned(group) >= unsigned(kAudioGroups)) return;
  volume = std::clamp(volume, 0.f, 1.f);
  engine::SetGroupVolume(group, volume);
  if (engine::AudioSystem* s = engine::AudioSystem::Current()) s->GetMixer().SetGroupVolume(group, volume);
}

float AudioListener::GroupVolume(AudioGroup group) {
  return unsigned(group) < unsigned(kAudioGroups) ? engine::GroupVolume(group) : 0.f;
}

}  // namespace px
