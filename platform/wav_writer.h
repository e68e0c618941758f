#pragma once
// The WAV file output (not for the core): a 44-byte header, then the frames
// as rendered. The header's sizes are rewritten after every append, so the
// file is complete whenever the renderer is between passes.
#include <cstdint>

struct SoundDevice;

// Opens the device's wav_path and writes the header; 1 on success. Caller thread.
int OpenWav(SoundDevice* device);
// Appends rendered bytes and brings the header up to date. Rendering thread.
void AppendWav(SoundDevice* device, const void* bytes, uint32_t size);
// Closes the file. Caller thread, after the last render.
void CloseWav(SoundDevice* device);
