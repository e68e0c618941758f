#pragma once
// The WAV file output (not for the core): a 44-byte header, then the frames
// as rendered. Frames are written in large blocks (kWavWriteBlock) and the
// header's sizes are set when the file closes, so a file is complete only
// once CloseWav returned 1; writers that must never leave a short file under
// its name write beside it and rename (zvo render does).
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "platform/audio/sound_buffers.h"

// Bytes handed to the system per write: small writes cost more system time than the mix.
constexpr size_t kWavWriteBlock = 256 * 1024;

struct WavFile {
  std::FILE* file = nullptr;
  std::unique_ptr<char[]> block;   // the stream's buffer, kWavWriteBlock bytes
  PcmFormat format{};              // the format of the newest append: the header's
  uint32_t data_bytes = 0;         // appended so far
  int error = 0;                   // errno of the first failed write (full disk, file-size limit), else 0
};

// Opens `path` and writes the header for `format`; 1 on success. Caller thread.
[[nodiscard]] int OpenWav(WavFile& wav, const std::string& path, const PcmFormat& format);
// Appends rendered bytes in `format`. Rendering thread. Never allocates.
void AppendWav(WavFile& wav, const void* bytes, uint32_t size, const PcmFormat& format);
// Writes the last block and the final header, and closes the file; 1 when
// every byte reached the file, 0 after any failed write. Caller thread, after the last render.
[[nodiscard]] int CloseWav(WavFile& wav);
