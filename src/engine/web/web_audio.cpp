// The browser's sound: a Web Audio processor node pulls our mixer's output on the page's own
// thread. Browsers keep a page's sound suspended until the player first touches or presses
// something; the page resumes it then (index.html).
#include <emscripten/emscripten.h>

#include <memory>
#include <vector>

#include "audio_system.h"
#include "px/engine/audio_device.h"

namespace px::engine {
namespace {

Mixer* g_mixer = nullptr;
std::vector<float> g_block;

// Called by the processor node for each block: interleaved stereo into our buffer, which the
// script then splits into the node's two channels.
extern "C" EMSCRIPTEN_KEEPALIVE float* paddock_mix(int frames) {
  g_block.assign(std::size_t(frames) * 2, 0.f);
  if (g_mixer) g_mixer->Mix(g_block.data(), std::size_t(frames));
  return g_block.data();
}

EM_JS(int, JsOpenSound, (), {
  const Ctx = window.AudioContext || window.webkitAudioContext;
  if (!Ctx) return 0;
  try {
    const ctx = new Ctx({latencyHint: 'interactive'});
    const node = ctx.createScriptProcessor(2048, 0, 2);
    node.onaudioprocess = (ev) => {
      const out = ev.outputBuffer;
      const n = out.length;
      const at = Module['_paddock_mix'](n) >> 2;
      const left = out.getChannelData(0), right = out.getChannelData(1);
      for (let i = 0; i < n; ++i) {
        left[i] = HEAPF32[at + 2 * i];
        right[i] = HEAPF32[at + 2 * i + 1];
      }
    };
    node.connect(ctx.destination);
    Module['paddockSound'] = ctx;
    return ctx.sampleRate | 0;
  } catch (e) {
    return 0;
  }
});

EM_JS(void, JsPauseSound, (int paused), {
  const ctx = Module['paddockSound'];
  if (!ctx) return;
  Module['paddockSoundPaused'] = !!paused;
  if (paused) ctx.suspend(); else if (Module['page'] && Module['page'].gestured) ctx.resume();
});

EM_JS(void, JsCloseSound, (), {
  const ctx = Module['paddockSound'];
  if (ctx) ctx.close();
  Module['paddockSound'] = null;
});

class WebSoundOutput final : public SoundOutput {
 public:
  ~WebSoundOutput() override { Close(); }
  bool Open(Mixer& mixer, std::string& error) override {
    const int rate = JsOpenSound();
    if (rate <= 0) {
      error = "this browser has no Web Audio";
      return false;
    }
    mixer.SetFormat(rate, 2);
    g_mixer = &mixer;
    return true;
  }
  void Close() override {
    if (!g_mixer) return;
    g_mixer = nullptr;
    JsCloseSound();
  }
  bool Lost() const override { return false; }
  void Pause(bool paused) override { JsPauseSound(paused ? 1 : 0); }
};

}  // namespace

bool OpenAudioDevice(Engine& engine) {
  InstallAudio(engine);
  AudioSystem* audio = engine.GetSystem<AudioSystem>();
  if (!audio->HasOutputDevice()) audio->UseOutput(std::make_unique<WebSoundOutput>());
  return audio->OpenDevice();
}

}  // namespace px::engine
