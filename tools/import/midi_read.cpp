// Standard MIDI Files (types 0 and 1) read into a Score: one part per
// channel of each track, notes paired from their note-on and note-off,
// volume and pan from controllers 7 and 10, tempo, meter, names and the
// loop markers `zvo export --midi` writes. Every length is checked against
// what is left before it is used; a cut-short file is an error, not a guess.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <map>
#include <string>
#include <utility>

#include "tools/import/score.h"

namespace {

// Outside these a tempo is a broken or hostile file, not music.
constexpr int64_t kFastestQuarterUs = 60000;     // 1000 beats a minute
constexpr int64_t kSlowestQuarterUs = 6000000;   // 10 beats a minute
constexpr int kMidiDrumChannel = 9;               // channel 10, counted from 0
// Sixteen tracks of 4096 events hold 65,536; past this many notes and
// controller changes a file only costs memory.
constexpr size_t kMostEvents = size_t(1) << 20;

class MidiBytes {
 public:
  // `base`: where these bytes start in the file, so that offsets name the file's bytes.
  explicit MidiBytes(std::span<const uint8_t> bytes, size_t base = 0) : bytes_(bytes), base_(base) {}
  size_t Offset() const { return base_ + at_; }
  size_t Left() const { return bytes_.size() - at_; }
  bool Byte(uint8_t& b) {
    if (at_ >= bytes_.size()) return false;
    b = bytes_[at_++];
    return true;
  }
  bool Peek(uint8_t& b) const {
    if (at_ >= bytes_.size()) return false;
    b = bytes_[at_];
    return true;
  }
  bool Big(int n, uint32_t& v) {
    if (Left() < size_t(n)) return false;
    v = 0;
    for (int i = 0; i < n; ++i) v = v << 8 | bytes_[at_++];
    return true;
  }
  // A variable-length quantity: at most four bytes, 28 bits.
  bool Vlq(uint32_t& v) {
    v = 0;
    for (int i = 0; i < 4; ++i) {
      uint8_t b;
      if (!Byte(b)) return false;
      v = v << 7 | (b & 0x7F);
      if (!(b & 0x80)) return true;
    }
    return false;
  }
  bool Take(size_t n, std::span<const uint8_t>& out) {
    if (Left() < n) return false;
    out = bytes_.subspan(at_, n);
    at_ += n;
    return true;
  }

 private:
  std::span<const uint8_t> bytes_;
  size_t base_ = 0;
  size_t at_ = 0;
};

bool Fail(ImportError& error, size_t offset, const std::string& what) {
  error.message = "not a usable MIDI file: " + what + " (at byte " + std::to_string(offset) + ")";
  return false;
}

std::string TextOf(std::span<const uint8_t> data) {
  return std::string(reinterpret_cast<const char*>(data.data()), data.size());
}

// What one track holds while it is read: its parts by channel, and the
// note each channel's key is sounding (an index into the part's notes).
struct TrackReading {
  std::string name;
  std::map<int, ScorePart> parts;
  std::map<std::pair<int, int>, size_t> open;
  int64_t tick = 0;
  size_t note_count = 0;   // notes and controller changes kept so far in the file

