// ScoreToSong: the step, meter and loop it chooses, where parts, chords and
// drums go, and that it says what it dropped or rounded.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tools/import/general_midi.h"
#include "tools/import/score.h"

namespace {

ScorePart Part(std::vector<ScoreNote> notes, std::string name = "", bool drums = false) {
  ScorePart p;
  p.name = std::move(name);
  p.drums = drums;
  p.notes = std::move(notes);
  return p;
}

// Quarter notes of `keys`, one after another, at 480 ticks a quarter.
ScorePart Line(std::vector<int> keys, int64_t length = 480) {
  std::vector<ScoreNote> notes;
  for (size_t i = 0; i < keys.size(); ++i) notes.push_back({int64_t(i) * length, length, keys[i], 100});
  return Part(notes);
}

struct Imported {
  SongData song;
  std::vector<std::string> report;
  bool ok = false;
  std::string error;
  bool Says(const std::string& text) const {
    return std::any_of(report.begin(), report.end(), [&](const std::string& l) { return l.find(text) != std::string::npos; });
  }
};

Imported Import(const Score& score) {
  Imported r;
  ImportReport report;
  ImportError error;
  r.ok = ScoreToSong(score, r.song, report, error);
  r.report = report.lines;
  r.error = error.message;
  return r;
}

std::string ReportText(const Imported& r) {
  std::string all;
  for (const std::string& l : r.report) all += l + "\n";
  return all;
}

struct StepCase {
  const char* why;
  int ticks_per_quarter;
  int64_t quarter_us;
  std::vector<int64_t> starts;
  uint16_t step_ms;
  const char* says;
};

TEST(ScoreToSong, ChoosesTheStepFromTheTempoAndTheShortestNote) {
  const StepCase cases[] = {
      {"sixteenths at 120", 480, 500000, {0, 120, 240, 360}, 125, "step 125 ms: a sixteenth note at 120 beats a minute"},
      {"eighths at 120: 250 ms is halved", 480, 500000, {0, 240, 480}, 125, "step 125 ms: a sixteenth note"},
      {"quarters at 60: halved three times", 480, 1000000, {0, 480, 960}, 125, "a thirty-second note at 60 beats"},
      {"eighth triplets at 100", 480, 600000, {0, 160, 320, 480}, 200, "step 200 ms: an eighth-note triplet at 100"},
      {"sixteenths at 100", 480, 600000, {0, 120, 240}, 150, "step 150 ms: a sixteenth note at 100"},
      {"sixteenths at 240 are faster than a step: doubled", 480, 250000, {0, 120, 240, 360}, 125,
       "step 125 ms: an eighth note at 240"},
      {"a tick of 100 ms is a step", 4, 400000, {0, 1, 2, 3}, 100, "step 100 ms: a sixteenth note at 150"},
      {"ninety beats a minute rounds to whole milliseconds", 96, 666667, {0, 24}, 167, "step 167 ms"},
  };
  for (const StepCase& c : cases) {
    Score score;
    score.ticks_per_quarter = c.ticks_per_quarter;
    score.tempos = {{0, c.quarter_us}};
    std::vector<ScoreNote> notes;
    for (int64_t s : c.starts) notes.push_back({s, 1, 60, 100});
    score.parts = {Part(notes)};
    const Imported r = Import(score);
    ASSERT_TRUE(r.ok) << c.why << ": " << r.error;
    EXPECT_EQ(r.song.step_ms, c.step_ms) << c.why;
    EXPECT_TRUE(r.Says(c.says)) << c.why << ":\n" << ReportText(r);
  }
}

TEST(ScoreToSong, NotesBetweenTheStepsOfAStepTooFastToKeepAreCounted) {
  Score score;
  score.tempos = {{0, 250000}};
  score.parts = {Line({60, 62, 64, 65}, 120)};
  const Imported r = Import(score);
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r.song.step_ms, 125);
  EXPECT_TRUE(r.Says("2 notes started between steps: moved to the nearest step")) << ReportText(r);
}

