// The song played through in song steps, as the sequencer would, and each
// track's notes, volumes and pans written as MIDI events on that timeline.
#include <algorithm>
#include <tuple>

#include "tools/import/general_midi.h"
#include "tools/import/midi_export.h"
#include "tools/import/track_name.h"

namespace {

constexpr int kTicksPerQuarter = 4;     // a tick a step
constexpr int64_t kLongestTempoUs = 0xFFFFFF;
constexpr int kDrumChannel = 9;
// The longest delta time a MIDI file can say, and so the longest file written.
constexpr int64_t kLastTick = 0x0FFFFFFF;

struct TimedEvent {
  int64_t tick;
  int order;   // at one tick: note-offs, then controllers, then note-ons
  std::vector<uint8_t> bytes;
  bool operator<(const TimedEvent& o) const { return std::tie(tick, order) < std::tie(o.tick, o.order); }
};

void PutBig(std::vector<uint8_t>& out, uint32_t v, int n) {
  for (int i = n - 1; i >= 0; --i) out.push_back(uint8_t(v >> (8 * i)));
}

void PutVlq(std::vector<uint8_t>& out, uint32_t v) {
  uint8_t bytes[5];
  int n = 0;
  do bytes[n++] = v & 0x7F, v >>= 7;
  while (v != 0);
  while (n > 1) out.push_back(bytes[--n] | 0x80);
  out.push_back(bytes[0]);
}

std::vector<uint8_t> Meta(uint8_t type, const std::vector<uint8_t>& data) {
  std::vector<uint8_t> bytes = {0xFF, type};
  PutVlq(bytes, uint32_t(data.size()));
  bytes.insert(bytes.end(), data.begin(), data.end());
  return bytes;
}

std::vector<uint8_t> Text(const std::string& s) { return {s.begin(), s.end()}; }

void PutTrack(std::vector<uint8_t>& midi, std::vector<TimedEvent> events, int64_t end) {
  std::stable_sort(events.begin(), events.end());
  std::vector<uint8_t> body;
  int64_t tick = 0;
  for (const TimedEvent& e : events) {
    PutVlq(body, uint32_t(e.tick - tick));
    tick = e.tick;
    body.insert(body.end(), e.bytes.begin(), e.bytes.end());
  }
  PutVlq(body, uint32_t(std::max<int64_t>(end - tick, 0)));
  const std::vector<uint8_t> end_of_track = Meta(0x2F, {});
  body.insert(body.end(), end_of_track.begin(), end_of_track.end());
  midi.insert(midi.end(), {'M', 'T', 'r', 'k'});
  PutBig(midi, uint32_t(body.size()), 4);
  midi.insert(midi.end(), body.begin(), body.end());
}

// The time signature of a meter of a × b steps, sixteenth-note steps.
std::pair<int, int> TimeSignature(int a, int b) {
  if (a <= 0 || b <= 0) return {4, 4};
  switch (b) {
    case 1: return {a, 16};
    case 2: return {a, 8};
    case 4: return {a, 4};
    case 8: return {a, 2};
    case 16: return {a, 1};
    default: return a * b <= 255 ? std::pair{a * b, 16} : std::pair{4, 4};
  }
}

// Where the song's steps land on the exported timeline: the first pass,
// then each later pass of the loop.
struct Timeline {
  int64_t first_end = 1;
  int64_t loop_begin = 0;
  int64_t loop_length = 0;   // 0: the song does not loop on
  int passes = 1;
  int64_t End() const { return first_end + (passes - 1) * loop_length; }
  // Each tick at which the event at `position` plays.
  std::vector<int64_t> TicksOf(int64_t position) const {
    std::vector<int64_t> ticks;
    if (position >= 0 && position < first_end) ticks.push_back(position);
    if (loop_length > 0 && position >= loop_begin && position < loop_begin + loop_length)
      for (int p = 1; p < passes; ++p) ticks.push_back(first_end + (p - 1) * loop_length + position - loop_begin);
    return ticks;
  }
};

std::vector<TimedEvent> TrackEvents(const SongData& song, int track, const Timeline& timeline) {
  const bool drums = track >= kMelodyTrackCount;
  const SongTrackData& t = song.tracks[track];
  const uint8_t channel = uint8_t(drums ? kDrumChannel : track);
  struct Played { int64_t tick; const SongEventData* e; };
  std::vector<Played> played;
  for (const SongEventData& e : t.events)
    for (int64_t tick : timeline.TicksOf(e.position)) played.push_back({tick, &e});
  std::stable_sort(played.begin(), played.end(), [](const Played& a, const Played& b) { return a.tick < b.tick; });

  uint8_t common_key = 27;
  if (drums) {
    int counts[256] = {};
    for (const SongEventData& e : t.events)
      if (e.key != kNone) ++counts[e.key];
    common_key = uint8_t(std::max_element(counts, counts + 255) - counts);
  }
  std::vector<TimedEvent> out;
  out.push_back({0, 1, Meta(0x03, Text(TrackNameFor(track, t.instrument, t.pizzicato, t.fine_tune, common_key)))});
  if (drums) {
    out.push_back({0, 1, {uint8_t(0xB0 | channel), 7, 127}});   // the level rides on each hit's velocity
  } else {
    out.push_back({0, 1, {uint8_t(0xC0 | channel), uint8_t(ProgramForWaveform(t.instrument, t.pizzicato != 0))}});
  }
  uint8_t level = 0;   // the engine's track volume before any event sets it
  uint8_t pan = 6;
  for (size_t i = 0; i < played.size(); ++i) {
    const auto [tick, e] = played[i];
    // An event that changes nothing still lets the fade reach the track: it
    // goes out as the pan it already has, which an import reads back as such an event.
    const bool bare = e->key == kNone && e->volume_level == kNone && (e->pan_index == kNone || e->pan_index > 12);
    if (bare) out.push_back({tick, 1, {uint8_t(0xB0 | channel), 10, uint8_t(MidiPanFor(pan))}});
    if (e->volume_level != kNone) {
      level = e->volume_level;
      if (!drums) out.push_back({tick, 1, {uint8_t(0xB0 | channel), 7, uint8_t(MidiValueForVolumeLevel(level))}});
    }
    if (e->pan_index != kNone && e->pan_index <= 12) pan = e->pan_index;
    if (e->pan_index != kNone && e->pan_index <= 12)
      out.push_back({tick, 1, {uint8_t(0xB0 | channel), 10, uint8_t(MidiPanFor(e->pan_index))}});
    if (e->key == kNone) continue;
    uint8_t key;
    int64_t end;
    if (drums) {
      key = uint8_t(GeneralMidiKeyForDrum({t.instrument, e->key}));
      end = tick + 1;
    } else {
      if (e->key >= 96) continue;   // the voices have no such key
      key = uint8_t(e->key + 24);
      // A note sounds until its release, the track's next note or the end.
      end = std::min(tick + e->duration, timeline.End());
      for (size_t j = i + 1; j < played.size(); ++j)
        if (played[j].e->key != kNone) {
          end = std::min(end, played[j].tick);
          break;
        }
    }
    const uint8_t velocity = uint8_t(drums ? MidiValueForVolumeLevel(level) : 127);
    out.push_back({tick, 2, {uint8_t(0x90 | channel), key, velocity}});
    out.push_back({end, end == tick ? 3 : 0, {uint8_t(0x80 | channel), key, 64}});
  }
  return out;
}

}  // namespace

