/*
 * Sets up the sound output for the mixer tests, feeds it samples and reads back what it renders.
 * SetUp picks the pulled output before creating the device, and the primary buffer's format then
 * sets what Render returns. Buffers from the builders belong to the test, which releases them
 * before TearDown lets the device go.
 */
#include "mixer_fixture.h"

#include <cstring>

PcmFormat Pcm(uint16_t channels, uint16_t bits, uint32_t rate) {
  // Bytes per frame: 2 channels of 16 bits give 4, hence 176,400 bytes a second at 44,100 Hz.
  const uint16_t align = static_cast<uint16_t>(channels * bits / 8);
  return PcmFormat{1, channels, rate, rate * align, align, bits, 0};
}

void MixerTest::SetUp() {
  UseAudioOutput(AudioOutputKind::pulled);
  device_ = CreateSoundDevice();
  ASSERT_NE(device_, nullptr);
  primary_ = CreateSoundBuffer(device_, BufferDescription{kBufferPrimary, 0, nullptr});
  ASSERT_NE(primary_, nullptr);
  ASSERT_EQ(SetSoundBufferFormat(primary_, Pcm(2, 16, 44100)), 1);
}

void MixerTest::TearDown() {
  ReleaseSoundBuffer(primary_);
  ReleaseSoundDevice(device_);
  // The output kind outlasts the fixture, so it is put back for later tests.
  UseAudioOutput(AudioOutputKind::device);
}

SoundBuffer* MixerTest::MonoBuffer(const std::vector<int16_t>& samples, uint32_t rate) {
  const PcmFormat format = Pcm(1, 16, rate);
  const auto bytes = static_cast<uint32_t>(samples.size() * 2);
  SoundBuffer* b = CreateSoundBuffer(device_, BufferDescription{0x80E2, bytes, &format});
  // EXPECT, not ASSERT, because a fatal assertion cannot be used in a function that returns a
  // value.
  EXPECT_NE(b, nullptr);
  void* r1;
  void* r2;
  uint32_t n1, n2;
  EXPECT_EQ(LockSoundBuffer(b, &r1, &n1, &r2, &n2), 1);
  std::memcpy(r1, samples.data(), n1);
  EXPECT_EQ(UnlockSoundBuffer(b, r1, n1, r2, n2), 1);
  return b;
}

SoundBuffer* MixerTest::ConstantBuffer(uint32_t frames, int16_t value, uint32_t rate) {
  return MonoBuffer(std::vector<int16_t>(frames, value), rate);
}

std::vector<int16_t> MixerTest::Render(uint32_t frames) {
  std::vector<int16_t> out(static_cast<size_t>(frames) * 2);
  RenderAudio(out.data(), frames);
  return out;
}

SoundBufferState MixerTest::State(const SoundBuffer* buffer) {
  SoundBufferState s{};
  EXPECT_EQ(GetSoundBufferState(buffer, &s), 1);
  return s;
}

std::vector<int16_t> Channel(const std::vector<int16_t>& stereo, int channel) {
  std::vector<int16_t> out;
  // From L0 R0 L1 R1, channel 1 starts at index 1 and takes R0 and R1.
  for (size_t i = static_cast<size_t>(channel); i < stereo.size(); i += 2) out.push_back(stereo[i]);
  return out;
}
