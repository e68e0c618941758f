#include "sound/sample_resource.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/system/byte_order.h"
#include "platform/system/file_read.h"

bool ReadSampleResource(std::span<const uint8_t> bytes, SampleView& sample) {
  if (bytes.size() < kSampleHeaderBytes) return false;
  const uint8_t* f = bytes.data() + kSampleFormatOffset;
  sample.format = {ReadU16(f), ReadU16(f + 2), ReadU32(f + 4), ReadU32(f + 8),
                   ReadU16(f + 12), ReadU16(f + 14), ReadU16(f + 16)};
  const uint32_t n = ReadU32(bytes.data() + kSampleLengthOffset);
  if (n > bytes.size() - kSampleHeaderBytes) return false;
  sample.data = bytes.subspan(kSampleHeaderBytes, n);
  return true;
}

bool ReadSampleFile(const char* path, std::vector<uint8_t>& bytes) {
  // No sample is longer than the largest sound buffer; a longer file is refused unread.
  if (ReadUserFile(path, kSampleHeaderBytes + kLargestSampleBytes, false, bytes) != FileReadError::none) return false;
  return bytes.size() >= 4 && std::memcmp(bytes.data(), "RIFF", 4) == 0;
}

SoundBuffer* MakeSampleBuffer(SoundDevice* device, uint32_t flags, const SampleView& sample) {
  SoundBuffer* b = CreateSoundBuffer(device, {flags, uint32_t(sample.data.size()), &sample.format});
  if (!b) return nullptr;
  void *r1, *r2;
  uint32_t n1, n2;
  if (!LockSoundBuffer(b, &r1, &n1, &r2, &n2)) {
    ReleaseSoundBuffer(b);
    return nullptr;
  }
  const size_t first = std::min<size_t>(n1, sample.data.size());
  std::memcpy(r1, sample.data.data(), first);
  if (n2) std::memcpy(r2, sample.data.data() + first, std::min<size_t>(n2, sample.data.size() - first));
  // The data is handed over at the unlock, which takes memory of its own: a
  // buffer left silent is no sample.
  if (!UnlockSoundBuffer(b, r1, n1, r2, n2)) {
    ReleaseSoundBuffer(b);
    return nullptr;
  }
  (void)SetSoundBufferPosition(b, 0);   // 0 is inside every buffer: it cannot be refused
  return b;
}
