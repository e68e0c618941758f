#pragma once
// A recorded sample: a fixed 58-byte header and the samples. Only the format
// record at byte 20, the data length at byte 54 and the samples from byte 58
// are read; no chunk is walked, so a format length of 16 or 18 reads the same.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/audio/sound_buffers.h"

constexpr size_t kSampleHeaderBytes = 58;
// The most sample bytes a file may hold: the largest sound buffer.
constexpr size_t kLargestSampleBytes = size_t(1) << 28;
constexpr size_t kSampleFormatOffset = 20;
constexpr size_t kSampleLengthOffset = 54;

struct SampleView {
  PcmFormat format;
  std::span<const uint8_t> data;
};

// True, with the format and the data, when the header is whole and the data
// length stays within the bytes; a sample that claims more is refused.
[[nodiscard]] bool ReadSampleResource(std::span<const uint8_t> bytes, SampleView& sample);

// Reads a whole sample file; false when it does not open or does not begin with "RIFF".
[[nodiscard]] bool ReadSampleFile(const char* path, std::vector<uint8_t>& bytes);

// A buffer of the device holding the sample, stopped at 0; null on failure.
[[nodiscard]] SoundBuffer* MakeSampleBuffer(SoundDevice* device, uint32_t flags, const SampleView& sample);
