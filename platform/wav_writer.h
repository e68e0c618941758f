#pragma once
// The WAV file output (not for the core): a 44-byte header, then the frames
// as rendered. The header's sizes are rewritten after every append, so the
// file is complete whenever the renderer is between passes.
#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/sound.h"

struct WavFile {
  std::FILE* file = nullptr;
  uint32_t data_bytes = 0;   // written so far
};

// Opens `path` and writes the header for `format`; 1 on success. Caller thread.
int OpenWav(WavFile& wav, const std::string& path, const PcmFormat& format);
// Appends rendered bytes in `format` and brings the header up to date. Rendering thread.
void AppendWav(WavFile& wav, const void* bytes, uint32_t size, const PcmFormat& format);
// Closes the file. Caller thread, after the last render.
void CloseWav(WavFile& wav);
