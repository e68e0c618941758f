#include "engine/song_format.h"

#include <cstring>

int SongMagicVersion(std::span<const uint8_t> bytes) {
  if (bytes.size() < kMagicBytes) return 0;
  if (std::memcmp(bytes.data(), kMagicV1, kMagicBytes) == 0) return 1;
  if (std::memcmp(bytes.data(), kMagicV2, kMagicBytes) == 0) return 2;
  return 0;
}

SongFormatError ReadSongImage(std::span<const uint8_t> bytes, uint16_t note_capacity,
                              SongImage& image) {
  using enum SongFormatErrorKind;
  if (bytes.size() < kMagicBytes) return {too_short, bytes.size(), "shorter than the magic"};
  const int version = SongMagicVersion(bytes);
  if (version == 0) return {bad_magic, 0, "magic is neither Zvo-01 nor Zvo-02"};
  if (bytes.size() < kSongHeadBytes)
    return {too_short, bytes.size(), "ends inside the 114-byte head"};

  SongImage out;
  out.version = version;
  out.bytes = bytes;
  const uint8_t* head = bytes.data() + kMagicBytes;
  out.header = {ReadU16(head), head[2], head[3], ReadI32(head + 4), ReadI32(head + 8)};
  size_t block = kSongHeadBytes;
  for (int t = 0; t < kTrackCount; ++t) {
    const size_t at = 18 + kTrackInfoBytes * t;
    const uint8_t* rec = bytes.data() + at;
    TrackInfo& info = out.tracks[t];
    info = {ReadU16(rec), rec[2], version == 2 ? rec[3] : uint8_t(0), ReadU16(rec + 4)};
    if (info.note_count > note_capacity)
      return {too_many_notes, at + 4, "a track holds more notes than a pool has slots"};
    if (t >= kMelodyTrackCount && info.instrument >= kDrumNameCount)
      return {drum_name_out_of_range, at + 2, "a drum track's instrument is above 11"};
    out.block_offset[t] = block;
    block += kBytesPerEvent * info.note_count;
  }
  if (bytes.size() < block) return {too_short, bytes.size(), "ends inside the note blocks"};
  image = out;
  return {};
}

namespace {

// Columns of a track with n events: positions (4n), keys, durations, volumes, pans (n each).
uint8_t ByteColumn(const SongImage& image, int track, int column, size_t i) {
  const size_t n = image.tracks[track].note_count;
  return image.bytes[image.block_offset[track] + 4 * n + column * n + i];
}

}  // namespace

int32_t ImagePosition(const SongImage& image, int track, size_t i) {
  return ReadI32(image.bytes.data() + image.block_offset[track] + 4 * i);
}
uint8_t ImageKey(const SongImage& image, int track, size_t i) { return ByteColumn(image, track, 0, i); }
uint8_t ImageDuration(const SongImage& image, int track, size_t i) {
  return ByteColumn(image, track, 1, i);
}
uint8_t ImageVolumeLevel(const SongImage& image, int track, size_t i) {
  return ByteColumn(image, track, 2, i);
}
uint8_t ImagePanIndex(const SongImage& image, int track, size_t i) {
  return ByteColumn(image, track, 3, i);
}
