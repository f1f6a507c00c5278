// Voice mixing with linear resampling; mono clips go to every channel, stereo clips to two
// channels (or are averaged for a mono device).
#include "mixer.h"

#include <utility>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace px::engine {

// Play keeps the list at kMaxVoices or fewer, so with this reserve its push_back never has to
// reallocate.
Mixer::Mixer(int sampleRate, int channels) : sampleRate_(sampleRate), channels_(channels) {
  voices_.reserve(kMaxVoices);
}

void Mixer::SetFormat(int sampleRate, int channels) {
  std::lock_guard lock(mutex_);
  // A step counts clip frames per output frame, so a new output rate rescales it and running
  // voices keep their pitch. A 44100 Hz clip steps 0.91875 at 48000 Hz and half that at 96000 Hz.
  // Positions are in clip frames and need no change.
  for (Voice& v : voices_) v.step *= double(sampleRate_) / double(sampleRate);
  sampleRate_ = sampleRate;
  channels_ = channels;
}

std::uint32_t Mixer::Play(const AudioClipPtr& clip, float gain, bool loop, float pitch, std::uint64_t owner,
                          AudioGroup group) {
  // 0 means no voice was started. Refusing empty clips also protects Mix, where Frames() - 1 would
  // wrap around for a clip with no frames.
  if (!clip || clip->Frames() == 0 || clip->Frequency() <= 0) return 0;
  clip->Samples();  // a clip made on first use is made here, not on the device's thread
  std::lock_guard lock(mutex_);
  // Finished voices go first, so they never cost a playing voice its place.
  std::erase_if(voices_, [](const Voice& v) { return v.finished; });
  // New voices are appended and order is kept, so the front one is the oldest, looping or not.
  if (voices_.size() >= kMaxVoices) voices_.erase(voices_.begin());
  Voice v;
  v.id = nextId_++;
  // When the counter wraps it skips 0, which callers read as no voice.
  if (nextId_ == 0) nextId_ = 1;
  v.owner = owner;
  v.clip = clip;
  // The floor of 0.01 keeps the step above zero, so a zero or negative pitch plays very slowly
  // forward instead of standing still or running backwards.
  v.step = double(clip->Frequency()) / double(sampleRate_) * double(std::max(pitch, 0.01f));
  v.gain = gain;
  v.group = group;
  v.loop = loop;
  // A new voice of an owner starts at that owner's gain.
  for (const Voice& o : voices_)
    if (o.owner == owner && owner != 0) {
      // Owner 0 is left out so that voices without an owner don't share a gain. With no other
      // voice of the owner in the list, the gain stays 1 until SetOwnerGain is called.
      v.ownerGain = o.ownerGain;
      break;
    }
  voices_.push_back(std::move(v));
  return voices_.back().id;
}

void Mixer::SetPitch(std::uint32_t voice, float pitch) {
  std::lock_guard lock(mutex_);
  for (Voice& v : voices_)
    if (v.id == voice && v.clip) v.step = double(v.clip->Frequency()) / double(sampleRate_) * double(std::max(pitch, 0.01f));
}

void Mixer::Stop(std::uint32_t voice) {
  std::lock_guard lock(mutex_);
  // Only marked here: Mix skips the voice from then on, and Collect or the next Play removes it.
  for (Voice& v : voices_)
    if (v.id == voice) v.finished = true;
}

void Mixer::StopOwner(std::uint64_t owner) {
  std::lock_guard lock(mutex_);
  for (Voice& v : voices_)
    if (v.owner == owner) v.finished = true;
}

void Mixer::SetOwnerGain(std::uint64_t owner, float gain) {
  std::lock_guard lock(mutex_);
  for (Voice& v : voices_)
    if (v.owner == owner) v.ownerGain = gain;
}

void Mixer::SetMasterVolume(float volume) {
  std::lock_guard lock(mutex_);
  master_ = std::clamp(volume, 0.f, 1.f);
}

void Mixer::SetGroupVolume(AudioGroup group, float volume) {
  const int g = int(group);
  if (g < 0 || g >= kAudioGroups) return;
  std::lock_guard lock(mutex_);
  groups_[g] = std::clamp(volume, 0.f, 1.f);
}

bool Mixer::Playing(std::uint32_t voice) const {
  std::lock_guard lock(mutex_);
  return std::any_of(voices_.begin(), voices_.end(), [&](const Voice& v) { return v.id == voice && !v.finished; });
}