TEST(ScoreToSong, KeepsTheTempoHeldLongestAndSaysSo) {
  Score score;
  score.tempos = {{0, 1000000}, {480, 500000}};   // a slow first beat, then 120 for eight beats
  score.parts = {Line({60, 62, 64, 65, 67, 69, 71, 72, 74})};
  const Imported r = Import(score);
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r.song.step_ms, 125);
  EXPECT_TRUE(r.Says("1 tempo change not kept: the song keeps 120 beats a minute, the tempo held longest"))
      << ReportText(r);
}

TEST(ScoreToSong, MakesTheMeterFromTheTimeSignature) {
  struct Case { int beats, beat_type, a, b; };
  for (const Case c : {Case{3, 4, 3, 4}, Case{6, 8, 6, 2}, Case{2, 2, 2, 8}, Case{7, 16, 7, 1}, Case{4, 4, 4, 4}}) {
    Score score;
    score.meters = {{0, c.beats, c.beat_type}};
    score.parts = {Line({60, 62}, 120)};   // sixteenths at 120: four steps a quarter
    const Imported r = Import(score);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.song.meter_a, c.a) << c.beats << "/" << c.beat_type;
    EXPECT_EQ(r.song.meter_b, c.b) << c.beats << "/" << c.beat_type;
  }
}

TEST(ScoreToSong, TheHighestBusyPartIsTheMelodyUnlessTheScoreSaysItsFirstIs) {
  Score score;
  score.parts = {Line({36, 38, 40, 41, 43, 45, 47, 48}), Line({72, 74, 76, 77, 79, 81, 83, 84}), Line({96})};
  score.parts[0].name = "bass";
  score.parts[1].name = "tune";
  score.parts[2].name = "one high bell";
  Imported r = Import(score);
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r.song.tracks[0].events[0].key, 72 - 24);
  EXPECT_EQ(r.song.tracks[1].events[0].key, 36 - 24);
  EXPECT_EQ(r.song.tracks[2].events[0].key, 96 - 24);
  EXPECT_TRUE(r.Says("track 0: wave 72, 8 notes, from 'tune'")) << ReportText(r);
  score.first_part_is_melody = true;
  r = Import(score);
  EXPECT_EQ(r.song.tracks[0].events[0].key, 36 - 24);
}

TEST(ScoreToSong, ChordsSpreadOverFreeTracksHighestFirstAndTheRestAreCounted) {
  Score score;
  ScorePart chords = Part({{0, 480, 60, 100}, {0, 480, 64, 100}, {0, 480, 67, 100}, {480, 480, 65, 100}});
  score.parts = {chords};
  Imported r = Import(score);
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r.song.tracks[0].events.size(), 2u);   // the top voice, and the next note once the chord has ended
  EXPECT_EQ(r.song.tracks[0].events[0].key, 67 - 24);
  EXPECT_EQ(r.song.tracks[1].events[0].key, 64 - 24);
  EXPECT_EQ(r.song.tracks[2].events[0].key, 60 - 24);
  // With every track taken by a part of its own, only the top note of the chord is left.
  score.parts.assign(7, Line({48}));
  score.parts.insert(score.parts.begin(), chords);
  r = Import(score);
  ASSERT_TRUE(r.ok);
  EXPECT_TRUE(r.Says("2 notes of chords beyond the free melody tracks: dropped")) << ReportText(r);
  // A ninth part has no track at all.
  score.parts.push_back(Line({50, 52}));
  r = Import(score);
  EXPECT_TRUE(r.Says("2 notes of parts beyond the eight melody tracks: dropped")) << ReportText(r);
  EXPECT_TRUE(r.Says("1 part beyond the eight melody tracks dropped")) << ReportText(r);
}

TEST(ScoreToSong, KeysOutsideTheVoicesMoveByOctaves) {
  Score score;
  score.parts = {Line({60, 12, 127, 24, 119})};
  const Imported r = Import(score);
  ASSERT_TRUE(r.ok);
  std::vector<int> keys;
  for (const SongEventData& e : r.song.tracks[0].events) keys.push_back(e.key);
  EXPECT_EQ(keys, (std::vector<int>{36, 0, 91, 0, 95}));
  EXPECT_TRUE(r.Says("2 notes outside c0 to b7: moved by octaves into that range")) << ReportText(r);
}

