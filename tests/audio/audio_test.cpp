// Audio sources in a scene: playing state by the real clock, and what they put in the mix.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "audio_system.h"
#include "px/audio.h"
#include "px/engine/audio_device.h"
#include "px/game_object.h"
#include "px/test/test_world.h"
#include "px/time.h"

namespace px {
namespace {

constexpr int kRate = 48000;

AudioClipPtr Tone(float value, float seconds) {
  return AudioClip::Create("tone", std::vector<float>(std::size_t(seconds * kRate), value), 1, kRate);
}

class AudioTest : public ::testing::Test {
 protected:
  AudioTest() {
    engine::InstallAudio(world.engine());
    audio = world.engine().GetSystem<engine::AudioSystem>();
  }
  AudioSource* MakeSource(AudioClipPtr clip, bool playOnAwake = false) {
    AudioSource* s = nullptr;
    world.Build([&] {
      s = GameObject::Create("speaker")->AddComponent<AudioSource>();
      s->clip = std::move(clip);
      s->playOnAwake = playOnAwake;
    });
    return s;
  }
  // One block of the mix after the frame's sync; every sample of channel 0 must agree.
  float Level() {
    world.Step();
    std::vector<float> out(256 * 2);
    audio->GetMixer().Mix(out.data(), 256);
    for (std::size_t i = 2; i < out.size(); i += 2) EXPECT_NEAR(out[i], out[0], 1e-6f);
    return out[0];
  }

  test::TestWorld world;
  engine::AudioSystem* audio = nullptr;
};

TEST_F(AudioTest, PlayingLastsTheClipsLengthInRealTime) {
  AudioSource* s = MakeSource(Tone(0.1f, 0.5f));
  EXPECT_FALSE(s->IsPlaying());
  s->Play();
  Time::SetTimeScale(0.f);  // a paused game still hears its sounds end
  world.StepSeconds(0.4f);
  EXPECT_TRUE(s->IsPlaying());
  EXPECT_NEAR(s->PlaybackTime(), 0.4f, 0.02f);
  world.StepSeconds(0.15f);
  EXPECT_FALSE(s->IsPlaying());
  s->loop = true;
  s->Play();
  world.StepSeconds(2.f);
  EXPECT_TRUE(s->IsPlaying());
  s->Stop();
  EXPECT_FALSE(s->IsPlaying());
  s->Play();
  s->gameObject().SetActive(false);  // switching the object off stops it
  EXPECT_FALSE(s->IsPlaying());
  s->Play();  // and an inactive source does not start
  EXPECT_FALSE(s->IsPlaying());
}

TEST_F(AudioTest, PlayOnAwakeStartsWhenEnabled) {
  AudioSource* s = MakeSource(Tone(0.1f, 1.f), true);
  EXPECT_TRUE(s->IsPlaying());
  s->SetEnabled(false);
  EXPECT_FALSE(s->IsPlaying());
  s->SetEnabled(true);
  EXPECT_TRUE(s->IsPlaying());
}

TEST_F(AudioTest, VolumesOneShotsAndMasterInTheMix) {
  audio->StartCapture(kRate, 2);
  AudioSource* s = MakeSource(Tone(0.6f, 2.f));
  s->volume = 0.5f;
  s->Play();
  EXPECT_NEAR(Level(), 0.3f, 1e-5f);  // a clip at volume 0.5 mixes at half amplitude
  s->PlayOneShot(Tone(0.2f, 0.5f), 1.f);
  EXPECT_NEAR(Level(), 0.4f, 1e-5f);  // the one-shot adds on top, at the source's volume
  EXPECT_TRUE(s->IsPlaying());
  s->volume = 1.f;  // changed from the game each frame, heard from the next frame on
  EXPECT_NEAR(Level(), 0.8f, 1e-5f);
  AudioListener::SetVolume(0.f);
  EXPECT_EQ(Level(), 0.f);  // master volume 0 silences everything
  AudioListener::SetVolume(1.f);
  s->mute = true;
  EXPECT_EQ(Level(), 0.f);
  s->mute = false;
  s->Stop();
  EXPECT_EQ(Level(), 0.f);  // the one-shots stop with the source
  AudioSource::PlayClipAtPoint(Tone(0.25f, 0.5f), Vector3(0.f), 0.5f);
  EXPECT_NEAR(Level(), 0.125f, 1e-5f);
}

TEST_F(AudioTest, TheEffectsVolumeScalesEverySoundButTheMusic) {
  audio->StartCapture(kRate, 2);
  AudioSource* music = nullptr;
  AudioSource* engine = nullptr;
  world.Build([&] {
    music = GameObject::Create("music")->AddComponent<AudioSource>();
    music->clip = Tone(0.4f, 2.f);
    music->group = AudioGroup::Music;
    music->loop = true;
    engine = GameObject::Create("engine")->AddComponent<AudioSource>();
    engine->clip = Tone(0.2f, 2.f);
  });
  EXPECT_NEAR(Level(), 0.6f, 1e-5f);
  AudioListener::SetGroupVolume(AudioGroup::Effects, 0.5f);
  EXPECT_NEAR(Level(), 0.5f, 1e-5f);  // a sound already playing follows at once
  engine->PlayOneShot(Tone(0.2f, 1.f));
  AudioSource::PlayClipAtPoint(Tone(0.4f, 1.f), Vector3(0.f));
  EXPECT_NEAR(Level(), 0.8f, 1e-5f);  // one-shots and sounds of no source are effects too
  AudioListener::SetGroupVolume(AudioGroup::Effects, 0.f);
  EXPECT_NEAR(Level(), 0.4f, 1e-5f);  // only the music is left
  AudioListener::SetGroupVolume(AudioGroup::Music, 0.5f);
  EXPECT_NEAR(Level(), 0.2f, 1e-5f);
  AudioListener::SetGroupVolume(AudioGroup::Effects, 3.f);
  EXPECT_EQ(AudioListener::GroupVolume(AudioGroup::Effects), 1.f);
}

TEST(MasterVolume, IsClampedAndFullInEveryNewEngine) {
  {
    test::TestWorld first;
    engine::InstallAudio(first.engine());
    AudioListener::SetVolume(2.f);
    EXPECT_EQ(AudioListener::Volume(), 1.f);
    AudioListener::SetVolume(0.f);
    EXPECT_EQ(AudioListener::Volume(), 0.f);
    AudioListener::SetGroupVolume(AudioGroup::Effects, 0.f);
  }
  test::TestWorld next;
  engine::InstallAudio(next.engine());
  EXPECT_EQ(AudioListener::Volume(), 1.f);
  EXPECT_EQ(AudioListener::GroupVolume(AudioGroup::Effects), 1.f);
}

TEST_F(AudioTest, NoSoundDeviceMeansSilenceNotAFailure) {
  ::setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  EXPECT_FALSE(engine::OpenAudioDevice(world.engine()));
  ::unsetenv("SDL_AUDIODRIVER");
  EXPECT_EQ(world.log().Errors(), 1);
  EXPECT_TRUE(world.log().Contains("silent"));
  AudioSource* s = MakeSource(Tone(0.1f, 0.2f));
  s->Play();
  s->PlayOneShot(Tone(0.1f, 0.1f));
  EXPECT_TRUE(s->IsPlaying());
  world.StepSeconds(0.3f);
  EXPECT_FALSE(s->IsPlaying());
}

}  // namespace
}  // namespace px