  ScorePart& Part(int channel) {
    auto [it, made] = parts.try_emplace(channel);
    if (made) it->second.drums = channel == kMidiDrumChannel;
    return it->second;
  }
  void NoteOff(int channel, int key) {
    auto it = open.find({channel, key});
    if (it == open.end()) return;   // a stray note-off: nothing sounds
    ScoreNote& n = parts[channel].notes[it->second];
    n.length = tick - n.start;
    open.erase(it);
  }
  void NoteOn(int channel, int key, int velocity) {
    NoteOff(channel, key);   // a key struck again ends the note it was sounding
    ScorePart& part = Part(channel);
    part.notes.push_back({tick, 0, key, velocity});
    ++note_count;
    open[{channel, key}] = part.notes.size() - 1;
  }
  // Notes still sounding when the track ends last until its end.
  void CloseAll() {
    for (const auto& [where, i] : open) parts[where.first].notes[i].length = tick - parts[where.first].notes[i].start;
    open.clear();
  }
};

bool ReadMeta(MidiBytes& in, TrackReading& track, Score& score, bool smpte, bool& ended, ImportError& error) {
  uint8_t type;
  uint32_t length;
  std::span<const uint8_t> data;
  const size_t at = in.Offset();
  if (!in.Byte(type) || !in.Vlq(length) || !in.Take(length, data))
    return Fail(error, at, "a meta event is cut short");
  if (type == 0x2F) ended = true;
  else if (type == 0x03 && track.name.empty()) track.name = TextOf(data);
  else if (type == 0x06) {
    std::string text = TextOf(data);
    for (char& c : text) c = char(std::tolower(static_cast<unsigned char>(c)));
    if (text == "loopstart") score.loop.begin = track.tick, score.loop.present = true;
    if (text == "loopend") score.loop.end = track.tick, score.loop.present = true;
  } else if (type == 0x51 && !smpte) {
    if (data.size() != 3) return Fail(error, at, "a tempo is not three bytes");
    const int64_t us = int64_t(data[0]) << 16 | data[1] << 8 | data[2];
    if (us < kFastestQuarterUs || us > kSlowestQuarterUs) {
      char why[120];
      std::snprintf(why, sizeof why, "a tempo of %.1f beats a minute, outside 10 to 1000",
                    us == 0 ? 0.0 : 60e6 / double(us));
      return Fail(error, at, why);
    }
    score.tempos.push_back({track.tick, us});
  } else if (type == 0x58) {
    if (data.size() < 2 || data[0] == 0 || data[1] > 6) return Fail(error, at, "a time signature makes no sense");
    score.meters.push_back({track.tick, data[0], 1 << data[1]});
  }
  return true;
}

bool ReadChannelEvent(MidiBytes& in, uint8_t status, TrackReading& track, ImportError& error) {
  const int channel = status & 0x0F;
  const int kind = status >> 4;
  uint8_t a = 0, b = 0;
  const size_t at = in.Offset();
  const bool two = kind != 0xC && kind != 0xD;
  if (!in.Byte(a) || (two && !in.Byte(b))) return Fail(error, at, "an event is cut short");
  if ((a | b) & 0x80) return Fail(error, at, "a data byte above 127");
  if (kind == 0x9 && b > 0) track.NoteOn(channel, a, b);
  else if (kind == 0x8 || kind == 0x9) track.NoteOff(channel, a);
  else if (kind == 0xB && (a == 7 || a == 10)) {
    track.Part(channel).controls.push_back(
        {track.tick, a == 7 ? ScoreControl::Kind::volume : ScoreControl::Kind::pan, b});
    ++track.note_count;
  }
  else if (kind == 0xC && track.Part(channel).program < 0) track.Part(channel).program = a;
  return true;
}

// `notes`: notes read so far in the file, counted on.
bool ReadTrack(std::span<const uint8_t> body, size_t base, Score& score, bool smpte, size_t& notes,
               ImportError& error) {
  MidiBytes in(body, base);
  TrackReading track;
  track.note_count = notes;
  uint8_t running = 0;
  bool ended = false;
  while (!ended && in.Left() > 0) {
    uint32_t delta;
    if (!in.Vlq(delta)) return Fail(error, in.Offset(), "a delta time is cut short or too long");
    track.tick += delta;
    uint8_t status;
    if (!in.Peek(status)) return Fail(error, in.Offset(), "a track ends inside an event");
    if (status & 0x80) (void)in.Byte(status);   // peeked just now: it is there
    else if (running == 0) return Fail(error, in.Offset(), "a data byte where an event should start");
    else status = running;
    bool ok = true;
    if (status == 0xFF) {
      ok = ReadMeta(in, track, score, smpte, ended, error);
    } else if (status == 0xF0 || status == 0xF7) {
      uint32_t length;
      std::span<const uint8_t> skipped;
      if (!in.Vlq(length) || !in.Take(length, skipped)) return Fail(error, in.Offset(), "a sysex is cut short");
    } else if (status >= 0xF0) {
      return Fail(error, in.Offset() - 1, "a system message in a file");
    } else {
      running = status;
      ok = ReadChannelEvent(in, status, track, error);
    }
    if (!ok) return false;
    if (track.note_count > kMostEvents)
      return Fail(error, in.Offset(), "more notes and controller changes than any song could hold");
  }
  track.CloseAll();
  notes = track.note_count;
  for (auto& [channel, part] : track.parts) {
    part.name = track.name;
    std::stable_sort(part.notes.begin(), part.notes.end(),
                     [](const ScoreNote& x, const ScoreNote& y) { return x.start < y.start; });
    if (!part.notes.empty() || !part.controls.empty()) score.parts.push_back(std::move(part));
  }
  return true;
}

}  // namespace

