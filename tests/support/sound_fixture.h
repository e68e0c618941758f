#pragma once
// Sound for tests: a pulled output on the virtual clock, an edition, and
// made-up resources (a sine waveform table, short drum samples), with the
// voice operations recorded as trace lines ("m0.3.0 play-loop", "d2 frequency 21700").
#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/test_resources.h"

// A sample resource in the 58-byte header layout; `claimed` overrides the data length.
std::vector<uint8_t> SampleResourceBytes(const std::vector<uint8_t>& data, uint32_t rate = 22050,
                                         uint16_t format_length = 18, int64_t claimed = -1);
// 100 waveforms: waveform w is a sine of (w % 4 + 1) cycles scaled to ±60.
std::vector<uint8_t> SineWaveformTable();

class SoundFixture {
 public:
  // Selects `edition`, a pulled output and the virtual clock, and installs the
  // made-up resources. Does not open the device.
  explicit SoundFixture(const char* edition = "2004-12-14");
  ~SoundFixture();   // closes the device and puts everything back

  TestResources resources;
  // The voice operations seen since the last Take, as trace lines.
  std::vector<std::string> Take();
  // Renders `frames` frames of the output as 16-bit stereo (left, right, ...).
  std::vector<int16_t> Render(uint32_t frames);
};
