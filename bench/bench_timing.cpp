// Cost of one busy tick's buffer operations from the control thread while
// the output renders on its own thread: 8 note starts (stop, rewind, rate,
// play once) and 16 volume changes. Goal: well under 20 microseconds.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "platform/audio/audio_output.h"
#include "platform/audio/sound_buffers.h"

namespace {

PcmFormat Mono8(uint32_t rate) { return PcmFormat{1, 1, rate, rate, 1, 8, 0}; }

void BM_BusyTick(benchmark::State& state) {
  UseAudioOutput(state.range(0) ? AudioOutputKind::null_output : AudioOutputKind::pulled);
  SoundDevice* device = CreateSoundDevice();
  std::vector<SoundBuffer*> voices;
  const PcmFormat f = Mono8(22050);
  for (int i = 0; i < 16; ++i) {
    SoundBuffer* b = CreateSoundBuffer(device, BufferDescription{0x80E2, 4000, &f});
    void* r;
    uint32_t n;
    if (b == nullptr || !LockSoundBuffer(b, &r, &n, nullptr, nullptr)) {
      state.SkipWithError("a voice's buffer could not be made");
      return;
    }
    std::memset(r, 100 + i, n);
    if (!UnlockSoundBuffer(b, r, n, nullptr, 0)) {
      state.SkipWithError("a voice's buffer could not be filled");
      return;
    }
    voices.push_back(b);
  }
  uint32_t tick = 0;
  // A tick's operations, on buffers that exist and with values in range: none is refused.
  for (auto _ : state) {
    ++tick;
    for (int i = 0; i < 8; ++i) {
      SoundBuffer* b = voices[(tick + i) % 16];
      (void)StopSoundBuffer(b);
      (void)SetSoundBufferPosition(b, 0);
      (void)SetSoundBufferFrequency(b, 8000 + 800 * ((tick + i) % 60));
      (void)PlaySoundBuffer(b, 0);
    }
    for (SoundBuffer* b : voices) (void)SetSoundBufferVolume(b, -int32_t((tick * 8) % 2040));
  }
  for (SoundBuffer* b : voices) ReleaseSoundBuffer(b);
  ReleaseSoundDevice(device);
  UseAudioOutput(AudioOutputKind::device);
}
BENCHMARK(BM_BusyTick)->ArgName("rendering_thread")->Arg(1)->Arg(0)->UseRealTime()
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
