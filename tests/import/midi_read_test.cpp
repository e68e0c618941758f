// The MIDI file reader: what it reads from well-formed files, and the exact
// refusal for each way a file can be broken.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/midi_builder.h"
#include "tools/import/score.h"

namespace {

Score Read(const std::vector<uint8_t>& file) {
  Score score;
  ImportError error;
  EXPECT_TRUE(ReadMidiScore(file, score, error)) << error.message;
  return score;
}

TEST(MidiRead, Type0SplitsChannelsIntoPartsAndPairsNotes) {
  MidiTrackBuilder t;
  t.Name("tune").Tempo(0, 600000).TimeSignature(0, 3, 2).Program(0, 0, 73).Control(0, 0, 7, 90).Control(0, 0, 10, 20);
  t.On(0, 1, 48, 80).On(0, 0, 72, 110);
  // Running status: the next two note events carry no status byte.
  t.Raw(96, {72, 0}).Raw(0, {79, 100}).Off(96, 1, 48).Off(0, 0, 79);
  t.On(0, 9, 36, 127).Off(24, 9, 36);
  const Score s = Read(MidiFile(0, 96, {t}));
  EXPECT_EQ(s.ticks_per_quarter, 96);
  ASSERT_EQ(s.tempos.size(), 1u);
  EXPECT_EQ(s.tempos[0].quarter_us, 600000);
  ASSERT_EQ(s.meters.size(), 1u);
  EXPECT_EQ(s.meters[0].beats, 3);
  EXPECT_EQ(s.meters[0].beat_type, 4);
  ASSERT_EQ(s.parts.size(), 3u);
  const ScorePart& lead = s.parts[0];
  EXPECT_EQ(lead.name, "tune");
  EXPECT_EQ(lead.program, 73);
  EXPECT_FALSE(lead.drums);
  ASSERT_EQ(lead.notes.size(), 2u);
  // Velocity 0 ends the first note; the second runs until its note-off.
  EXPECT_EQ(lead.notes[0].start, 0);
  EXPECT_EQ(lead.notes[0].length, 96);
  EXPECT_EQ(lead.notes[0].velocity, 110);
  EXPECT_EQ(lead.notes[1].key, 79);
  EXPECT_EQ(lead.notes[1].start, 96);
  EXPECT_EQ(lead.notes[1].length, 96);
  ASSERT_EQ(lead.controls.size(), 2u);
  EXPECT_EQ(lead.controls[1].kind, ScoreControl::Kind::pan);
  EXPECT_EQ(lead.controls[1].value, 20);
  EXPECT_EQ(s.parts[1].notes[0].length, 192);
  EXPECT_TRUE(s.parts[2].drums);
}

TEST(MidiRead, Type1KeepsTracksApartAndReadsLoopMarkers) {
  MidiTrackBuilder conductor;
  conductor.Tempo(0, 500000).Marker(480, "loopStart").Marker(480, "loopEnd");
  MidiTrackBuilder a, b;
  a.Name("high").On(0, 0, 72).Off(480, 0, 72);
  b.Name("low").On(0, 0, 48).Off(480, 0, 48);
  const Score s = Read(MidiFile(1, 480, {conductor, a, b}));
  ASSERT_EQ(s.parts.size(), 2u);
  EXPECT_EQ(s.parts[0].name, "high");
  EXPECT_EQ(s.parts[1].name, "low");
  EXPECT_TRUE(s.loop.present);
  EXPECT_EQ(s.loop.begin, 480);
  EXPECT_EQ(s.loop.end, 960);
}

TEST(MidiRead, NotesLeftSoundingEndWithTheTrackAndRestrikesEndTheNoteBefore) {
  MidiTrackBuilder t;
  t.On(0, 0, 60).On(100, 0, 60).On(0, 0, 64).Raw(50, {0xFF, 0x2F, 0x00});
  const Score s = Read(MidiFile(0, 96, {t}));
  ASSERT_EQ(s.parts.size(), 1u);
  ASSERT_EQ(s.parts[0].notes.size(), 3u);
  EXPECT_EQ(s.parts[0].notes[0].length, 100);   // struck again at 100
  EXPECT_EQ(s.parts[0].notes[1].length, 50);    // sounding at the end of the track
  EXPECT_EQ(s.parts[0].notes[2].length, 50);
}

TEST(MidiRead, SmpteTimeReadsAsAQuarterNoteASecond) {
  MidiTrackBuilder t;
  t.On(0, 0, 60).Off(100, 0, 60);
  const Score s = Read(MidiFile(0, (256 - 25) << 8 | 40, {t}));   // 25 frames a second, 40 ticks a frame
  EXPECT_EQ(s.ticks_per_quarter, 1000);
  ASSERT_EQ(s.tempos.size(), 1u);
  EXPECT_EQ(s.tempos[0].quarter_us, 1000000);
}

std::vector<uint8_t> WithTrack(const std::vector<uint8_t>& body_bytes, int tracks = 1) {
  std::vector<uint8_t> file = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, uint8_t(tracks), 0, 96, 'M', 'T', 'r', 'k'};
  MidiTrackBuilder::Big(file, uint32_t(body_bytes.size()), 4);
  file.insert(file.end(), body_bytes.begin(), body_bytes.end());
  return file;
}

