// Scores another program wrote: MuseScore 3 turned a MIDI file of a tune of
// ours into MusicXML and a compressed .mxl (fixtures/, made with
// fixtures/remake.sh), and the reader finds the tune's notes in them again.
// Where mscore3 is installed the test also has it write them afresh.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "tests/import_musicxml/score_builders.h"

namespace {

namespace fs = std::filesystem;

// Our tune at 480 ticks a quarter, 100 beats a minute in 4/4: a melody on
// channel 1 (flute), a bass on channel 2, a beat on channel 10.
struct TuneNote {
  int channel;
  int64_t start;
  int64_t length;
  int key;
  int velocity;
};
constexpr int kQ = 480;
const std::vector<TuneNote> kTune = [] {
  std::vector<TuneNote> tune = {
      {0, 0, kQ, 67, 90},           {0, kQ, kQ / 2, 69, 90},     {0, 3 * kQ / 2, kQ / 2, 71, 90},
      {0, 2 * kQ, 2 * kQ, 72, 90},  {0, 4 * kQ, kQ, 71, 90},     {0, 5 * kQ, kQ, 69, 90},
      {0, 6 * kQ, 3 * kQ, 67, 90},  {0, 9 * kQ, kQ, 64, 90},     {0, 10 * kQ, kQ, 65, 90},
      {0, 11 * kQ, kQ, 67, 90},     {0, 12 * kQ, 4 * kQ, 60, 90},
  };
  const int bass[] = {48, 43, 45, 48};
  for (int bar = 0; bar < 4; ++bar) {
    tune.push_back({1, bar * 4 * kQ, 2 * kQ, bass[bar], 70});
    tune.push_back({1, bar * 4 * kQ + 2 * kQ, 2 * kQ, bass[bar] + 7, 70});
    for (int beat = 0; beat < 4; ++beat) {
      tune.push_back({9, (bar * 4 + beat) * kQ, kQ / 2, beat % 2 ? 38 : 36, 90});
      tune.push_back({9, (bar * 4 + beat) * kQ, kQ / 2, 42, 90});
    }
  }
  return tune;
}();

void PutBig(std::vector<uint8_t>& out, uint32_t value, int bytes) {
  for (int i = bytes - 1; i >= 0; --i) out.push_back((value >> (8 * i)) & 0xff);
}
void PutDelta(std::vector<uint8_t>& out, uint32_t value) {
  uint8_t bytes[5];
  int n = 0;
  do bytes[n++] = value & 0x7f, value >>= 7; while (value);
  while (n--) out.push_back(bytes[n] | (n ? 0x80 : 0));
}

// A track of (tick, bytes) events, in tick order with note-offs first.
std::vector<uint8_t> Track(std::vector<std::pair<int64_t, std::vector<uint8_t>>> events) {
  std::stable_sort(events.begin(), events.end(), [](const auto& a, const auto& b) {
    return a.first < b.first || (a.first == b.first && (a.second[0] & 0xf0) == 0x80 && (b.second[0] & 0xf0) != 0x80);
  });
  std::vector<uint8_t> body;
  int64_t at = 0;
  for (const auto& [tick, bytes] : events) {
    PutDelta(body, static_cast<uint32_t>(tick - at));
    body.insert(body.end(), bytes.begin(), bytes.end());
    at = tick;
  }
  body.insert(body.end(), {0x00, 0xff, 0x2f, 0x00});
  std::vector<uint8_t> track{'M', 'T', 'r', 'k'};
  PutBig(track, static_cast<uint32_t>(body.size()), 4);
  track.insert(track.end(), body.begin(), body.end());
  return track;
}

// The tune as a Standard MIDI File, type 1: a tempo track and one per channel.
std::vector<uint8_t> TuneMidi() {
  std::vector<uint8_t> file{'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1, 0, 4};
  PutBig(file, kQ, 2);
  const auto head = Track({{0, {0xff, 0x51, 0x03, 0x09, 0x27, 0xc0}},  // 600000 us a quarter
                           {0, {0xff, 0x58, 0x04, 0x04, 0x02, 0x18, 0x08}}});
  file.insert(file.end(), head.begin(), head.end());
  const std::pair<int, int> channels[] = {{0, 73}, {1, 32}, {9, -1}};  // with their programs
  for (const auto& [channel, program] : channels) {
    std::vector<std::pair<int64_t, std::vector<uint8_t>>> events;
    if (program >= 0) events.push_back({0, {static_cast<uint8_t>(0xc0 | channel), static_cast<uint8_t>(program)}});
    for (const TuneNote& n : kTune)
      if (n.channel == channel) {
        events.push_back({n.start, {static_cast<uint8_t>(0x90 | channel), static_cast<uint8_t>(n.key),
                                    static_cast<uint8_t>(n.velocity)}});
        events.push_back({n.start + n.length, {static_cast<uint8_t>(0x80 | channel), static_cast<uint8_t>(n.key), 0}});
      }
    const auto track = Track(events);
    file.insert(file.end(), track.begin(), track.end());
  }
  return file;
}

std::vector<uint8_t> FileBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A note as the comparisons see it. A drum hit's length is left out: a
// score writes hits as the notation likes (the tune's eighths come back as
// quarters), and a drum plays its whole sample whatever the length.
std::string Compared(const ScoreNote& n, bool drums) {
  const std::string text = NoteText(n) + " v" + std::to_string(n.velocity);
  return drums ? text.substr(0, text.find('+')) + text.substr(text.find(' ')) : text;
}

// The tune's notes of one channel, as the reader's notes at `ticks` a quarter.
std::vector<std::string> TuneNotes(int channel, int ticks) {
  std::vector<std::string> notes;
  for (const TuneNote& n : kTune)
    if (n.channel == channel)
      notes.push_back(Compared({n.start * ticks / kQ, n.length * ticks / kQ, n.key, n.velocity}, channel == 9));
  std::sort(notes.begin(), notes.end());
  return notes;
}
std::vector<std::string> PartNotes(const ScorePart& part) {
  std::vector<std::string> notes;
  for (const ScoreNote& n : part.notes) notes.push_back(Compared(n, part.drums));
  std::sort(notes.begin(), notes.end());
  return notes;
}

void ExpectTheTune(const fs::path& path) {
  SCOPED_TRACE(path.string());
  Score score;
  ImportError error;
  ASSERT_TRUE(ReadMusicXmlScore(FileBytes(path), path.extension() == ".mxl", score, error)) << error.message;
  ASSERT_EQ(score.parts.size(), 3u);
  EXPECT_EQ(score.parts[0].program, 73);
  EXPECT_EQ(score.parts[1].program, 32);
  EXPECT_FALSE(score.parts[0].drums || score.parts[1].drums);
  EXPECT_TRUE(score.parts[2].drums);
  const int channels[] = {0, 1, 9};
  for (size_t i = 0; i < 3; ++i) EXPECT_EQ(PartNotes(score.parts[i]), TuneNotes(channels[i], score.ticks_per_quarter));
  ASSERT_EQ(score.tempos.size(), 1u);
  EXPECT_EQ(score.tempos[0].quarter_us, 600000);
  ASSERT_EQ(score.meters.size(), 1u);
  EXPECT_EQ(score.meters[0].beats, 4);
  EXPECT_EQ(score.meters[0].beat_type, 4);
  EXPECT_EQ(score.pickup_ticks, 0);
}

TEST(MusicXmlFromMuseScore, CommittedScoresHoldTheTunesNotes) {
  for (const char* name : {"tune.musicxml", "tune.mxl"}) ExpectTheTune(fs::path(PLINKAT_MUSICXML_FIXTURES) / name);
}

// The fixtures as they were made: the same MIDI file, so remake.sh gives them again.
TEST(MusicXmlFromMuseScore, CommittedMidiIsTheTune) {
  EXPECT_EQ(FileBytes(fs::path(PLINKAT_MUSICXML_FIXTURES) / "tune.mid"), TuneMidi());
}

bool HaveMuseScore() { return std::system("command -v mscore3 > /dev/null 2>&1") == 0; }

// mscore3 writes the tune afresh; with PLINKAT_REMAKE_FIXTURES=1 the new
// files replace the committed ones (fixtures/remake.sh).
TEST(MusicXmlFromMuseScore, FreshScoresHoldTheTunesNotes) {
  if (!HaveMuseScore()) GTEST_SKIP() << "mscore3 is not installed";
  char folder[] = "/tmp/plinkat-musescore-XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  const fs::path dir(folder);
  const std::vector<uint8_t> midi = TuneMidi();
  std::ofstream(dir / "tune.mid", std::ios::binary).write(reinterpret_cast<const char*>(midi.data()), midi.size());
  for (const char* name : {"tune.musicxml", "tune.mxl"}) {
    // The folder is ours (mkdtemp), so the command holds no outside text.
    const std::string command = "cd " + dir.string() + " && QT_QPA_PLATFORM=offscreen mscore3 -o " + name +
                                " tune.mid > mscore3.log 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << "see " << (dir / "mscore3.log");
    ExpectTheTune(dir / name);
  }
  const char* remake = std::getenv("PLINKAT_REMAKE_FIXTURES");
  if (remake && std::string(remake) == "1" && !HasFailure())
    for (const char* name : {"tune.mid", "tune.musicxml", "tune.mxl"})
      fs::copy_file(dir / name, fs::path(PLINKAT_MUSICXML_FIXTURES) / name, fs::copy_options::overwrite_existing);
  fs::remove_all(dir);
}

}  // namespace