TEST(ScoreToSong, NotesShorterThanAStepAreDroppedBesideALongerNoteElseLengthened) {
  Score score;
  // A grace note a tick before its main note (same step), then a lone staccato note.
  score.parts = {Part({{479, 10, 62, 100}, {480, 480, 60, 100}, {960, 10, 64, 100}})};
  const Imported r = Import(score);
  ASSERT_TRUE(r.ok);
  ASSERT_EQ(r.song.tracks[0].events.size(), 2u);
  EXPECT_EQ(r.song.tracks[0].events[0].key, 60 - 24);
  EXPECT_EQ(r.song.tracks[0].events[1].duration, 1);
  EXPECT_TRUE(r.Says("1 note shorter than a step beside a longer note at that step (grace notes, flams): dropped"));
  EXPECT_TRUE(r.Says("1 note shorter than a step: lengthened to one step")) << ReportText(r);
}

TEST(ScoreToSong, DrumsGoOneTrackPerDrumAtTheirRates) {
  Score score;
  score.parts = {Line({72, 74}),
                 Part({{0, 10, 36, 127}, {0, 10, 42, 90}, {240, 10, 42, 90}, {480, 10, 38, 110}, {480, 10, 35, 60},
                       {720, 10, 50, 100}},
                      "kit", true)};
  const Imported r = Import(score);
  ASSERT_TRUE(r.ok);
  const auto drum = [&](int t) { return std::string(DrumNameTable[r.song.tracks[t].instrument]); };
  EXPECT_EQ(drum(8), "Bass01");
  EXPECT_EQ(drum(9), "HiClose");
  EXPECT_EQ(drum(10), "Snare01");
  EXPECT_EQ(drum(11), "Tom01");
  ASSERT_EQ(r.song.tracks[8].events.size(), 2u);   // 36 at step 0, 35 at step 8: one bass drum at two rates
  EXPECT_EQ(r.song.tracks[8].events[0].key, 27);
  EXPECT_EQ(r.song.tracks[8].events[1].key, 25);
  EXPECT_EQ(r.song.tracks[8].events[0].volume_level, VolumeLevelFor(127, 100));
  EXPECT_EQ(r.song.tracks[11].events[0].key, 31);   // the high tom
  EXPECT_TRUE(r.Says("track 9: drum hiclose, 2 hits, from 'channel 10: HiClose'")) << ReportText(r);
}

TEST(ScoreToSong, TwoHitsOnOneDrumAtOneStepKeepTheLouder) {
  Score score;
  score.parts = {Part({{0, 10, 36, 50}, {1, 10, 35, 120}}, "", true)};
  const Imported r = Import(score);
  ASSERT_TRUE(r.ok);
  ASSERT_EQ(r.song.tracks[8].events.size(), 1u);
  EXPECT_EQ(r.song.tracks[8].events[0].key, 25);
  EXPECT_TRUE(r.Says("1 drum hit on a drum already struck at that step: dropped")) << ReportText(r);
}

TEST(ScoreToSong, VolumeAndPanFollowVelocityAndControllers) {
  Score score;
  ScorePart p = Line({60, 62, 64});
  p.notes[1].velocity = 64;
  p.controls = {{0, ScoreControl::Kind::volume, 127}, {0, ScoreControl::Kind::pan, 0},
                {960, ScoreControl::Kind::pan, 127}, {1200, ScoreControl::Kind::volume, 64}};
  score.parts = {p};
  const Imported r = Import(score);
  ASSERT_TRUE(r.ok);
  const std::vector<SongEventData>& e = r.song.tracks[0].events;
  ASSERT_EQ(e.size(), 4u);
  EXPECT_EQ(e[0].volume_level, VolumeLevelFor(100, 127));
  EXPECT_EQ(e[0].pan_index, 0);
  EXPECT_EQ(e[1].volume_level, VolumeLevelFor(64, 127));
  EXPECT_EQ(e[1].pan_index, kNone);   // written only where it changes
  EXPECT_EQ(e[2].pan_index, 12);
  // A change between notes is a control event of its own.
  EXPECT_EQ(e[3].key, kNone);
  EXPECT_EQ(e[3].position, 10);
  EXPECT_EQ(e[3].volume_level, VolumeLevelFor(100, 64));
}

