// WAV writer for offline rendering. Only the renderer writes to the file, so
// the same calls render to the same bytes.
#include "platform/audio/wav_writer.h"

#include <cerrno>

#include "platform/system/byte_order.h"

namespace {

// Keeps the first failure's reason: later ones follow from it.
void NoteFailure(WavFile& wav) {
  if (wav.error == 0) wav.error = errno != 0 ? errno : EIO;
}

// The header for `wav.data_bytes` bytes of `wav.format`, written where the stream stands.
bool WriteHeader(WavFile& wav) {
  const PcmFormat& f = wav.format;
  uint8_t h[44] = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ', 16};
  WriteU32(h + 4, 36 + wav.data_bytes);
  WriteU16(h + 20, 1);
  WriteU16(h + 22, f.channels);
  WriteU32(h + 24, f.samples_per_sec);
  WriteU32(h + 28, f.samples_per_sec * f.block_align);
  WriteU16(h + 32, f.block_align);
  WriteU16(h + 34, f.bits_per_sample);
  h[36] = 'd', h[37] = 'a', h[38] = 't', h[39] = 'a';
  WriteU32(h + 40, wav.data_bytes);
  return std::fwrite(h, 1, sizeof h, wav.file) == sizeof h;
}

}  // namespace

int OpenWav(WavFile& wav, const std::string& path, const PcmFormat& format) {
  wav.file = std::fopen(path.c_str(), "wb");
  if (wav.file == nullptr) return 0;
  wav.block.reset(new char[kWavWriteBlock]);
  std::setvbuf(wav.file, wav.block.get(), _IOFBF, kWavWriteBlock);
  wav.format = format;
  wav.data_bytes = 0;
  wav.error = 0;
  if (!WriteHeader(wav)) NoteFailure(wav);
  return 1;
}

void AppendWav(WavFile& wav, const void* bytes, uint32_t size, const PcmFormat& format) {
  if (wav.file == nullptr || wav.error != 0) return;
  wav.format = format;
  if (std::fwrite(bytes, 1, size, wav.file) != size) NoteFailure(wav);
  wav.data_bytes += size;
}

int CloseWav(WavFile& wav) {
  if (wav.file == nullptr) return 0;
  // Flush the frames first: a failure to write them must not hide behind a good header.
  if (wav.error == 0 && std::fflush(wav.file) != 0) NoteFailure(wav);
  if (wav.error == 0 && (std::fseek(wav.file, 0, SEEK_SET) != 0 || !WriteHeader(wav))) NoteFailure(wav);
  if (std::fclose(wav.file) != 0) NoteFailure(wav);
  wav.file = nullptr;
  wav.block.reset();
  return wav.error == 0 ? 1 : 0;
}
