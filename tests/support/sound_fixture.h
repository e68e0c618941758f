#pragma once
// Sound for tests: a pulled output on the virtual clock, an edition, and
// made-up resources (a sine waveform table, short drum samples), with the
// voice operations recorded as trace lines ("m0.3.0 play-loop", "d2 frequency 21700").
#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/sample_builder.h"
#include "tests/support/test_resources.h"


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