TEST(ScoreToSong, TakesTheLoopFromMarkersAndDropsWhatFollowsIt) {
  Score score;
  score.parts = {Line({60, 62, 64, 65, 67, 69, 71, 72, 74})};
  score.loop = {true, 480, 480 * 8};
  const Imported r = Import(score);
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r.song.loop_begin, 4);
  EXPECT_EQ(r.song.loop_end, 32);
  EXPECT_EQ(r.song.tracks[0].events.size(), 8u);
  EXPECT_TRUE(r.Says("1 event after the loop's end, never heard: dropped")) << ReportText(r);
  // Without markers the loop is the whole song in whole bars.
  score.loop = {};
  const Imported whole = Import(score);
  EXPECT_EQ(whole.song.loop_begin, 0);
  EXPECT_EQ(whole.song.loop_end, 48);
}

TEST(ScoreToSong, APickupEndsOnABarLine) {
  Score score;
  score.pickup_ticks = 480;
  score.parts = {Line({67, 72, 72, 72, 72})};
  const Imported r = Import(score);
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r.song.tracks[0].events[0].position, 12);
  EXPECT_EQ(r.song.tracks[0].events[1].position, 16);
  EXPECT_TRUE(r.Says("a pickup of 4 steps: the song opens with 12 steps of rest")) << ReportText(r);
}

TEST(ScoreToSong, NamedTracksKeepTheirNumbersAndOptions) {
  Score score;
  score.parts = {Line({60}), Line({72}), Line({48}), Part({{0, 1, 55, 100}, {480, 1, 42, 100}}, "track 12 drum hiopen key 33", true),
                 Line({40})};
  // A drum track's name on a melody channel (the fuzzer's first finding: track 12 taken as a melody track).
  score.parts[4].name = "track 12 drum hiopen key 33";
  score.parts[0].name = "track 3 wave 21 pizzicato 2 tune 1003";
  score.parts[1].name = "Track 1";   // a name as any program gives, not options
  score.parts[2].name = "track 0 piano";
  const Imported r = Import(score);
  ASSERT_TRUE(r.ok);
  const SongTrackData& named = r.song.tracks[3];
  ASSERT_EQ(named.events.size(), 1u);
  EXPECT_EQ(named.instrument, 21);
  EXPECT_EQ(named.pizzicato, 2);
  EXPECT_EQ(named.fine_tune, 1003);
  EXPECT_EQ(r.song.tracks[0].events[0].key, 72 - 24);
  EXPECT_EQ(r.song.tracks[1].events[0].key, 48 - 24);
  EXPECT_EQ(r.song.tracks[2].events[0].key, 40 - 24);
  EXPECT_EQ(std::string(DrumNameTable[r.song.tracks[12].instrument]), "HiOpen");
  // Key 55 is what hiopen at rate 33 goes out as: it comes back at 33. Key
  // 42 is not: it takes the rate the table gives it, on the track's own drum.
  ASSERT_EQ(r.song.tracks[12].events.size(), 2u);
  EXPECT_EQ(r.song.tracks[12].events[0].key, 33);
  EXPECT_EQ(r.song.tracks[12].events[1].key, 29);
}

TEST(ScoreToSong, PluckedInstrumentsFromElsewhereKeepTheirNoteLengths) {
  // A pizzicato note is a click of a fixed length per octave: a guitar, harp
  // or pizzicato strings part keeps the lengths its file gives, on a normal
  // track, and only a track name of ours asks for pizzicato.
  for (const int program : {24, 25, 45, 46, 104, 107}) {
    Score score;
    score.parts = {Line({60, 62, 64})};
    score.parts[0].program = program;
    const Imported r = Import(score);
    ASSERT_TRUE(r.ok) << program;
    EXPECT_EQ(r.song.tracks[0].pizzicato, 0) << "program " << program;
    ASSERT_EQ(r.song.tracks[0].events.size(), 3u);
    EXPECT_GT(r.song.tracks[0].events[0].duration, 1) << "program " << program;
  }
}

