// The mixer on a buffer, with no sound device.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "mixer.h"

namespace px::engine {
namespace {

// Plays clips of constant samples through a mixer and checks the numbers in the output buffer, so
// each expected value can be worked out by hand from gains, lengths and rates. Constant makes a
// clip of a given number of frames, and MixFrames mixes one block into a fresh buffer. Samples are
// interleaved: in stereo, frame n has its left sample at 2n and its right at 2n + 1.
AudioClipPtr Constant(float value, std::size_t frames, int channels = 1, int rate = 48000) {
  return AudioClip::Create("c", std::vector<float>(frames * std::size_t(channels), value), channels, rate);
}

std::vector<float> MixFrames(Mixer& m, std::size_t frames) {
  // Prefilled with 99, far outside the output range, so a sample that Mix leaves unwritten fails
  // the checks.
  std::vector<float> out(frames * std::size_t(m.Channels()), 99.f);
  m.Mix(out.data(), frames);
  return out;
}

TEST(Mixer, GainsSumAndMasterVolume) {
  struct Voice {
    float value, gain;
    std::uint64_t owner;
  };
  struct Case {
    const char* what;
    std::vector<Voice> voices;
    float ownerGain;  // applied to owner 1
    float master;
    // Each voice counts as value times gain, times the owner's gain if owned by 1, and the sum is
    // scaled by the master. In the third case (0.4 * 1 + 0.4 * 0.5) * 0.5 = 0.3.
    float expected;
  } cases[] = {
      {"a clip at volume 0.5 is half as loud", {{0.8f, 0.5f, 1}}, 1.f, 1.f, 0.4f},
      {"a one-shot overlaps the clip", {{0.3f, 1.f, 1}, {0.2f, 1.f, 1}}, 1.f, 1.f, 0.5f},
      {"the source's volume scales its one-shots", {{0.4f, 1.f, 1}, {0.4f, 0.5f, 1}}, 0.5f, 1.f, 0.3f},
      {"master volume scales everything", {{0.4f, 1.f, 1}, {0.4f, 1.f, 2}}, 1.f, 0.5f, 0.4f},
      {"master volume 0 is silence", {{0.9f, 1.f, 1}, {0.5f, 1.f, 0}}, 1.f, 0.f, 0.f},
      {"the sum is clamped", {{0.8f, 1.f, 1}, {0.8f, 1.f, 2}}, 1.f, 1.f, 1.f},
  };
  for (const Case& c : cases) {
    Mixer m(48000, 2);
    // Clips of 1000 frames outlast the 256 mixed, so no voice ends inside the block.
    for (const Voice& v : c.voices) m.Play(Constant(v.value, 1000), v.gain, false, 1.f, v.owner);
    // Set after Play, so the gain has to reach voices that are already playing.
    m.SetOwnerGain(1, c.ownerGain);
    m.SetMasterVolume(c.master);
    auto out = MixFrames(m, 256);
    for (float s : out) ASSERT_NEAR(s, c.expected, 1e-6f) << c.what;
  }
}

TEST(Mixer, AClipEndsUnlessItLoops) {
  Mixer m(48000, 1);
  const std::uint32_t once = m.Play(Constant(0.5f, 100), 1.f, false, 1.f, 1);
  const std::uint32_t looped = m.Play(Constant(0.25f, 100), 1.f, true, 1.f, 2);
  auto out = MixFrames(m, 250);
  EXPECT_NEAR(out[99], 0.75f, 1e-6f);
  // The single clip's last frame is 99; from 100 on only the loop's 0.25 is left, and it wraps at
  // 100 and 200.
  EXPECT_NEAR(out[100], 0.25f, 1e-6f);
  EXPECT_NEAR(out[249], 0.25f, 1e-6f);
  EXPECT_FALSE(m.Playing(once));
  EXPECT_TRUE(m.Playing(looped));
  m.Collect();
  EXPECT_EQ(m.VoiceCount(), 1u);
  m.StopOwner(2);
  out = MixFrames(m, 10);
  for (float s : out) EXPECT_EQ(s, 0.f);
}

TEST(Mixer, ResamplesAndKeepsStereoApart) {
  Mixer m(48000, 2);
  m.Play(Constant(0.5f, 100, 1, 24000), 1.f, false, 1.f, 1);  // half the rate: twice as long
  auto out = MixFrames(m, 300);
  // 100 frames at 24000 fill 200 at 48000, so frame 199 still sounds and frame 201 is silent.
  EXPECT_NEAR(out[2 * 199], 0.5f, 1e-6f);
  EXPECT_EQ(out[2 * 201], 0.f);

  Mixer s(48000, 2);
  std::vector<float> lr(200);
  for (std::size_t i = 0; i < 100; ++i) lr[2 * i] = 0.6f, lr[2 * i + 1] = -0.2f;
  s.Play(AudioClip::Create("lr", lr, 2, 48000), 1.f, false, 1.f, 1);
  out = MixFrames(s, 50);
  // Samples 20 and 21 are the left and right of frame 10.
  EXPECT_NEAR(out[20], 0.6f, 1e-6f);
  EXPECT_NEAR(out[21], -0.2f, 1e-6f);
}

TEST(Mixer, LimitsItsVoices) {
  Mixer m(48000, 1);
  auto clip = Constant(0.01f, 1000);
  const std::uint32_t first = m.Play(clip, 1.f, false, 1.f, 1);
  // With the first voice this makes one more than the limit.
  for (std::size_t i = 0; i < Mixer::kMaxVoices; ++i) m.Play(clip, 1.f, false, 1.f, 1);
  EXPECT_EQ(m.VoiceCount(), Mixer::kMaxVoices);
  EXPECT_FALSE(m.Playing(first));  // the oldest made room
  EXPECT_EQ(m.Play(nullptr, 1.f, false, 1.f, 1), 0u);
}

}  // namespace
}  // namespace px::engine
