// Files nobody here wrote: short tunes written here in ABC, made into MIDI
// files by Debian's abc2midi (package abcmidi), imported, and compared with
// the notes the ABC source says.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tools/import/score.h"

namespace {

constexpr const char* kAbc2Midi = "/usr/bin/abc2midi";

struct Expected {
  int position;
  int key;      // song key: c3 = 36 is middle C
  int length;   // steps
};

struct Imported {
  SongData song;
  std::vector<std::string> report;
};

// Writes `abc`, runs abc2midi on it and imports what it wrote.
Imported ImportAbc(const std::string& name, const std::string& abc) {
  Imported r;
  if (access(kAbc2Midi, X_OK) != 0) {
    ADD_FAILURE() << kAbc2Midi << " is missing: tools/install-deps.sh installs it (package abcmidi)";
    return r;
  }
  const std::string base = ::testing::TempDir() + std::to_string(getpid()) + "-" + name;
  std::ofstream(base + ".abc") << abc;
  const std::string command = std::string(kAbc2Midi) + " '" + base + ".abc' -o '" + base + ".mid' > /dev/null 2>&1";
  EXPECT_EQ(std::system(command.c_str()), 0) << command;
  std::ifstream in(base + ".mid", std::ios::binary);
  const std::vector<uint8_t> midi{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  Score score;
  ImportError error;
  ImportReport report;
  EXPECT_TRUE(ReadMidiScore(midi, score, error)) << name << ": " << error.message;
  EXPECT_TRUE(ScoreToSong(score, r.song, report, error)) << name << ": " << error.message;
  r.report = report.lines;
  return r;
}

void ExpectNotes(const SongData& song, int track, const std::vector<Expected>& expected) {
  std::vector<Expected> got;
  for (const SongEventData& e : song.tracks[track].events)
    if (e.key != kNone) got.push_back({e.position, e.key, e.duration});
  ASSERT_EQ(got.size(), expected.size()) << "track " << track;
  for (size_t i = 0; i < got.size(); ++i) {
    EXPECT_EQ(got[i].position, expected[i].position) << "track " << track << " note " << i;
    EXPECT_EQ(got[i].key, expected[i].key) << "track " << track << " note " << i;
    if (expected[i].length > 0) EXPECT_EQ(got[i].length, expected[i].length) << "track " << track << " note " << i;
  }
}

TEST(Abc2Midi, ARunOfEighthsAndLongerNotesAt120) {
  const Imported r = ImportAbc("steps", "X:1\nT:Steps\nM:4/4\nL:1/8\nQ:1/4=120\nK:C\n"
                                        "CDEF GABc | c2B2 A2G2 | E4 z2 C2 | C8 |]\n");
  EXPECT_EQ(r.song.step_ms, 125);
  EXPECT_EQ(r.song.meter_a, 4);
  EXPECT_EQ(r.song.meter_b, 4);
  ExpectNotes(r.song, 0,
              {{0, 36, 2}, {2, 38, 2}, {4, 40, 2}, {6, 41, 2}, {8, 43, 2}, {10, 45, 2}, {12, 47, 2}, {14, 48, 2},
               {16, 48, 4}, {20, 47, 4}, {24, 45, 4}, {28, 43, 4}, {32, 40, 8}, {44, 36, 4}, {48, 36, 16}});
  EXPECT_EQ(r.song.loop_end, 64);
  // abc2midi stresses the first beat of a bar: the accent arrives as a louder volume.
  const std::vector<SongEventData>& e = r.song.tracks[0].events;
  EXPECT_GT(e[0].volume_level, e[1].volume_level);
}

TEST(Abc2Midi, TripletsTiesAndARepeatIn3_4) {
  const Imported r = ImportAbc("waltz", "X:2\nT:Waltz\nM:3/4\nL:1/8\nQ:1/4=100\nK:G\n"
                                        "D2 | G2 B2 d2 | (3cBA G2 F2 | G6- | G4 :|\n");
  // Triplet eighths at 100 beats a minute: three steps a beat, 200 ms each.
  EXPECT_EQ(r.song.step_ms, 200);
  EXPECT_EQ(r.song.meter_a, 3);
  EXPECT_EQ(r.song.meter_b, 3);
  const std::vector<Expected> pass = {{0, 38, 3}, {3, 43, 3}, {6, 47, 3}, {9, 50, 3}, {12, 48, 1}, {13, 47, 1},
                                      {14, 45, 1}, {15, 43, 3}, {18, 42, 3}, {21, 43, 15}};
  std::vector<Expected> both = pass;
  for (Expected e : pass) both.push_back({e.position + 36, e.key, e.length});   // abc2midi plays the repeat
  ExpectNotes(r.song, 0, both);
}

TEST(Abc2Midi, ChordsSpreadOverTracksAndADrumPatternOnChannel10) {
  const Imported r = ImportAbc("chords", "X:3\nT:Chords\nM:6/8\nL:1/8\nQ:3/8=80\nK:D\n"
                                         "%%MIDI drum d2zd2z 36 38 110 90\n%%MIDI drumon\n"
                                         "[DFA]3 [EGB]3 | [FAd]2 f e2 d | A6 |]\n");
  EXPECT_EQ(r.song.step_ms, 125);   // a dotted quarter at 80 is a quarter at 120
  EXPECT_EQ(r.song.meter_a, 6);
  EXPECT_EQ(r.song.meter_b, 2);
  ExpectNotes(r.song, 0, {{0, 45, 6}, {6, 47, 6}, {12, 50, 4}, {16, 54, 2}, {18, 52, 4}, {22, 50, 2}, {24, 45, 12}});
  ExpectNotes(r.song, 1, {{0, 42, 6}, {6, 43, 6}, {12, 45, 4}});
  ExpectNotes(r.song, 2, {{0, 38, 6}, {6, 40, 6}, {12, 42, 4}});
  EXPECT_EQ(std::string(DrumNameTable[r.song.tracks[8].instrument]), "Bass01");
  EXPECT_EQ(std::string(DrumNameTable[r.song.tracks[9].instrument]), "Snare01");
  ExpectNotes(r.song, 8, {{0, 27, 0}, {12, 27, 0}, {24, 27, 0}});
  ExpectNotes(r.song, 9, {{6, 27, 0}, {18, 27, 0}, {30, 27, 0}});
}

}  // namespace