TEST(ScoreToSong, ANamedDrumTrackKeepsPanChangesBetweenHitsWithoutTouchingItsVolume) {
  Score score;
  ScorePart kit = Part({{480, 1, 36, 127}}, "track 8 drum bass01 key 27", true);
  kit.controls = {{0, ScoreControl::Kind::pan, 0}, {960, ScoreControl::Kind::pan, 127}};
  score.parts = {kit};
  const Imported r = Import(score);
  ASSERT_TRUE(r.ok);
  const std::vector<SongEventData>& e = r.song.tracks[8].events;
  ASSERT_EQ(e.size(), 3u);
  EXPECT_EQ(e[0], (SongEventData{0, kNone, 4, kNone, 0})) << "no hit has given it a volume yet";
  EXPECT_EQ(e[1].key, 27);
  EXPECT_EQ(e[1].volume_level, VolumeLevelFor(127, 100));
  EXPECT_EQ(e[2], (SongEventData{8, kNone, 8, kNone, 12}));
}

TEST(ScoreToSong, RefusesWhatCannotBeASong) {
  struct Case { const char* why; Score score; const char* error; };
  Score empty;
  empty.parts = {Part({}), Part({}, "", true)};
  Score no_ticks;
  no_ticks.ticks_per_quarter = 0;
  no_ticks.parts = {Line({60})};
  Score endless;
  endless.parts = {Part({{int64_t(1) << 50, 480, 60, 100}})};
  Score timeless;
  timeless.tempos = {{0, 0}};
  timeless.parts = {Line({60})};
  Score early;
  early.parts = {Part({{-480, 480, 60, 100}})};
  const Case cases[] = {
      {"no notes", empty, "the score has no notes to play"},
      {"no ticks", no_ticks, "the score counts no ticks in a quarter note"},
      {"a note ages away", endless, "the score lasts more steps than a song can count (1073741824)"},
      {"a tempo of 0 would never let the step grow", timeless, "the score has a tempo of no time at all"},
      {"a note before the first tick", early, "a note starts before the score does"},
  };
  for (const Case& c : cases) {
    SongData song;
    song.step_ms = 99;
    ImportReport report;
    ImportError error;
    EXPECT_FALSE(ScoreToSong(c.score, song, report, error)) << c.why;
    EXPECT_EQ(error.message, c.error) << c.why;
    EXPECT_EQ(song.step_ms, 99) << c.why << ": the song is left alone";
  }
}

TEST(GeneralMidi, VolumeAndPanScalesComeBackThroughMidi) {
  EXPECT_EQ(VolumeLevelFor(127, 127), 254);
  EXPECT_EQ(VolumeLevelFor(64, 127), 106);    // -11.9 dB
  EXPECT_EQ(VolumeLevelFor(100, 100), 151);   // General MIDI's default channel volume counts
  EXPECT_EQ(VolumeLevelFor(1, 127), 0);
  EXPECT_EQ(VolumeLevelFor(127, 0), 0);
  for (int level = 0; level <= 254; ++level)
    EXPECT_NEAR(VolumeLevelFor(127, MidiValueForVolumeLevel(uint8_t(level))), level, 3) << level;
  for (uint8_t pan = 0; pan <= 12; ++pan) EXPECT_EQ(PanIndexFor(MidiPanFor(pan)), pan);
  EXPECT_EQ(MidiPanFor(6), 64);
  EXPECT_EQ(PanIndexFor(0), 0);
  EXPECT_EQ(PanIndexFor(127), 12);
}

TEST(GeneralMidi, DrumKeysLandOnTheDrumsEveryEditionCarries) {
  const std::vector<std::string> carried = {"Bass01", "Snare01", "Tom01", "HiClose", "HiOpen", "Per01"};
  for (int key = 0; key < 128; ++key) {
    const SongDrum d = DrumForGeneralMidiKey(key);
    EXPECT_NE(std::find(carried.begin(), carried.end(), DrumNameTable[d.drum]), carried.end()) << key;
    EXPECT_GE(d.rate_key, 14) << key;
    EXPECT_LE(d.rate_key, 45) << key;
    // What a key imports as exports as a key that imports as the same drum.
    EXPECT_EQ(DrumForGeneralMidiKey(GeneralMidiKeyForDrum(d)).drum, d.drum) << key;
  }
  EXPECT_EQ(GeneralMidiKeyForDrum({DrumNameIndex("bass01"), 27}), 36);
  EXPECT_EQ(GeneralMidiKeyForDrum({DrumNameIndex("crash"), 24}), 57);   // drums not every edition carries go as kin
}

}  // namespace
