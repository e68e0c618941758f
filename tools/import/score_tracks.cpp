#include "tools/import/score_tracks.h"

#include <algorithm>
#include <map>
#include <set>

#include "tools/import/general_midi.h"
#include "tools/import/track_name.h"

namespace {

// General MIDI's channel volume and pan before any controller says otherwise.
constexpr int kDefaultChannelVolume = 100;
constexpr int kDefaultPan = 64;

// A part's volume and pan as its controllers set them, read at rising ticks.
class Controls {
 public:
  explicit Controls(const ScorePart& part) : controls_(part.controls) {}
  void At(int64_t tick) {
    for (; next_ < controls_.size() && controls_[next_].at <= tick; ++next_)
      (controls_[next_].kind == ScoreControl::Kind::volume ? volume : pan) = controls_[next_].value;
  }
  int volume = kDefaultChannelVolume;
  int pan = kDefaultPan;

 private:
  const std::vector<ScoreControl>& controls_;
  size_t next_ = 0;
};

struct Hit {
  int64_t step;
  uint8_t key;      // kNone: a change of pan at a step without a hit
  uint8_t level;
  uint8_t pan;
  int velocity;
};

}  // namespace

std::vector<TimedNote> TimeNotes(const ScorePart& part, const SongGrid& grid, ImportLosses& losses) {
  std::vector<TimedNote> notes;
  std::map<int64_t, int> longest_at;   // the longest note starting at each step
  Controls controls(part);
  for (const ScoreNote& n : part.notes) {
    TimedNote t;
    const double exact = double(n.start) / grid.ticks_per_step;
    if (std::abs(exact - std::round(exact)) > 0.1) ++losses.starts_rounded;
    t.step = StepOfTick(grid, n.start);
    const int64_t length = StepsOfTicks(grid, std::max<int64_t>(n.length, 0));
    if (length > 255) ++losses.held_too_long;
    t.length = int(std::min<int64_t>(length, 255));
    t.key = n.key;
    controls.At(n.start);
    t.level = VolumeLevelFor(n.velocity, controls.volume);
    t.pan = PanIndexFor(controls.pan);
    int& longest = longest_at[t.step];
    longest = std::max(longest, t.length);
    notes.push_back(t);
  }
  std::vector<TimedNote> kept;
  // Controller changes where no note starts become control events; the level
  // takes the velocity of the note before (the first note's before any).
  int velocity = part.notes.empty() ? 127 : part.notes.front().velocity;
  size_t next_note = 0;
  Controls at_control(part);
  for (const ScoreControl& c : part.controls) {
    at_control.At(c.at);
    while (next_note < part.notes.size() && part.notes[next_note].start <= c.at)
      velocity = part.notes[next_note++].velocity;
    const int64_t step = StepOfTick(grid, c.at);
    if (longest_at.count(step) != 0) continue;
    TimedNote control;
    control.step = step;
    control.key = -1;
    control.level = VolumeLevelFor(velocity, at_control.volume);
    control.pan = PanIndexFor(at_control.pan);
    if (!kept.empty() && kept.back().step == step) kept.back() = control;   // the last change at a step holds
    else kept.push_back(control);
  }
  for (TimedNote& t : notes) {
    if (t.length == 0 && longest_at[t.step] > 0) {
      ++losses.short_notes_dropped;   // a grace note or a flam beside the note it leads to
      continue;
    }
    if (t.length == 0) {
      ++losses.short_notes_lengthened;
      t.length = 1;
    }
    kept.push_back(t);
  }
  std::stable_sort(kept.begin(), kept.end(), [](const TimedNote& a, const TimedNote& b) {
    return a.step != b.step ? a.step < b.step : a.key > b.key;
  });
  return kept;
}

void TrackBuilder::AddNote(int64_t step, int key, int length, uint8_t level, uint8_t pan, ImportLosses& losses) {
  if (events_.size() >= kNoteCapacity) {
    ++losses.past_track_capacity;
    return;
  }
  SongEventData e;
  e.position = int32_t(step);
  e.key = uint8_t(key);
  e.duration = uint8_t(length);
  if (level != level_) e.volume_level = level, level_ = level;
  if (pan != pan_) e.pan_index = pan, pan_ = pan;
  events_.push_back(e);
  last_step_ = step;
  last_end_ = step + length;
}

void TrackBuilder::AddControl(int64_t step, int level, uint8_t pan, ImportLosses& losses) {
  if (events_.size() >= kNoteCapacity) {
    ++losses.past_track_capacity;
    return;
  }
  SongEventData e;
  e.position = int32_t(step);
  e.duration = 0;
  if (level >= 0 && level != level_) e.volume_level = uint8_t(level), level_ = level;
  if (pan != pan_) e.pan_index = pan, pan_ = pan;
  events_.push_back(e);
  last_step_ = step;
}

