#pragma once
// A pulled device rendering 44,100 Hz 16-bit stereo, and small builders for
// buffers whose contents make a fault easy to see.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/audio/audio_output.h"
#include "platform/audio/sound_buffers.h"

// PCM format record for `channels`, `bits` and `rate`.
PcmFormat Pcm(uint16_t channels, uint16_t bits, uint32_t rate);

class MixerTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A 16-bit mono buffer holding `samples`, at `rate`.
  SoundBuffer* MonoBuffer(const std::vector<int16_t>& samples, uint32_t rate = 44100);
  // A 16-bit mono buffer of `frames` copies of `value`.
  SoundBuffer* ConstantBuffer(uint32_t frames, int16_t value, uint32_t rate = 44100);
  // Renders `frames` frames; interleaved left, right.
  std::vector<int16_t> Render(uint32_t frames);
  SoundBufferState State(const SoundBuffer* buffer);
  // Output frames of a ramp at the fixture's rate: a start or a change of
  // volume or pan is heard in full, and a stop is silent, after them.
  static uint32_t Ramp() { return RampFrames(44100); }

  SoundDevice* device_ = nullptr;
  SoundBuffer* primary_ = nullptr;
};

// Left (channel 0) or right (1) samples of an interleaved stereo render.
std::vector<int16_t> Channel(const std::vector<int16_t>& stereo, int channel);
