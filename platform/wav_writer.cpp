// WAV writer for offline rendering. Only the renderer writes to the file, so
// the same calls render to the same bytes.
#include "platform/wav_writer.h"

#include <cstdio>

#include "platform/byte_order.h"
#include "platform/mixer_internal.h"

namespace {

void WriteHeader(SoundDevice* d, const PcmFormat& f) {
  uint8_t h[44] = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ', 16};
  WriteU32(h + 4, 36 + d->wav_bytes);
  WriteU16(h + 20, 1);
  WriteU16(h + 22, f.channels);
  WriteU32(h + 24, f.samples_per_sec);
  WriteU32(h + 28, f.samples_per_sec * f.block_align);
  WriteU16(h + 32, f.block_align);
  WriteU16(h + 34, f.bits_per_sample);
  h[36] = 'd', h[37] = 'a', h[38] = 't', h[39] = 'a';
  WriteU32(h + 40, d->wav_bytes);
  std::fseek(d->wav, 0, SEEK_SET);
  std::fwrite(h, 1, sizeof h, d->wav);
  std::fseek(d->wav, 0, SEEK_END);
}

PcmFormat FormatOf(SoundDevice* d) {
  std::lock_guard<std::mutex> lock(d->lock);
  return d->format;
}

}  // namespace

int OpenWav(SoundDevice* d) {
  d->wav = std::fopen(d->wav_path.c_str(), "wb");
  if (d->wav == nullptr) return 0;
  d->wav_bytes = 0;
  WriteHeader(d, FormatOf(d));
  return 1;
}

void AppendWav(SoundDevice* d, const void* bytes, uint32_t size) {
  if (d->wav == nullptr) return;
  std::fwrite(bytes, 1, size, d->wav);
  d->wav_bytes += size;
  WriteHeader(d, FormatOf(d));
  std::fflush(d->wav);
}

void CloseWav(SoundDevice* d) {
  if (d->wav == nullptr) return;
  std::fclose(d->wav);
  d->wav = nullptr;
}