namespace {

// A drum track in the making: named parts keep one of their own, the rest
// share one track per drum.
struct DrumTrack {
  int drum = 0;
  std::string name;
  std::vector<Hit> hits;
  int wanted = -1;   // the track the name asks for
};

// A named part's hits, and its pan changes between hits as control events
// (a drum's volume rides on its velocity, so controller 7 says nothing here).
void ReadNamedDrumPart(const ScorePart& part, const TrackNameOptions& o, const SongGrid& grid, DrumTrack& track) {
  const uint8_t own_key = uint8_t(o.key >= 0 ? o.key : 27);
  const int own_gm_key = GeneralMidiKeyForDrum({o.drum, own_key});
  Controls controls(part);
  std::set<int64_t> struck;
  for (const ScoreNote& n : part.notes) {
    controls.At(n.start);
    struck.insert(StepOfTick(grid, n.start));
    // The key the export gives this drum and rate comes back at that rate; others at the table's.
    const uint8_t rate = n.key == own_gm_key ? own_key : DrumForGeneralMidiKey(n.key).rate_key;
    track.hits.push_back({StepOfTick(grid, n.start), rate, VolumeLevelFor(n.velocity, controls.volume),
                          PanIndexFor(controls.pan), n.velocity});
  }
  for (const ScoreControl& c : part.controls) {
    const int64_t step = StepOfTick(grid, c.at);
    if (c.kind == ScoreControl::Kind::pan && struck.count(step) == 0)
      track.hits.push_back({step, kNone, 0, PanIndexFor(c.value), -1});
  }
}

std::vector<DrumTrack> GatherDrumTracks(const Score& score, const SongGrid& grid, ImportLosses& losses) {
  std::vector<DrumTrack> tracks;
  std::vector<std::pair<int, Hit>> unnamed;   // drum, hit
  for (const ScorePart& part : score.parts) {
    if (!part.drums || part.notes.empty()) continue;
    for (const ScoreNote& n : part.notes) {
      const double exact = double(n.start) / grid.ticks_per_step;
      if (std::abs(exact - std::round(exact)) > 0.1) ++losses.starts_rounded;
    }
    const TrackNameOptions o = ReadTrackName(part.name);
    if (o.drum >= 0) {
      tracks.push_back({o.drum, part.name, {}, o.track});
      ReadNamedDrumPart(part, o, grid, tracks.back());
      continue;
    }
    Controls controls(part);
    for (const ScoreNote& n : part.notes) {
      controls.At(n.start);
      const SongDrum d = DrumForGeneralMidiKey(n.key);
      unnamed.push_back({d.drum, {StepOfTick(grid, n.start), d.rate_key, VolumeLevelFor(n.velocity, controls.volume),
                                  PanIndexFor(controls.pan), n.velocity}});
    }
  }
  // The shared tracks in the order their drums are first heard.
  std::stable_sort(unnamed.begin(), unnamed.end(), [](const auto& a, const auto& b) { return a.second.step < b.second.step; });
  std::map<int, size_t> shared;   // drum -> index in tracks
  for (const auto& [drum, hit] : unnamed) {
    auto [it, made] = shared.try_emplace(drum, tracks.size());
    if (made) tracks.push_back({drum, std::string("channel 10: ") + DrumNameTable[drum], {}, -1});
    tracks[it->second].hits.push_back(hit);
  }
  return tracks;
}

// The drum track (0..7) of each, those a name asks for first; -1 where none is left.
std::vector<int> NumberDrumTracks(const std::vector<DrumTrack>& tracks, ImportLosses& losses) {
  bool taken[kDrumTrackCount] = {};
  std::vector<int> where(tracks.size(), -1);
  for (size_t i = 0; i < tracks.size(); ++i) {
    const int t = tracks[i].wanted - kMelodyTrackCount;
    if (t >= 0 && t < kDrumTrackCount && !taken[t]) taken[t] = true, where[i] = t;
  }
  int next = 0;
  for (size_t i = 0; i < tracks.size(); ++i) {
    if (where[i] >= 0) continue;
    while (next < kDrumTrackCount && taken[next]) ++next;
    if (next == kDrumTrackCount) {
      losses.drum_hits_dropped += tracks[i].hits.size();
      continue;
    }
    taken[next] = true;
    where[i] = next;
  }
  return where;
}

std::vector<SongEventData> BuildDrumTrack(std::vector<Hit> hits, ImportLosses& losses) {
  std::stable_sort(hits.begin(), hits.end(), [](const Hit& a, const Hit& b) { return a.step < b.step; });
  TrackBuilder builder;
  int level = -1;   // none yet: a pan change before the first hit leaves the volume alone
  for (size_t h = 0; h < hits.size(); ++h) {
    if (hits[h].key == kNone) {
      if (builder.OpenAt(hits[h].step)) builder.AddControl(hits[h].step, level, hits[h].pan, losses);
      continue;
    }
    // Of hits on one drum at one step only the loudest is heard: the drum restarts on each.
    size_t loudest = h;
    while (h + 1 < hits.size() && hits[h + 1].step == hits[loudest].step) {
      ++h;
      ++losses.drum_hits_doubled;
      if (hits[h].velocity > hits[loudest].velocity) loudest = h;
    }
    level = hits[loudest].level;
    builder.AddNote(hits[loudest].step, hits[loudest].key, 1, hits[loudest].level, hits[loudest].pan, losses);
  }
  return builder.Take();
}

}  // namespace