struct BrokenFile {
  const char* why;
  std::vector<uint8_t> bytes;
  const char* message;
};

TEST(MidiRead, RefusesBrokenFilesWithTheirReason) {
  const BrokenFile cases[] = {
      {"not a MIDI file at all", {'R', 'I', 'F', 'F', 0, 0, 0, 0}, "no MThd header (at byte 0)"},
      {"the header stops early", {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0}, "the header is cut short (at byte 4)"},
      {"type 2: sequences of patterns", {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 2, 0, 1, 0, 96}, "type 2 (only types 0 and 1 are read)"},
      {"no ticks in a quarter note", {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0, 0}, "zero ticks a quarter note"},
      {"the header promises a track that never comes", {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1, 0, 2, 0, 96},
       "the file ends after 0 of 2 tracks"},
      {"a chunk longer than the file", WithTrack({0, 0x90, 60, 100}), ""},
      {"a note-on cut short", WithTrack({0, 0x90, 60}), "an event is cut short (at byte 24)"},
      {"a delta time of five bytes", WithTrack({0x81, 0x81, 0x81, 0x81, 0x01}), "a delta time is cut short or too long"},
      {"a data byte with no running status", WithTrack({0, 60, 100}), "a data byte where an event should start"},
      {"a data byte above 127", WithTrack({0, 0x90, 0x80, 100}), "a data byte above 127"},
      {"a realtime message stored in the file", WithTrack({0, 0xF8}), "a system message in a file"},
      {"a meta event longer than its track", WithTrack({0, 0xFF, 0x01, 0x10, 'a'}), "a meta event is cut short"},
      {"a tempo of zero", WithTrack({0, 0xFF, 0x51, 3, 0, 0, 0}), "a tempo of 0.0 beats a minute, outside 10 to 1000"},
      {"a tempo of 3.6 beats a minute", WithTrack({0, 0xFF, 0x51, 3, 0xFF, 0xFF, 0xFF}), "outside 10 to 1000"},
      {"a tempo of 60,000 beats a minute", WithTrack({0, 0xFF, 0x51, 3, 0, 0x03, 0xE8}), "outside 10 to 1000"},
      {"a tempo of two bytes", WithTrack({0, 0xFF, 0x51, 2, 7, 0xA1}), "a tempo is not three bytes"},
      {"a meter of zero beats", WithTrack({0, 0xFF, 0x58, 4, 0, 2, 24, 8}), "a time signature makes no sense"},
  };
  for (const BrokenFile& c : cases) {
    std::vector<uint8_t> bytes = c.bytes;
    if (std::string(c.why) == "a chunk longer than the file") bytes[21] = 0x40;   // claims 64 bytes
    Score score;
    score.ticks_per_quarter = 7;
    ImportError error;
    EXPECT_FALSE(ReadMidiScore(bytes, score, error)) << c.why;
    EXPECT_NE(error.message.find(c.message), std::string::npos) << c.why << ": " << error.message;
    EXPECT_EQ(error.message.rfind("not a usable MIDI file: ", 0), 0u) << c.why;
    EXPECT_EQ(score.ticks_per_quarter, 7) << c.why << ": a refused file leaves the score alone";
  }
}

TEST(MidiRead, EveryCutOfAGoodFileIsRefused) {
  MidiTrackBuilder conductor, a;
  conductor.Tempo(0, 500000).TimeSignature(0, 4, 2).Marker(0, "loopStart");
  a.Name("lead").Program(0, 0, 10).On(0, 0, 60).Raw(0, {0xF0, 2, 1, 0xF7}).Off(96, 0, 60).Control(0, 0, 7, 100);
  const std::vector<uint8_t> file = MidiFile(1, 96, {conductor, a});
  (void)Read(file);
  for (size_t n = 0; n < file.size(); ++n) {
    Score score;
    ImportError error;
    EXPECT_FALSE(ReadMidiScore(std::span(file.data(), n), score, error)) << "cut at " << n;
    EXPECT_FALSE(error.message.empty());
  }
}

TEST(MidiRead, RefusesAFileLargerThanAnyScoreUnread) {
  std::vector<uint8_t> huge = MidiFile(0, 96, {MidiTrackBuilder()});
  huge.resize(kLargestScoreInput + 1);
  Score score;
  ImportError error;
  EXPECT_FALSE(ReadMidiScore(huge, score, error));
  EXPECT_EQ(error.message, "not a usable MIDI file: larger than 16 MiB (at byte 0)");
}

}  // namespace
