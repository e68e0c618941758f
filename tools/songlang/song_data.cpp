#include "tools/songlang/song_data.h"

#include <cstring>

namespace {

const char* const kDrumNames[kDrumNameCount] = {
    "bass01", "bass02", "snare01", "snare02", "tom01", "hiclose",
    "hiopen", "crash",  "per01",   "per02",   "bass03", "tom02"};

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

void PutU16(std::vector<uint8_t>& out, uint16_t v) {
  out.push_back(uint8_t(v));
  out.push_back(uint8_t(v >> 8));
}

void PutI32(std::vector<uint8_t>& out, int32_t v) {
  const uint32_t u = static_cast<uint32_t>(v);
  for (int shift = 0; shift < 32; shift += 8) out.push_back(uint8_t(u >> shift));
}

void EncodeTrackBlock(const SongTrackData& track, std::vector<uint8_t>& out) {
  for (const SongEventData& e : track.events) PutI32(out, e.position);
  for (const SongEventData& e : track.events) out.push_back(e.key);
  for (const SongEventData& e : track.events) out.push_back(e.duration);
  for (const SongEventData& e : track.events) out.push_back(e.volume_level);
  for (const SongEventData& e : track.events) out.push_back(e.pan_index);
}

void DecodeTrackBlock(const uint8_t* block, size_t n, SongTrackData& track) {
  track.events.resize(n);
  for (size_t i = 0; i < n; ++i) {
    SongEventData& e = track.events[i];
    e.position = ReadI32(block + 4 * i);
    e.key = block[4 * n + i];
    e.duration = block[5 * n + i];
    e.volume_level = block[6 * n + i];
    e.pan_index = block[7 * n + i];
  }
}

// 1 for "Zvo-01", 2 for "Zvo-02", 0 otherwise. Kept here so the tools need
// nothing of the engine but its format constants.
int MagicVersion(std::span<const uint8_t> bytes) {
  if (bytes.size() < kMagicBytes) return 0;
  if (std::memcmp(bytes.data(), kMagicV1, kMagicBytes) == 0) return 1;
  if (std::memcmp(bytes.data(), kMagicV2, kMagicBytes) == 0) return 2;
  return 0;
}

}  // namespace

const char* DrumInstrumentName(int instrument) {
  return (instrument >= 0 && instrument < kDrumNameCount) ? kDrumNames[instrument] : nullptr;
}

int DrumInstrumentByName(std::string_view name) {
  for (int i = 0; i < kDrumNameCount; ++i) {
    const std::string_view known = kDrumNames[i];
    if (known.size() != name.size()) continue;
    bool same = true;
    for (size_t c = 0; c < name.size(); ++c) same = same && Lower(name[c]) == known[c];
    if (same) return i;
  }
  return -1;
}

std::vector<uint8_t> EncodeSong(const SongData& song) {
  std::vector<uint8_t> out(song.version == 1 ? kMagicV1 : kMagicV2,
                           (song.version == 1 ? kMagicV1 : kMagicV2) + kMagicBytes);
  PutU16(out, song.step_ms);
  out.push_back(song.meter_a);
  out.push_back(song.meter_b);
  PutI32(out, song.loop_begin);
  PutI32(out, song.loop_end);
  for (const SongTrackData& t : song.tracks) {
    PutU16(out, t.fine_tune);
    out.push_back(t.instrument);
    out.push_back(t.pizzicato);
    PutU16(out, uint16_t(t.events.size()));
  }
  for (const SongTrackData& t : song.tracks) EncodeTrackBlock(t, out);
  out.insert(out.end(), song.trailer.begin(), song.trailer.end());
  return out;
}

bool DecodeSong(std::span<const uint8_t> bytes, SongData& song, std::string& error) {
  SongData out;
  out.version = MagicVersion(bytes);
  if (out.version == 0) {
    error = "byte 0: not a song (the magic is neither Zvo-01 nor Zvo-02)";
    return false;
  }
  if (bytes.size() < kSongHeadBytes) {
    error = "byte " + std::to_string(bytes.size()) + ": the image ends inside the 114-byte head";
    return false;
  }
  const uint8_t* p = bytes.data();
  out.step_ms = ReadU16(p + 6);
  out.meter_a = p[8];
  out.meter_b = p[9];
  out.loop_begin = ReadI32(p + 10);
  out.loop_end = ReadI32(p + 14);
  size_t block = kSongHeadBytes;
  for (int t = 0; t < kTrackCount; ++t) {
    const uint8_t* rec = p + 18 + kTrackInfoBytes * t;
    SongTrackData& track = out.tracks[t];
    track.fine_tune = ReadU16(rec);
    track.instrument = rec[2];
    track.pizzicato = rec[3];
    const size_t n = ReadU16(rec + 4);
    if (n > kMaxTrackEvents) {
      error = "byte " + std::to_string(18 + kTrackInfoBytes * t + 4) + ": track " +
              std::to_string(t) + " claims " + std::to_string(n) + " events, at most " +
              std::to_string(kMaxTrackEvents) + " fit the player";
      return false;
    }
    if (bytes.size() < block + kBytesPerEvent * n) {
      error = "byte " + std::to_string(bytes.size()) + ": the image ends inside the events of track " +
              std::to_string(t);
      return false;
    }
    DecodeTrackBlock(p + block, n, track);
    block += kBytesPerEvent * n;
  }
  out.trailer.assign(bytes.begin() + block, bytes.end());
  song = std::move(out);
  return true;
}
