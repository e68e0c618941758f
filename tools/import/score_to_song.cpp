// A Score made into a song. The grid comes from score_grid.cpp; here the
// parts find their tracks. The melody part takes track 0 and every other
// part the next free melody track; a chord's lower notes spill onto free
// tracks, and where none is left they are dropped and counted. Channel 10
// goes to drum tracks by the General MIDI key of each hit, one track per drum.
#include <algorithm>
#include <map>
#include <string>

#include "tools/import/general_midi.h"
#include "tools/import/score_grid.h"
#include "tools/import/score_tracks.h"
#include "tools/import/track_name.h"

namespace {

// The parts with notes, melody first, each with its song track; the rest dropped.
std::vector<std::pair<const ScorePart*, int>> OrderMelodyParts(const Score& score, ImportLosses& losses) {
  std::vector<const ScorePart*> parts;
  for (const ScorePart& p : score.parts)
    if (!p.drums && !p.notes.empty()) parts.push_back(&p);
  std::vector<std::pair<const ScorePart*, int>> placed;
  bool taken[kMelodyTrackCount] = {};
  std::vector<const ScorePart*> unnamed;
  for (const ScorePart* p : parts) {
    const TrackNameOptions o = ReadTrackName(p->name);
    // Only a melody track's name places a melody part: a drum track's names a drum track.
    if (o.wave >= 0 && o.track >= 0 && o.track < kMelodyTrackCount && !taken[o.track]) {
      taken[o.track] = true;
      placed.push_back({p, o.track});
    } else {
      unnamed.push_back(p);
    }
  }
  if (!unnamed.empty() && !score.first_part_is_melody) {
    // The melody: the highest part among those with at least a quarter of the busiest part's notes.
    size_t busiest = 0;
    for (const ScorePart* p : unnamed) busiest = std::max(busiest, p->notes.size());
    const auto mean_key = [](const ScorePart* p) {
      double sum = 0;
      for (const ScoreNote& n : p->notes) sum += n.key;
      return sum / double(p->notes.size());
    };
    auto melody = unnamed.end();
    for (auto it = unnamed.begin(); it != unnamed.end(); ++it)
      if ((*it)->notes.size() * 4 >= busiest && (melody == unnamed.end() || mean_key(*it) > mean_key(*melody)))
        melody = it;
    std::rotate(unnamed.begin(), melody, melody + 1);
  }
  int next = 0;
  for (const ScorePart* p : unnamed) {
    while (next < kMelodyTrackCount && taken[next]) ++next;
    if (next == kMelodyTrackCount) {
      ++losses.parts_dropped;
      losses.notes_of_dropped_parts += p->notes.size();
      continue;
    }
    taken[next] = true;
    placed.push_back({p, next});
  }
  return placed;
}

// The song key for MIDI key `key`: c3 (36) is middle C; keys past the
// voices' eight octaves move by octaves into them.
int SongKey(int key, ImportLosses& losses) {
  int song_key = std::clamp(key, 0, 127) - 24;
  if (song_key < 0 || song_key >= 96) ++losses.moved_by_octaves;
  while (song_key < 0) song_key += 12;
  while (song_key >= 96) song_key -= 12;
  return song_key;
}

void PlaceMelodyParts(const Score& score, const SongGrid& grid, SongData& song, ImportLosses& losses,
                      std::vector<std::string>& names) {
  auto placed = OrderMelodyParts(score, losses);
  bool used[kMelodyTrackCount] = {};
  for (const auto& [part, track] : placed) used[track] = true;
  TrackBuilder builders[kMelodyTrackCount];
  for (const auto& [part, track] : placed) {
    const TrackNameOptions o = ReadTrackName(part->name);
    SongTrackData& t = song.tracks[track];
    t.instrument = uint8_t(o.wave >= 0 ? o.wave : WaveformForProgram(part->program));
    // Only a track name of ours asks for pizzicato: its notes are a fixed click per octave, so a
    // plucked instrument from elsewhere keeps the lengths its file gives its notes.
    t.pizzicato = uint8_t(o.pizzicato >= 0 ? o.pizzicato : 0);
    t.fine_tune = uint16_t(o.tune >= 0 ? o.tune : 1000);
    names[track] = part->name;
    std::vector<int> own = {track};
    for (const TimedNote& n : TimeNotes(*part, grid, losses)) {
      if (n.key < 0) {
        if (builders[track].OpenAt(n.step)) builders[track].AddControl(n.step, n.level, n.pan, losses);
        continue;
      }
      // The first of the part's tracks free at this step; a chord's next voice takes a free track.
      int chosen = -1;
      for (int t2 : own)
        if (builders[t2].FreeAt(n.step)) {
          chosen = t2;
          break;
        }
      if (chosen < 0) {
        for (int t2 = 0; t2 < kMelodyTrackCount && chosen < 0; ++t2)
          if (!used[t2]) {
            used[t2] = true;
            own.push_back(t2);
            chosen = t2;
            song.tracks[t2] = t;
            song.tracks[t2].events.clear();
            names[t2] = part->name + " (a lower voice)";
          }
      }
      if (chosen < 0)
        for (int t2 : own)
          if (builders[t2].OpenAt(n.step)) {
            chosen = t2;
            ++losses.notes_cut_short;
            break;
          }
      if (chosen < 0) {
        ++losses.chord_notes_dropped;
        continue;
      }
      builders[chosen].AddNote(n.step, SongKey(n.key, losses), n.length, n.level, n.pan, losses);
    }
  }
  for (int t = 0; t < kMelodyTrackCount; ++t) song.tracks[t].events = builders[t].Take();
}

}  // namespace

bool ScoreToSong(const Score& score, SongData& song, ImportReport& report, ImportError& error) {
  if (score.ticks_per_quarter <= 0) {
    error.message = "the score counts no ticks in a quarter note";
    return false;
  }
  for (const ScoreTempo& t : score.tempos)
    if (t.quarter_us <= 0) {
      error.message = "the score has a tempo of no time at all";
      return false;
    }
  SongGrid grid;
  ImportReport chosen;
  ChooseSongGrid(score, grid, chosen);
  SongData made;
  made.step_ms = grid.step_ms;
  made.meter_a = grid.meter_a;
  made.meter_b = grid.meter_b;
  ImportLosses losses;
  std::vector<std::string> names(kTrackCount);
  for (const ScorePart& p : score.parts)
    for (const ScoreNote& n : p.notes)
      if (n.start < 0) {
        error.message = "a note starts before the score does";
        return false;
      } else if (n.start > (int64_t(1) << 52) || n.length > (int64_t(1) << 52) ||
                 StepOfTick(grid, n.start + std::max<int64_t>(n.length, 0)) >= kLastStep) {
        error.message = "the score lasts more steps than a song can count (" + std::to_string(kLastStep) + ")";
        return false;
      }
  PlaceMelodyParts(score, grid, made, losses, names);
  PlaceDrumParts(score, grid, made, losses, names);
  if (!SetLoop(score, grid, made, losses)) {
    error.message = "the score has no notes to play";
    return false;
  }
  for (int t = 0; t < kTrackCount; ++t)
    if (!made.tracks[t].events.empty()) chosen.lines.push_back(DescribeTrack(made, t, names[t]));
  ReportLosses(losses, chosen);
  song = std::move(made);
  report.lines.insert(report.lines.end(), chosen.lines.begin(), chosen.lines.end());
  return true;
}