bool ReadMidiScore(std::span<const uint8_t> bytes, Score& score, ImportError& error) {
  if (bytes.size() > kLargestScoreInput)
    return Fail(error, 0, "larger than " + std::to_string(kLargestScoreInput >> 20) + " MiB");
  MidiBytes in(bytes);
  std::span<const uint8_t> id;
  uint32_t head_length, format, tracks, division;
  if (!in.Take(4, id) || TextOf(id) != "MThd") return Fail(error, 0, "no MThd header");
  if (!in.Big(4, head_length) || head_length < 6 || !in.Big(2, format) || !in.Big(2, tracks) ||
      !in.Big(2, division) || in.Left() < head_length - 6)
    return Fail(error, 4, "the header is cut short");
  if (format > 1) return Fail(error, 8, "type " + std::to_string(format) + " (only types 0 and 1 are read)");
  if (division == 0) return Fail(error, 12, "zero ticks a quarter note");
  std::span<const uint8_t> skipped;
  (void)in.Take(head_length - 6, skipped);   // checked above: there are that many bytes
  Score read;
  const bool smpte = division & 0x8000;
  if (smpte) {
    // Frames a second times ticks a frame: read as a quarter note a second.
    const int fps = 256 - int(division >> 8);
    read.ticks_per_quarter = (fps == 29 ? 30 : fps) * int(division & 0xFF);
    if (read.ticks_per_quarter <= 0) return Fail(error, 12, "zero ticks a frame");
    read.tempos.push_back({0, 1000000});
  } else {
    read.ticks_per_quarter = int(division);
  }
  uint32_t seen = 0;
  size_t notes = 0;
  while (seen < tracks && in.Left() > 0) {
    const size_t at = in.Offset();
    uint32_t length;
    std::span<const uint8_t> body;
    if (!in.Take(4, id) || !in.Big(4, length)) return Fail(error, at, "a chunk header is cut short");
    if (!in.Take(length, body)) return Fail(error, at, "a chunk is cut short");
    if (TextOf(id) != "MTrk") continue;   // chunks of other kinds are skipped, as the format asks
    if (!ReadTrack(body, at + 8, read, smpte, notes, error)) return false;
    ++seen;
  }
  if (seen < tracks) return Fail(error, in.Offset(), "the file ends after " + std::to_string(seen) + " of " +
                                                         std::to_string(tracks) + " tracks");
  const auto by_tick = [](const auto& x, const auto& y) { return x.at < y.at; };
  std::stable_sort(read.tempos.begin(), read.tempos.end(), by_tick);
  std::stable_sort(read.meters.begin(), read.meters.end(), by_tick);
  if (read.loop.present && read.loop.end <= read.loop.begin) read.loop = {};
  score = std::move(read);
  return true;
}
