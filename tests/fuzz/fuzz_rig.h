#pragma once
// What the fuzz targets that make sound share: the real voices and mixer on a
// pulled output and the virtual clock, with made-up resources (a sine
// waveform table, short decaying drums, the silent keep-alive sample) that a
// target may shadow with the bytes under test. Caller's thread only; one
// device at a time, opened and closed once per input, so every input starts
// from the program's start-up state and a finding replays alone.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "editions/edition_profile.h"

// One resource a target supplies for the next OpenRig (the bytes are not copied).
struct RigResource {
  const char* name;
  const char* type;
  std::span<const uint8_t> bytes;
};

// Selects `edition` (22 kHz 8-bit or 44 kHz 16-bit output, keep-alive or not),
// puts the made-up resources and `extra` (shadowing them) in use and opens
// the device, which starts the engine (`with_engine`) or only hands the
// voices the device and the waveform table (targets of the voices alone skip
// the engine's note pools). 1 when the engine or the voices started.
int OpenRig(const EditionProfile& edition, std::span<const RigResource> extra = {}, bool with_engine = true);
// Stops and ends the engine (or releases every voice buffer), closes the device
// and resets the engine.
void CloseRig();

// The edition picked by `selector` (any byte: all fifteen in turn; 0 the newest).
const EditionProfile& RigEdition(uint8_t selector);

// Pulls `frames` frames of the mix; virtual-clock ticks fire inside.
void RenderRig(uint32_t frames);

// A scratch file of this process for the file loaders, holding `bytes`; its path.
const std::string& WriteRigFile(std::span<const uint8_t> bytes);
