// Offline mixing throughput: 24 voices into 44,100 Hz 16-bit stereo (or
// 22,050 Hz 8-bit stereo, most editions' output) on one thread. 16 short looping melody buffers (8 to 256 frames, 8 to 63 kHz) and
// 8 one-shot drums (0.3 to 1 s at 22,050 Hz) retriggered every 100 ms; every
// voice gets a new rate, volume and pan every 120 ms.
//
//   bench_mixer                       Google Benchmark figures
//   bench_mixer --render-seconds=N [--portable] [--22k]   renders N seconds once (for callgrind:
//     valgrind --tool=callgrind --toggle-collect='RenderAudio*' bench_mixer --render-seconds=10)
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/audio/audio_output.h"
#include "platform/audio/mixer_kernels.h"
#include "platform/audio/sound_buffers.h"

namespace {

constexpr uint32_t kChunk = 512;  // frames per pull, as an audio callback would ask

PcmFormat Pcm(uint16_t channels, uint16_t bits, uint32_t rate) {
  const uint16_t align = static_cast<uint16_t>(channels * bits / 8);
  return PcmFormat{1, channels, rate, rate * align, align, bits, 0};
}

SoundBuffer* Make8Bit(SoundDevice* d, const std::vector<uint8_t>& bytes, uint32_t rate) {
  const PcmFormat f = Pcm(1, 8, rate);
  SoundBuffer* b = CreateSoundBuffer(d, BufferDescription{0x80E2, uint32_t(bytes.size()), &f});
  void* r;
  uint32_t n;
  // A scene that cannot be built would measure nothing.
  if (b == nullptr || !LockSoundBuffer(b, &r, &n, nullptr, nullptr)) std::abort();
  std::memcpy(r, bytes.data(), n);
  if (!UnlockSoundBuffer(b, r, n, nullptr, 0)) std::abort();
  return b;
}

// The scene: a device, 16 melody voices and 8 drums, and the time in ms.
struct Scene {
  SoundDevice* device;
  SoundBuffer* primary;
  std::vector<SoundBuffer*> melody, drums;
  uint32_t ms = 0;
  uint32_t rate;
  std::vector<int16_t> out = std::vector<int16_t>(kChunk * 2);

  // Output at `rate`: 44,100 Hz is 16-bit, 22,050 Hz 8-bit.
  Scene(int voices, uint32_t output_rate) : rate(output_rate) {
    UseAudioOutput(AudioOutputKind::pulled);
    device = CreateSoundDevice();
    primary = CreateSoundBuffer(device, BufferDescription{kBufferPrimary, 0, nullptr});
    if (!SetSoundBufferFormat(primary, Pcm(2, rate == 44100 ? 16 : 8, rate))) std::abort();
    const int melody_count = voices * 2 / 3, drum_count = voices - melody_count;
    for (int i = 0; i < melody_count; ++i) {
      std::vector<uint8_t> cycle(8u << (i % 6));
      for (size_t j = 0; j < cycle.size(); ++j)
        cycle[j] = uint8_t(128 + 60 * std::sin(6.2831853 * j / cycle.size() + i));
      melody.push_back(Make8Bit(device, cycle, 22050));
      (void)PlaySoundBuffer(melody.back(), 1);   // it exists: never refused
    }
    for (int i = 0; i < drum_count; ++i) {
      std::vector<uint8_t> hit(6615 + 2205u * i);  // 0.3 s to 1 s
      for (size_t j = 0; j < hit.size(); ++j) hit[j] = uint8_t(128 + ((j * 2654435761u) >> 26) - 32);
      drums.push_back(Make8Bit(device, hit, 22050));
    }
    Events(0);
  }
  ~Scene() {
    for (SoundBuffer* b : melody) ReleaseSoundBuffer(b);
    for (SoundBuffer* b : drums) ReleaseSoundBuffer(b);
    ReleaseSoundBuffer(primary);
    ReleaseSoundDevice(device);
  }
  // What the song does at `t` ms: operations on buffers that exist, with
  // values in range, which nothing refuses.
  void Events(uint32_t t) {
    if (t % 100 == 0)
      for (SoundBuffer* d : drums) {
        (void)StopSoundBuffer(d);
        (void)SetSoundBufferPosition(d, 0);
        (void)PlaySoundBuffer(d, 0);
      }
    if (t % 120 == 0) {
      int i = int(t / 120);
      for (SoundBuffer* b : melody) {
        ++i;
        (void)SetSoundBufferFrequency(b, 8000 + uint32_t(i * 7919) % 55000);
        (void)SetSoundBufferVolume(b, -(i * 37) % 1200);
        (void)SetSoundBufferPan(b, (i * 411) % 5120 - 2560);
      }
      for (SoundBuffer* d : drums) {
        ++i;
        (void)SetSoundBufferFrequency(d, 16000 + uint32_t(i * 331) % 12000);
        (void)SetSoundBufferVolume(d, -(i * 53) % 900);
        (void)SetSoundBufferPan(d, (i * 713) % 5120 - 2560);
      }
    }
  }
  // Renders `ms` milliseconds, stopping at every event.
  void Run(uint32_t span_ms) {
    for (uint32_t end = ms + span_ms; ms < end; ms += 20) {
      uint32_t frames = rate / 50;  // 20 ms: both event periods are multiples of it
      while (frames > 0) {
        const uint32_t n = std::min(frames, kChunk);
        RenderAudio(out.data(), n);
        frames -= n;
      }
      Events(ms + 20);
    }
  }
};

void BM_Mix(benchmark::State& state) {
  UsePortableMixKernelsOnly(state.range(1) != 0);
  const uint32_t rate = static_cast<uint32_t>(state.range(2));
  Scene scene(static_cast<int>(state.range(0)), rate);
  for (auto _ : state) scene.Run(1000);
  UsePortableMixKernelsOnly(false);
  state.counters["audio_s_per_cpu_s"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["voice_samples_per_s"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * rate * state.range(0), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Mix)->ArgNames({"voices", "portable", "rate"})
    ->Args({24, 0, 44100})->Args({24, 1, 44100})->Args({12, 0, 44100})->Args({24, 0, 22050})
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  uint32_t rate = 44100;
  for (int i = 1; i < argc; ++i) {
    if (std::string(argv[i]) == "--portable") UsePortableMixKernelsOnly(true);
    if (std::string(argv[i]) == "--22k") rate = 22050;
  }
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg.rfind("--render-seconds=", 0) == 0) {
      const int seconds = std::stoi(arg.substr(17));
      Scene scene(24, rate);
      scene.Run(1000u * seconds);
      std::printf("rendered %d s of 24 voices at %u Hz: %llu voice-samples\n", seconds, rate,
                  static_cast<unsigned long long>(seconds) * rate * 24);
      return 0;
    }
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
