// WAV writer for offline rendering. Only the renderer writes to the file, so
// the same calls render to the same bytes.
#include "platform/wav_writer.h"

#include "platform/byte_order.h"

namespace {

void WriteHeader(WavFile& wav, const PcmFormat& f) {
  uint8_t h[44] = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ', 16};
  // The RIFF size leaves out its own tag and itself, 8 of the 44 header bytes: 100 data bytes give
  // 136.
  WriteU32(h + 4, 36 + wav.data_bytes);
  WriteU16(h + 20, 1);
  WriteU16(h + 22, f.channels);
  WriteU32(h + 24, f.samples_per_sec);
  WriteU32(h + 28, f.samples_per_sec * f.block_align);
  WriteU16(h + 32, f.block_align);
  WriteU16(h + 34, f.bits_per_sample);
  h[36] = 'd', h[37] = 'a', h[38] = 't', h[39] = 'a';
  WriteU32(h + 40, wav.data_bytes);
  std::fseek(wav.file, 0, SEEK_SET);
  std::fwrite(h, 1, sizeof h, wav.file);
  // Back to the end, or the next append would overwrite the samples from byte 44 on.
  std::fseek(wav.file, 0, SEEK_END);
}

}  // namespace

int OpenWav(WavFile& wav, const std::string& path, const PcmFormat& format) {
  wav.file = std::fopen(path.c_str(), "wb");
  if (wav.file == nullptr) return 0;
  wav.data_bytes = 0;
  WriteHeader(wav, format);
  return 1;
}

void AppendWav(WavFile& wav, const void* bytes, uint32_t size, const PcmFormat& format) {
  if (wav.file == nullptr) return;
  std::fwrite(bytes, 1, size, wav.file);
  // Counted before the header is rewritten, so its sizes take in the bytes just written.
  wav.data_bytes += size;
  WriteHeader(wav, format);
  std::fflush(wav.file);
}

void CloseWav(WavFile& wav) {
  if (wav.file == nullptr) return;
  std::fclose(wav.file);
  // The null pointer makes a later append or a second close return at once.
  wav.file = nullptr;
}
