#pragma once
// Offline audio for tests and tools: the mix is pulled by the caller and
// timers run on the virtual clock, so a run renders the same bytes each time.
// Caller's thread only.
#include <cstdint>
#include <vector>

// Selects the pulled output (or a WAV file when `wav_path` is given) and the
// virtual clock for the devices and timers created from now on.
void UseOfflineAudio(const char* wav_path = nullptr);
// Leaves offline audio: the real device output and thread timers again.
void LeaveOfflineAudio();
// Renders `frames` frames of the current device's output format; the bytes.
std::vector<uint8_t> RenderOfflineFrames(uint32_t frames);
// Renders `ms` milliseconds (rounded down to whole frames) of output.
std::vector<uint8_t> RenderOfflineMilliseconds(uint32_t ms);