void PlaceDrumParts(const Score& score, const SongGrid& grid, SongData& song, ImportLosses& losses,
                    std::vector<std::string>& names) {
  std::vector<DrumTrack> tracks = GatherDrumTracks(score, grid, losses);
  const std::vector<int> where = NumberDrumTracks(tracks, losses);
  for (size_t i = 0; i < tracks.size(); ++i) {
    if (where[i] < 0) continue;
    const int track = kMelodyTrackCount + where[i];
    song.tracks[track].instrument = uint8_t(tracks[i].drum);
    song.tracks[track].events = BuildDrumTrack(std::move(tracks[i].hits), losses);
    names[track] = tracks[i].name;
  }
}

bool SetLoop(const Score& score, const SongGrid& grid, SongData& song, ImportLosses& losses) {
  int64_t end = 0;
  bool any = false;
  for (const SongTrackData& t : song.tracks)
    for (const SongEventData& e : t.events) {
      any = true;
      end = std::max<int64_t>(end, e.position + std::max<int>(e.duration, 1));
    }
  if (!any) return false;
  const int64_t bar = int64_t(song.meter_a) * song.meter_b;
  song.loop_begin = 0;
  song.loop_end = int32_t((end + bar - 1) / bar * bar);
  if (score.loop.present) {
    const int64_t begin = StepOfTick(grid, score.loop.begin), loop_end = StepOfTick(grid, score.loop.end);
    if (begin >= 0 && begin < loop_end && loop_end <= kLastStep) {
      song.loop_begin = int32_t(begin);
      song.loop_end = int32_t(loop_end);
      for (SongTrackData& t : song.tracks) {
        const size_t before = t.events.size();
        std::erase_if(t.events, [&](const SongEventData& e) { return e.position >= loop_end; });
        losses.past_loop_end += before - t.events.size();
      }
    }
  }
  // A drum's release means nothing to it: each hit lasts until the next, which reads best as text.
  for (int t = kMelodyTrackCount; t < kTrackCount; ++t) {
    std::vector<SongEventData>& events = song.tracks[t].events;
    for (size_t i = 0; i < events.size(); ++i) {
      const int64_t next = i + 1 < events.size() ? events[i + 1].position : song.loop_end;
      events[i].duration = uint8_t(std::clamp<int64_t>(next - events[i].position, 1, 255));
    }
  }
  return std::any_of(std::begin(song.tracks), std::end(song.tracks),
                     [](const SongTrackData& t) { return !t.events.empty(); });
}

std::string DescribeTrack(const SongData& song, int track, const std::string& name) {
  const SongTrackData& t = song.tracks[track];
  const auto notes = std::count_if(t.events.begin(), t.events.end(), [](const SongEventData& e) { return e.key != kNone; });
  std::string line = "track " + std::to_string(track) + ": ";
  if (track < kMelodyTrackCount) {
    line += "wave " + std::to_string(t.instrument) + (t.pizzicato ? " pizzicato" : "") + ", " +
            std::to_string(notes) + (notes == 1 ? " note" : " notes");
  } else {
    std::string drum = DrumNameTable[t.instrument];
    for (char& c : drum) c = char(std::tolower(static_cast<unsigned char>(c)));
    line += "drum " + drum + ", " + std::to_string(notes) + (notes == 1 ? " hit" : " hits");
  }
  if (!name.empty()) line += ", from '" + name + "'";
  return line;
}

void ReportLosses(const ImportLosses& l, ImportReport& report) {
  struct Row { size_t count; const char* one; const char* many; const char* what; };
  const Row rows[] = {
      {l.starts_rounded, "note", "notes", "started between steps: moved to the nearest step"},
      {l.short_notes_dropped, "note", "notes",
       "shorter than a step beside a longer note at that step (grace notes, flams): dropped"},
      {l.short_notes_lengthened, "note", "notes", "shorter than a step: lengthened to one step"},
      {l.chord_notes_dropped, "note", "notes", "of chords beyond the free melody tracks: dropped"},
      {l.notes_cut_short, "note", "notes", "cut short by the next note of their part (a track plays one note at a time)"},
      {l.moved_by_octaves, "note", "notes", "outside c0 to b7: moved by octaves into that range"},
      {l.held_too_long, "note", "notes", "held past 255 steps: released after 255"},
      {l.notes_of_dropped_parts, "note", "notes", "of parts beyond the eight melody tracks: dropped"},
      {l.drum_hits_doubled, "drum hit", "drum hits", "on a drum already struck at that step: dropped"},
      {l.drum_hits_dropped, "drum hit", "drum hits", "of drums beyond the eight drum tracks: dropped"},
      {l.past_track_capacity, "event", "events", "past the 4096 a track holds: dropped"},
      {l.past_loop_end, "event", "events", "after the loop's end, never heard: dropped"},
      {l.parts_dropped, "part", "parts", "beyond the eight melody tracks dropped"},
  };
  for (const Row& r : rows)
    if (r.count != 0)
      report.lines.push_back(std::to_string(r.count) + " " + (r.count == 1 ? r.one : r.many) + " " + r.what);
}