namespace px {
namespace {

// A sound device the test unplugs and plugs back in.
struct FakeDevice {
  bool present = true;
  bool open = false;
  int opens = 0;
};
class FakeOutput final : public engine::SoundOutput {
 public:
  explicit FakeOutput(FakeDevice& d) : d_(d) {}
  bool Open(engine::Mixer& mixer, std::string& error) override {
    if (!d_.present) {
      error = "no sound device";
      return false;
    }
    mixer.SetFormat(44100, 2);
    d_.open = true;
    ++d_.opens;
    return true;
  }
  void Close() override { d_.open = false; }
  bool Lost() const override { return d_.open && !d_.present; }
  void Pause(bool) override {}

 private:
  FakeDevice& d_;
};

TEST(AudioDevice, AGoneDeviceLeavesTheGameSilentSaidOnceAndSoundComesBackWithADevice) {
  test::TestWorld world;
  world.Build([] {});
  engine::InstallAudio(world.engine());
  auto* audio = world.engine().GetSystem<engine::AudioSystem>();
  FakeDevice device;
  audio->UseOutput(std::make_unique<FakeOutput>(device));
  ASSERT_TRUE(audio->OpenDevice());
  EXPECT_TRUE(audio->HasOutput());

  device.present = false;  // unplugged
  world.StepSeconds(3.f);
  EXPECT_FALSE(audio->HasOutput());
  EXPECT_TRUE(audio->DeviceLost());
  EXPECT_FALSE(device.open);
  EXPECT_EQ(world.log().Count("sound device went away"), 1);
  EXPECT_EQ(world.log().Errors(), 0);

  device.present = true;  // plugged back in, or another device became the default
  world.StepSeconds(1.5f);
  EXPECT_TRUE(audio->HasOutput());
  EXPECT_FALSE(audio->DeviceLost());
  EXPECT_EQ(device.opens, 2);
  EXPECT_EQ(world.log().Count("sound is back"), 1);

  // A device that was never there is no loss: the game is silent from the start, said once.
  FakeDevice none;
  none.present = false;
  audio->CloseDevice();
  audio->UseOutput(std::make_unique<FakeOutput>(none));
  EXPECT_FALSE(audio->OpenDevice());
  world.StepSeconds(2.f);
  EXPECT_FALSE(audio->DeviceLost());
  EXPECT_EQ(world.log().Count("no sound"), 1);
}

}  // namespace
}  // namespace px