bool SongToMidi(const SongData& song, int passes, std::vector<uint8_t>& midi, std::string& error) {
  const int64_t quarter_us = int64_t(song.step_ms) * 1000 * kTicksPerQuarter;
  if (song.step_ms == 0 || quarter_us > kLongestTempoUs) {
    error = "a step of " + std::to_string(song.step_ms) + " ms has no MIDI tempo (a step of 1 to " +
            std::to_string(kLongestTempoUs / 1000 / kTicksPerQuarter) + " ms has)";
    return false;
  }
  Timeline timeline;
  const bool loops = song.loop_begin >= 0 && song.loop_begin < song.loop_end;
  timeline.first_end = std::max<int64_t>(song.loop_end, 1);
  timeline.loop_begin = song.loop_begin;
  timeline.loop_length = loops ? int64_t(song.loop_end) - song.loop_begin : 0;
  timeline.passes = loops ? std::max(passes, 1) : 1;

  if (timeline.End() > kLastTick) {
    error = "the song plays " + std::to_string(timeline.End()) + " steps, more than a MIDI file can count (" +
            std::to_string(kLastTick) + ")";
    return false;
  }
  std::vector<TimedEvent> conductor;
  conductor.push_back({0, 1, Meta(0x51, {uint8_t(quarter_us >> 16), uint8_t(quarter_us >> 8), uint8_t(quarter_us)})});
  const auto [beats, beat_type] = TimeSignature(song.meter_a, song.meter_b);
  uint8_t power = 0;
  while ((1 << power) < beat_type) ++power;
  conductor.push_back({0, 1, Meta(0x58, {uint8_t(beats), power, 24, 8})});
  if (loops) {
    conductor.push_back({song.loop_begin, 1, Meta(0x06, Text("loopStart"))});
    conductor.push_back({song.loop_end, 1, Meta(0x06, Text("loopEnd"))});
  }
  std::vector<std::vector<TimedEvent>> tracks = {conductor};
  for (int t = 0; t < kTrackCount; ++t)
    if (!song.tracks[t].events.empty()) tracks.push_back(TrackEvents(song, t, timeline));

  midi = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1};
  PutBig(midi, uint32_t(tracks.size()), 2);
  PutBig(midi, kTicksPerQuarter, 2);
  for (std::vector<TimedEvent>& events : tracks) PutTrack(midi, std::move(events), timeline.End());
  return true;
}
