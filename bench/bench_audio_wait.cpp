// How long the audio thread can wait on the callers' locks: one thread pulls
// 256-frame blocks through RenderAudio as an audio callback does, while
// caller threads create, fill, play, steer and release buffers as fast as
// they can. Every pull is timed; the figures are the slowest pulls with and
// without the callers (the difference is waiting, not mixing).
//
//   bench_audio_wait [--seconds=N] [--callers=K]     default 3 s, 3 callers
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "platform/audio/audio_output.h"
#include "platform/audio/sound_buffers.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr uint32_t kBlock = 256;

PcmFormat Pcm(uint16_t channels, uint16_t bits, uint32_t rate) {
  const uint16_t align = static_cast<uint16_t>(channels * bits / 8);
  return PcmFormat{1, channels, rate, rate * align, align, bits, 0};
}

void Caller(SoundDevice* d, int seed, const std::atomic<bool>* stop) {
  const PcmFormat f = Pcm(1, 8, 22050);
  std::vector<uint8_t> wave(22050);
  for (size_t i = 0; i < wave.size(); ++i) wave[i] = uint8_t(128 + ((i * 37 + seed) % 64) - 32);
  for (int round = 0; !stop->load(); ++round) {
    SoundBuffer* b = CreateSoundBuffer(d, BufferDescription{0x80E2, uint32_t(256 + round % 22050), &f});
    if (b == nullptr) continue;
    void* r;
    uint32_t n;
    if (!LockSoundBuffer(b, &r, &n, nullptr, nullptr)) std::abort();   // a buffer just made locks
    std::memcpy(r, wave.data(), n);
    // What these return is not what is measured: the wait they cause the pulls is.
    (void)UnlockSoundBuffer(b, r, n, nullptr, 0);
    for (int i = 0; i < 64; ++i) {
      (void)PlaySoundBuffer(b, i % 3 != 0);
      (void)SetSoundBufferFrequency(b, 8000 + 131 * uint32_t(i + seed));
      (void)SetSoundBufferVolume(b, -30 * i);
      (void)SetSoundBufferPan(b, 40 * i - 1200);
      SoundBufferState s;
      (void)GetSoundBufferState(b, &s);
    }
    ReleaseSoundBuffer(b);
  }
}

struct Figures {
  double max_us, p999_us, median_us;
  size_t pulls;
  double longest_wait_us;   // for a lock a caller held
};

Figures Pull(double seconds) {
  PcmFormat f;
  if (!GetAudioOutputFormat(&f)) std::abort();   // main chose the pulled output
  std::vector<uint8_t> out(kBlock * f.block_align);
  std::vector<double> us;
  TakeLongestAudioWait();
  const auto end = Clock::now() + std::chrono::duration<double>(seconds);
  while (Clock::now() < end) {
    const auto t0 = Clock::now();
    RenderAudio(out.data(), kBlock);
    us.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
  }
  std::sort(us.begin(), us.end());
  return {us.back(), us[us.size() * 999 / 1000], us[us.size() / 2], us.size(), TakeLongestAudioWait() / 1000.0};
}

}  // namespace

int main(int argc, char** argv) {
  double seconds = 3;
  int callers = 3;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a.rfind("--seconds=", 0) == 0) seconds = std::atof(a.c_str() + 10);
    if (a.rfind("--callers=", 0) == 0) callers = std::atoi(a.c_str() + 10);
  }
  UseAudioOutput(AudioOutputKind::pulled);
  SoundDevice* d = CreateSoundDevice();
  SoundBuffer* primary = CreateSoundBuffer(d, BufferDescription{kBufferPrimary, 0, nullptr});
  if (!SetSoundBufferFormat(primary, Pcm(2, 16, 44100))) std::abort();
  const Figures quiet = Pull(seconds);
  std::atomic<bool> stop{false};
  std::vector<std::thread> threads;
  for (int t = 0; t < callers; ++t) threads.emplace_back(Caller, d, t, &stop);
  const Figures busy = Pull(seconds);
  stop = true;
  for (auto& t : threads) t.join();
  ReleaseSoundBuffer(primary);
  ReleaseSoundDevice(d);
  std::printf("256-frame pulls at 44,100 Hz (a block lasts 5805 us)\n");
  std::printf("  alone:          %8zu pulls, median %6.1f us, 99.9%% %6.1f us, max %8.1f us\n", quiet.pulls,
              quiet.median_us, quiet.p999_us, quiet.max_us);
  std::printf("  with %d callers: %8zu pulls, median %6.1f us, 99.9%% %6.1f us, max %8.1f us\n", callers,
              busy.pulls, busy.median_us, busy.p999_us, busy.max_us);
  std::printf("  longest wait for a caller's lock: %.1f us (%.1f us alone)\n", busy.longest_wait_us,
              quiet.longest_wait_us);
  return 0;
}
