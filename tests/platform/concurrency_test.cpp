// Buffer operations from several threads while the output renders on its
// own thread: nothing may race (run under ThreadSanitizer) or get lost.
#include <atomic>
#include <thread>
#include <vector>

#include "mixer_fixture.h"
#include "platform/time/timer.h"

namespace {

// Each thread works on buffers of its own but on one shared device. Failures are counted in an
// atomic because several threads add to it.
void Hammer(SoundDevice* device, int seed, std::atomic<int>* failures) {
  const PcmFormat f = Pcm(1, 8, 22050);
  for (int round = 0; round < 40; ++round) {
    SoundBuffer* b = CreateSoundBuffer(device, BufferDescription{0x80E2, 64u + uint32_t(seed), &f});
    if (b == nullptr) {
      ++*failures;
      continue;
    }
    void* r;
    uint32_t n;
    EXPECT_EQ(LockSoundBuffer(b, &r, &n, nullptr, nullptr), 1);
    for (uint32_t i = 0; i < n; ++i) static_cast<uint8_t*>(r)[i] = uint8_t(i * 7 + seed);
    EXPECT_EQ(UnlockSoundBuffer(b, r, n, nullptr, 0), 1);
    for (int i = 0; i < 50; ++i) {
      EXPECT_EQ(PlaySoundBuffer(b, i % 3 != 0), 1);
      EXPECT_EQ(SetSoundBufferFrequency(b, 1000 + 97 * uint32_t(i + seed)), 1);
      EXPECT_EQ(SetSoundBufferVolume(b, -20 * i), 1);
      EXPECT_EQ(SetSoundBufferPan(b, 50 * i - 1200), 1);
      // Stays below 64, the size of the smallest buffer.
      EXPECT_EQ(SetSoundBufferPosition(b, uint32_t(i % 64)), 1);
      SoundBufferState s;
      // No other thread changes this buffer, so the frequency just set must read back at once,
      // whether or not the output has rendered since.
      if (!GetSoundBufferState(b, &s) || s.frequency != 1000 + 97 * uint32_t(i + seed)) ++*failures;
      if (i % 10 == 0) {
        EXPECT_EQ(StopSoundBuffer(b), 1);
      }
    }
    ReleaseSoundBuffer(b);
  }
}

TEST(Concurrency, BufferOperationsFromManyThreadsWhileTheOutputRenders) {
  // Chosen before the device is created, and set back at the end for later tests.
  UseAudioOutput(AudioOutputKind::null_output);
  SoundDevice* d = CreateSoundDevice();
  ASSERT_NE(d, nullptr);
  std::atomic<int> failures{0};
  // One thread as a timer would be, the others as the window thread.
  auto tick = [](uint32_t, void* user) {
    auto* dev = static_cast<SoundDevice*>(user);
    const PcmFormat f = Pcm(1, 16, 44100);
    SoundBuffer* b = CreateSoundBuffer(dev, BufferDescription{0x80E2, 200, &f});
    EXPECT_EQ(PlaySoundBuffer(b, 0), 1);
    ReleaseSoundBuffer(b);
  };
  const uint32_t id = StartPeriodicTimer(1, 1, tick, d);
  std::vector<std::thread> threads;
  for (int t = 0; t < 3; ++t) threads.emplace_back(Hammer, d, t, &failures);
  for (auto& t : threads) t.join();
  // The timer's callback uses the device, so the timer is stopped before the device is released.
  EXPECT_EQ(KillPeriodicTimer(id), 1);
  EXPECT_EQ(failures.load(), 0);
  ReleaseSoundDevice(d);
  UseAudioOutput(AudioOutputKind::device);
}

// A device nobody pulls keeps taking operations: the queue drains itself.
TEST_F(MixerTest, ManyOperationsWithoutRenderingAreNotLost) {
  SoundBuffer* b = ConstantBuffer(100, 1000);
  // Nothing renders during these calls, so they pile up with no one to take them. The volume set
  // last must still win.
  for (int i = 0; i < 30000; ++i) EXPECT_EQ(SetSoundBufferVolume(b, -(i % 100)), 1);
  EXPECT_EQ(SetSoundBufferVolume(b, -600), 1);
  EXPECT_EQ(PlaySoundBuffer(b, 1), 1);
  const std::vector<int16_t> out = Render(Ramp() + 8);
  // Volume is in hundredths of a decibel: -600 is -6 dB, a factor of 10^(-6/20) = 0.501187, so
  // 1000 becomes about 501. The sample is read two frames past the ramp, once the level has
  // settled.
  EXPECT_NEAR(out[2 * (Ramp() + 2)], 1000 * 0.501187, 1.0);
  ReleaseSoundBuffer(b);
}

}  // namespace