bool Mixer::OwnerPlaying(std::uint64_t owner) const {
  std::lock_guard lock(mutex_);
  return std::any_of(voices_.begin(), voices_.end(), [&](const Voice& v) { return v.owner == owner && !v.finished; });
}

std::size_t Mixer::VoiceCount() const {
  std::lock_guard lock(mutex_);
  return std::size_t(std::count_if(voices_.begin(), voices_.end(), [](const Voice& v) { return !v.finished; }));
}

void Mixer::SetTap(bool on) {
  std::lock_guard lock(mutex_);
  tapping_ = on;
  if (!on) tap_.clear();
}

std::vector<float> Mixer::TakeTap() {
  std::lock_guard lock(mutex_);
  return std::exchange(tap_, {});
}

void Mixer::Mix(float* out, std::size_t frames) {
  std::lock_guard lock(mutex_);
  const int outCh = channels_;
  // Voices are added on top of each other below, so the buffer must start at zero.
  std::memset(out, 0, frames * std::size_t(outCh) * sizeof(float));
  const std::size_t count = frames * std::size_t(outCh);
  // At zero master volume no voice advances, so each resumes where it was. The tap still gets the
  // silence, which keeps a recording's length right.
  if (master_ <= 0.f) {
    if (tapping_) tap_.insert(tap_.end(), out, out + count);
    return;
  }
  for (Voice& v : voices_) {
    if (v.finished) continue;
    const float gain = v.gain * v.ownerGain * groups_[int(v.group)] * master_;
    const AudioClip& clip = *v.clip;
    const float* src = clip.Samples().data();
    const int inCh = clip.Channels();
    const double length = double(clip.Frames());
    const std::size_t last = clip.Frames() - 1;
    for (std::size_t f = 0; f < frames; ++f) {
      if (v.position >= length) {
        if (!v.loop) {
          v.finished = true;
          break;
        }
        // The overshoot is kept so loops stay in time: with 100 frames, position 100.5 becomes
        // 0.5. fmod also copes with a step longer than the whole clip.
        v.position = std::fmod(v.position, length);
      }
      // Position 2.25 reads frame 2 and blends in a quarter of frame 3.
      const std::size_t i0 = std::size_t(v.position);
      const float t = float(v.position - double(i0));
      // Past the last frame a looping clip blends into its first; a one-shot holds its last.
      const std::size_t i1 = i0 < last ? i0 + 1 : (v.loop ? 0 : last);
      float* dst = out + f * std::size_t(outCh);
      // A voice with zero gain skips the sums but still advances below, so a muted source comes
      // back further on in its clip.
      if (gain != 0.f) {
        if (inCh == 1) {
          const float s = (src[i0] + (src[i1] - src[i0]) * t) * gain;
          for (int c = 0; c < outCh; ++c) dst[c] += s;
        } else {
          // Clip samples are interleaved; only the first two channels of a clip are read.
          const float* a = src + i0 * std::size_t(inCh);
          const float* b = src + i1 * std::size_t(inCh);
          const float l = (a[0] + (b[0] - a[0]) * t) * gain;
          const float r = (a[1] + (b[1] - a[1]) * t) * gain;
          if (outCh == 1) {
            dst[0] += (l + r) * 0.5f;
          } else {
            dst[0] += l;
            dst[1] += r;
            for (int c = 2; c < outCh; ++c) dst[c] += (l + r) * 0.5f;
          }
        }
      }
      v.position += v.step;
    }
  }
  // Clamped once after all voices are summed: 0.8 and 0.7 give 1.5, which goes out as 1. The tap
  // is filled afterwards, so it holds exactly what was output.
  for (std::size_t i = 0; i < count; ++i) out[i] = std::clamp(out[i], -1.f, 1.f);
  if (tapping_) tap_.insert(tap_.end(), out, out + count);
}

void Mixer::Collect() {
  // Declared outside the locked block so the clips are destroyed after it ends, and Mix never
  // waits on the lock while they are freed.
  std::vector<AudioClipPtr> released;  // freed after the lock is let go
  {
    std::lock_guard lock(mutex_);
    for (Voice& v : voices_)
      if (v.finished && v.clip) released.push_back(std::move(v.clip));
    std::erase_if(voices_, [](const Voice& v) { return v.finished; });
  }
}

}  // namespace px::engine

