#pragma once
// The song format: a 114-byte head (magic, SongHeader, sixteen TrackInfo)
// and one note block per non-empty track, columns per track: positions
// (4 bytes each), keys, durations, volume levels, pan indices. Little-endian.
//
// ReadSongImage is the one reader: it checks the whole image before anyone
// changes a Song, so a bad image never leaves a song half loaded.
#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/byte_order.h"

constexpr int kTrackCount = 16;
constexpr int kMelodyTrackCount = 8;
constexpr int kDrumTrackCount = 8;
constexpr size_t kMagicBytes = 6;
constexpr size_t kHeadBlockBytes = 108;   // SongHeader + 16 TrackInfo
constexpr size_t kSongHeadBytes = 114;    // magic + head block
constexpr size_t kTrackInfoBytes = 6;
constexpr size_t kBytesPerEvent = 8;
constexpr uint8_t kNone = 255;            // no key, no volume change, no pan change
constexpr uint8_t kDrumNameCount = 12;

inline constexpr char kMagicV1[kMagicBytes + 1] = "Zvo-01";
inline constexpr char kMagicV2[kMagicBytes + 1] = "Zvo-02";

// Offsets 6 to 17 of the image.
struct SongHeader {
  uint16_t step_ms;     // step length in ms: the clock period
  uint8_t meter_a;
  uint8_t meter_b;      // a bar is meter_a × meter_b steps
  int32_t loop_begin;   // step where every later pass begins
  int32_t loop_end;     // reaching it jumps back to loop_begin
};

// 6 bytes per track at offset 18 + 6 × track.
struct TrackInfo {
  uint16_t fine_tune;   // 1000 = no detune
  uint8_t instrument;   // melody: waveform 0..99; drums: DrumNameTable index 0..11
  uint8_t pizzicato;    // version 2 only; version 1 images are read as 0
  uint16_t note_count;  // 0 = empty track, no note block
};

enum class SongFormatErrorKind {
  none,
  too_short,            // fewer bytes than the head or the note blocks need
  bad_magic,            // neither "Zvo-01" nor "Zvo-02"
  too_many_notes,       // a track's note_count is above the receiving pool's capacity
  drum_name_out_of_range,  // a drum track's instrument names no DrumNameTable entry
};

// What is wrong with an image, where, and a one-line explanation.
struct SongFormatError {
  SongFormatErrorKind kind = SongFormatErrorKind::none;
  size_t offset = 0;
  const char* message = "";
  explicit operator bool() const { return kind != SongFormatErrorKind::none; }
};

// A checked image: the head read out, and where each track's columns start.
struct SongImage {
  int version = 0;                       // 1 or 2
  SongHeader header{};
  TrackInfo tracks[kTrackCount]{};
  std::span<const uint8_t> bytes;
  size_t block_offset[kTrackCount]{};    // offset of the track's positions column
};

// 1 when the first six bytes are "Zvo-01", 2 for "Zvo-02", 0 otherwise.
int SongMagicVersion(std::span<const uint8_t> bytes);

// Reads and checks `bytes` for a Song whose pools hold `note_capacity` events.
// Bytes after the last note block are ignored.
SongFormatError ReadSongImage(std::span<const uint8_t> bytes, uint16_t note_capacity,
                              SongImage& image);

// Column readers for a checked image; `i` counts events within the track.
int32_t ImagePosition(const SongImage& image, int track, size_t i);
uint8_t ImageKey(const SongImage& image, int track, size_t i);
uint8_t ImageDuration(const SongImage& image, int track, size_t i);
uint8_t ImageVolumeLevel(const SongImage& image, int track, size_t i);
uint8_t ImagePanIndex(const SongImage& image, int track, size_t i);
