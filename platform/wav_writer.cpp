// WAV writer for offline rendering. Only the renderer writes to the file, so
// the same calls render to the same bytes.
#include "platform/wav_writer.h"

#include <cstdio>

#include "platform/mixer_internal.h"

namespace {

void Put16(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}

void Put32(uint8_t* p, uint32_t v) {
  Put16(p, v & 0xFFFF);
  Put16(p + 2, v >> 16);
}

void WriteHeader(SoundDevice* d, const PcmFormat& f) {
  uint8_t h[44] = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ', 16};
  Put32(h + 4, 36 + d->wav_bytes);
  Put16(h + 20, 1);
  Put16(h + 22, f.channels);
  Put32(h + 24, f.samples_per_sec);
  Put32(h + 28, f.samples_per_sec * f.block_align);
  Put16(h + 32, f.block_align);
  Put16(h + 34, f.bits_per_sample);
  h[36] = 'd', h[37] = 'a', h[38] = 't', h[39] = 'a';
  Put32(h + 40, d->wav_bytes);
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
