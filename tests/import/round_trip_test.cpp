// Every song any edition ships, exported as a MIDI file and imported again,
// gives back the same step, meter, loop, tracks and notes; volumes come back
// within the 3 levels (0.24 dB) the MIDI volume scale rounds to at its quiet end.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "editions/edition_profile.h"
#include "editions/edition_resources.h"
#include "tools/import/midi_export.h"
#include "tools/import/score.h"

namespace {

struct ShippedSong {
  std::string name;
  SongData song;
};

std::vector<ShippedSong> ShippedSongs() {
  std::vector<ShippedSong> songs;
  std::set<std::vector<uint8_t>> seen;
  for (const EditionProfile* p : AllEditionProfiles()) {
    const ResourceTable table = EditionResources(p->edition_name);
    for (size_t i = 0; i < table.count; ++i) {
      const ResourceEntry& e = table.entries[i];
      if (std::strcmp(e.type, "ZVO") != 0) continue;
      std::vector<uint8_t> bytes(e.bytes, e.bytes + e.size);
      if (!seen.insert(bytes).second) continue;
      ShippedSong s{std::string(p->edition_name) + ":" + e.name, {}};
      std::string why;
      EXPECT_TRUE(DecodeSong(bytes, s.song, why)) << s.name << ": " << why;
      songs.push_back(std::move(s));
    }
  }
  return songs;
}

// What a track plays, as the exporter hears it: events up to the loop end,
// each note held until its release, the next note or the loop end.
struct Heard {
  int32_t position;
  int key;        // -1: a control event
  int length;     // melody notes only
  int level;      // -1: unchanged
  int pan;
  bool operator==(const Heard&) const = default;
};

std::vector<Heard> HeardEvents(const SongData& song, int track) {
  const bool drums = track >= kMelodyTrackCount;
  const std::vector<SongEventData>& events = song.tracks[track].events;
  std::vector<Heard> heard;
  for (size_t i = 0; i < events.size(); ++i) {
    const SongEventData& e = events[i];
    if (e.position < 0 || e.position >= song.loop_end) continue;
    int length = 0;
    if (!drums && e.key != kNone) {
      length = std::min<int>(e.duration, song.loop_end - e.position);
      for (size_t j = i + 1; j < events.size(); ++j)
        if (events[j].key != kNone) {
          length = std::min<int>(length, events[j].position - e.position);
          break;
        }
    }
    heard.push_back({e.position, e.key == kNone ? -1 : e.key, length, e.volume_level == kNone ? -1 : e.volume_level,
                     e.pan_index == kNone ? -1 : e.pan_index});
  }
  return heard;
}

// Volume and pan are compared as the level the track holds at each event:
// the import writes them only where they change.
void ExpectSameTrack(const std::string& where, const SongData& a, const SongData& b, int track) {
  const std::vector<Heard> x = HeardEvents(a, track), y = HeardEvents(b, track);
  ASSERT_EQ(x.size(), y.size()) << where;
  int level_a = -1, level_b = -1, pan_a = -1, pan_b = -1;
  for (size_t i = 0; i < x.size(); ++i) {
    EXPECT_EQ(x[i].position, y[i].position) << where << " event " << i;
    EXPECT_EQ(x[i].key, y[i].key) << where << " event " << i;
    EXPECT_EQ(x[i].length, y[i].length) << where << " event " << i;
    if (x[i].level >= 0) level_a = x[i].level;
    if (y[i].level >= 0) level_b = y[i].level;
    if (x[i].pan >= 0) pan_a = x[i].pan;
    if (y[i].pan >= 0) pan_b = y[i].pan;
    EXPECT_NEAR(level_a, level_b, 3) << where << " event " << i;
    EXPECT_EQ(pan_a, pan_b) << where << " event " << i;
  }
}

bool Import(const std::vector<uint8_t>& midi, SongData& song, const std::string& where) {
  Score score;
  ImportError error;
  ImportReport report;
  if (!ReadMidiScore(midi, score, error) || !ScoreToSong(score, song, report, error)) {
    ADD_FAILURE() << where << ": " << error.message;
    return false;
  }
  return true;
}

TEST(RoundTrip, EveryShippedSongComesBackWithItsNotesAndSteps) {
  const std::vector<ShippedSong> songs = ShippedSongs();
  ASSERT_GE(songs.size(), 40u);
  for (const ShippedSong& s : songs) {
    std::vector<uint8_t> midi;
    std::string why;
    ASSERT_TRUE(SongToMidi(s.song, 1, midi, why)) << s.name << ": " << why;
    SongData back;
    if (!Import(midi, back, s.name)) continue;
    EXPECT_EQ(back.step_ms, s.song.step_ms) << s.name;
    EXPECT_EQ(back.meter_a * back.meter_b, s.song.meter_a * s.song.meter_b) << s.name;
    EXPECT_EQ(back.loop_begin, s.song.loop_begin) << s.name;
    EXPECT_EQ(back.loop_end, s.song.loop_end) << s.name;
    for (int t = 0; t < kTrackCount; ++t) {
      const std::string where = s.name + " track " + std::to_string(t);
      EXPECT_EQ(back.tracks[t].instrument, s.song.tracks[t].instrument) << where;
      if (t < kMelodyTrackCount) {
        EXPECT_EQ(back.tracks[t].pizzicato, s.song.tracks[t].pizzicato) << where;
        EXPECT_EQ(back.tracks[t].fine_tune, s.song.tracks[t].fine_tune) << where;
      }
      ExpectSameTrack(where, s.song, back, t);
    }
  }
}

TEST(RoundTrip, LaterPassesRepeatTheLoopAndImportAsTheSameSong) {
  const std::vector<ShippedSong> songs = ShippedSongs();
  ASSERT_FALSE(songs.empty());
  const SongData& song = songs.front().song;
  std::vector<uint8_t> one, three;
  std::string why;
  ASSERT_TRUE(SongToMidi(song, 1, one, why));
  ASSERT_TRUE(SongToMidi(song, 3, three, why));
  Score a, b;
  ImportError error;
  ASSERT_TRUE(ReadMidiScore(one, a, error));
  ASSERT_TRUE(ReadMidiScore(three, b, error));
  size_t notes_in_loop = 0;
  for (const SongTrackData& t : song.tracks)
    for (const SongEventData& e : t.events)
      notes_in_loop += e.key != kNone && e.position >= song.loop_begin && e.position < song.loop_end;
  size_t notes_a = 0, notes_b = 0;
  for (const ScorePart& p : a.parts) notes_a += p.notes.size();
  for (const ScorePart& p : b.parts) notes_b += p.notes.size();
  EXPECT_EQ(notes_b, notes_a + 2 * notes_in_loop);
  SongData from_one, from_three;
  ASSERT_TRUE(Import(one, from_one, "one pass"));
  ASSERT_TRUE(Import(three, from_three, "three passes"));
  EXPECT_EQ(from_one, from_three) << "the passes after the loop's end are never heard";
}

TEST(RoundTrip, RefusesAStepNoTempoCanSay) {
  SongData song;
  song.tracks[0].events.push_back({0, 36, 4, 200, 6});
  std::vector<uint8_t> midi;
  std::string why;
  for (uint16_t step : {uint16_t(0), uint16_t(4195), uint16_t(65535)}) {
    song.step_ms = step;
    EXPECT_FALSE(SongToMidi(song, 1, midi, why)) << step;
    EXPECT_EQ(why, "a step of " + std::to_string(step) + " ms has no MIDI tempo (a step of 1 to 4194 ms has)");
  }
  song.step_ms = 4194;
  EXPECT_TRUE(SongToMidi(song, 1, midi, why));
}

}  // namespace
