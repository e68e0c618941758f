#include "tools/zvo/zvo_wav.h"

#include <cerrno>
#include <cstring>

#include "platform/system/byte_order.h"
#include "tools/zvo/zvo_commands.h"
#include "tools/zvo/zvo_output_file.h"

namespace {

void PutU32(std::vector<uint8_t>& out, uint32_t v) {
  uint8_t b[4];
  WriteU32(b, v);
  out.insert(out.end(), b, b + 4);
}

void PutU16(std::vector<uint8_t>& out, uint16_t v) {
  uint8_t b[2];
  WriteU16(b, v);
  out.insert(out.end(), b, b + 2);
}

void PutId(std::vector<uint8_t>& out, const char id[4]) { out.insert(out.end(), id, id + 4); }

void PutFormatChunk(std::vector<uint8_t>& out, const PcmFormat& f) {
  PutId(out, "fmt ");
  PutU32(out, 16);
  PutU16(out, 1);
  PutU16(out, f.channels);
  PutU32(out, f.samples_per_sec);
  PutU32(out, f.samples_per_sec * f.block_align);
  PutU16(out, f.block_align);
  PutU16(out, f.bits_per_sample);
}

// One cue point, id 1, at the loop's start: where players that know cues jump back to.
void PutCueChunk(std::vector<uint8_t>& out, uint32_t frame) {
  PutId(out, "cue ");
  PutU32(out, 4 + 24);
  PutU32(out, 1);       // points
  PutU32(out, 1);       // id
  PutU32(out, frame);   // position in play order
  PutId(out, "data");
  PutU32(out, 0);       // chunk start, block start: the one data chunk
  PutU32(out, 0);
  PutU32(out, frame);   // sample offset
}

// The sampler chunk: one forward loop that plays for ever; its end is the last frame inside it.
void PutSamplerChunk(std::vector<uint8_t>& out, const PcmFormat& f, const WavLoop& loop) {
  PutId(out, "smpl");
  PutU32(out, 36 + 24);
  PutU32(out, 0);                                   // manufacturer
  PutU32(out, 0);                                   // product
  PutU32(out, 1000000000u / f.samples_per_sec);     // sample period, ns
  PutU32(out, 60);                                  // unity note: middle C
  PutU32(out, 0);                                   // pitch fraction
  PutU32(out, 0);                                   // SMPTE format and offset
  PutU32(out, 0);
  PutU32(out, 1);                                   // loops
  PutU32(out, 0);                                   // sampler data bytes
  PutU32(out, loop.cue ? 1 : 0);                    // cue point id
  PutU32(out, 0);                                   // forward
  PutU32(out, loop.start);
  PutU32(out, loop.end - 1);
  PutU32(out, 0);                                   // fraction
  PutU32(out, 0);                                   // play count: for ever
}

void PutHeader(std::vector<uint8_t>& out, const PcmFormat& f, uint64_t data_bytes, const WavLoop* loop) {
  PutId(out, "RIFF");
  PutU32(out, 0);   // set below
  PutId(out, "WAVE");
  PutFormatChunk(out, f);
  if (loop != nullptr) {
    if (loop->cue) PutCueChunk(out, loop->start);
    PutSamplerChunk(out, f, *loop);
  }
  PutId(out, "data");
  PutU32(out, uint32_t(data_bytes));
  WriteU32(out.data() + 4, uint32_t(out.size() - 8 + data_bytes));
}

}  // namespace

std::string WriteWavWithLoop(const std::string& path, const PcmFormat& format, const std::vector<uint8_t>& bytes,
                             const WavLoop* loop) {
  std::vector<uint8_t> header;
  PutHeader(header, format, bytes.size(), loop);
  const std::string temporary = MakeTemporaryBeside(path);
  if (temporary.empty()) return "";
  std::FILE* out = std::fopen(temporary.c_str(), "wb");
  bool ok = out != nullptr && std::fwrite(header.data(), 1, header.size(), out) == header.size() &&
            (bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size()) &&
            std::fflush(out) == 0;   // an intro may be empty: no null pointer to fwrite
  int error = errno;
  if (out != nullptr && std::fclose(out) != 0 && ok) ok = false, error = errno;
  if (!ok) {
    DiscardTemporary(temporary);
    std::fprintf(stderr, "zvo: %s: %s; nothing written\n", ShownPath(path).c_str(), std::strerror(error ? error : EIO));
    return "";
  }
  return temporary;
}

bool OpenWavStream(WavStream& wav, const std::string& path, const PcmFormat& format) {
  wav.temporary = MakeTemporaryBeside(path);
  if (wav.temporary.empty()) return false;
  wav.file = std::fopen(wav.temporary.c_str(), "wb");
  if (wav.file == nullptr) {
    std::fprintf(stderr, "zvo: cannot write %s: %s\n", ShownPath(path).c_str(), std::strerror(errno));
    DiscardTemporary(wav.temporary);
    return false;
  }
  wav.format = format;
  wav.data_bytes = 0;
  std::vector<uint8_t> header;
  PutHeader(header, format, 0, nullptr);
  std::fwrite(header.data(), 1, header.size(), wav.file);
  return true;
}

void AppendWavStream(WavStream& wav, const void* bytes, size_t size) {
  if (wav.file == nullptr) return;
  std::fwrite(bytes, 1, size, wav.file);
  wav.data_bytes += size;
}

bool CloseWavStream(WavStream& wav, const std::string& path) {
  if (wav.file == nullptr) return false;
  std::vector<uint8_t> header;
  PutHeader(header, wav.format, wav.data_bytes, nullptr);
  bool ok = std::fflush(wav.file) == 0 && std::ferror(wav.file) == 0 && std::fseek(wav.file, 0, SEEK_SET) == 0 &&
            std::fwrite(header.data(), 1, header.size(), wav.file) == header.size();
  const int error = errno;
  ok = std::fclose(wav.file) == 0 && ok;
  wav.file = nullptr;
  if (!ok) {
    DiscardTemporary(wav.temporary);
    std::fprintf(stderr, "zvo: %s: %s; nothing written\n", ShownPath(path).c_str(), std::strerror(error ? error : EIO));
    return false;
  }
  return PutInPlace(wav.temporary, path);
}

void AbandonWavStream(WavStream& wav) {
  if (wav.file != nullptr) std::fclose(wav.file);
  wav.file = nullptr;
  DiscardTemporary(wav.temporary);
}

