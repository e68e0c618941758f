#pragma once
// Sample resources and waveform tables made up for tests and benchmarks.
#include <cstdint>
#include <vector>

// A sample resource in the 58-byte header layout; `claimed` overrides the data length.
std::vector<uint8_t> SampleResourceBytes(const std::vector<uint8_t>& data, uint32_t rate = 22050,
                                         uint16_t format_length = 18, int64_t claimed = -1);
// 100 waveforms: waveform w is a sine of (w % 4 + 1) cycles scaled to ±60.
std::vector<uint8_t> SineWaveformTable();
