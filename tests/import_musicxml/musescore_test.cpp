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
#include <set>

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

// Runs mscore3 in `dir` (a folder of ours from mkdtemp, so the command holds
// no outside text) without a screen, its settings kept in that folder
// rather than the user's home.
bool RunMuseScore(const fs::path& dir, const std::string& args) {
  const std::string d = dir.string();
  const std::string command = "cd " + d + " && HOME=" + d + " XDG_CONFIG_HOME=" + d + " XDG_DATA_HOME=" + d +
                              " XDG_CACHE_HOME=" + d + " QT_QPA_PLATFORM=offscreen mscore3 " + args +
                              " > mscore3.log 2>&1";
  return std::system(command.c_str()) == 0;
}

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
    ASSERT_TRUE(RunMuseScore(dir, std::string("-o ") + name + " tune.mid")) << "see " << (dir / "mscore3.log");
    ExpectTheTune(dir / name);
  }
  const char* remake = std::getenv("PLINKAT_REMAKE_FIXTURES");
  if (remake && std::string(remake) == "1" && !HasFailure())
    for (const char* name : {"tune.mid", "tune.musicxml", "tune.mxl"})
      fs::copy_file(dir / name, fs::path(PLINKAT_MUSICXML_FIXTURES) / name, fs::copy_options::overwrite_existing);
  fs::remove_all(dir);
}

// A score of ours with what a MIDI file cannot say: a pickup, repeats with
// voltas, dynamics, a tempo change, a second part. MuseScore reads it and
// writes it back in its own way (fixtures/round-trip.musicxml); the reader
// finds the same music in both.
// A note with its written type (at 2 divisions a quarter), which MuseScore
// reads its length from; `tie` "start" or "stop" ties it both ways a score
// can (the sound and the notation).
std::string Typed(const std::string& pitch, int duration, const std::string& tie = "", bool chord = false) {
  static const char* const kTypes[] = {"", "eighth", "quarter", "", "half", "", "half", "", "whole"};
  std::string inner = tie.empty() ? "" : "<tie type=\"" + tie + "\"/>";
  inner += std::string("<type>") + kTypes[duration] + "</type>" + (duration == 6 ? "<dot/>" : "");
  if (!tie.empty()) inner += "<notations><tied type=\"" + tie + "\"/></notations>";
  return NoteXml(pitch, duration, (chord ? "<chord/>" : "") + inner);
}

std::string RoundTripSource() {
  const std::string head = "<attributes><divisions>2</divisions><time><beats>3</beats><beat-type>4</beat-type></time>"
                           "<clef><sign>G</sign><line>2</line></clef></attributes>";
  const std::string forward = "<barline location=\"left\"><repeat direction=\"forward\"/></barline>";
  auto dynamics = [](const char* mark) {
    return std::string("<direction placement=\"below\"><direction-type><dynamics><") + mark +
           "/></dynamics></direction-type></direction>";
  };
  auto tempo = [](int bpm) {
    return "<direction placement=\"above\"><direction-type><metronome><beat-unit>quarter</beat-unit><per-minute>" +
           std::to_string(bpm) + "</per-minute></metronome></direction-type><sound tempo=\"" + std::to_string(bpm) +
           "\"/></direction>";
  };
  BuiltPart melody, bass;
  melody.list_entry = "<part-name>Melody</part-name>";
  melody.bars = {
      head + tempo(90) + dynamics("p") + Typed("D4", 2),
      forward + Typed("G4", 2) + Typed("A4", 2) + Typed("B4", 2),
      "<barline location=\"left\"><ending number=\"1\" type=\"start\"/></barline>" + Typed("C5", 4) +
          Typed("B4", 2) +
          "<barline location=\"right\"><bar-style>light-heavy</bar-style><ending number=\"1\" type=\"stop\"/>"
          "<repeat direction=\"backward\"/></barline>",
      "<barline location=\"left\"><ending number=\"2\" type=\"start\"/></barline>" +
          Typed("C5", 6, "start") +
          "<barline location=\"right\"><ending number=\"2\" type=\"discontinue\"/></barline>",
      tempo(120) + dynamics("f") + Typed("C5", 2, "stop") + Typed("E5", 2) + Typed("D5", 2),
      Typed("G4", 6) + Typed("B4", 6, "", true) +
          "<barline location=\"right\"><bar-style>light-heavy</bar-style></barline>",
  };
  bass.id = "P2";
  bass.list_entry = "<part-name>Bass</part-name>";
  const std::string bass_head = "<attributes><divisions>2</divisions><time><beats>3</beats><beat-type>4</beat-type></time>"
                                "<clef><sign>F</sign><line>4</line></clef></attributes>";
  bass.bars = {bass_head + "<note><rest/><duration>2</duration><type>quarter</type></note>",
               forward + Typed("G2", 6),
               "<barline location=\"left\"><ending number=\"1\" type=\"start\"/></barline>" + Typed("D3", 6) +
                   "<barline location=\"right\"><ending number=\"1\" type=\"stop\"/><repeat direction=\"backward\"/></barline>",
               "<barline location=\"left\"><ending number=\"2\" type=\"start\"/></barline>" + Typed("C3", 6) +
                   "<barline location=\"right\"><ending number=\"2\" type=\"discontinue\"/></barline>",
               Typed("A2", 6),
               Typed("G2", 6) + "<barline location=\"right\"><bar-style>light-heavy</bar-style></barline>"};
  return PartwiseScore({melody, bass}, {"implicit=\"yes\""});
}

// What the two readings must share: notes, tempos, meters, the pickup and
// where the volume changes (MuseScore gives each mark its own level).
void ExpectSameMusic(const Score& ours, const Score& theirs) {
  ASSERT_EQ(theirs.parts.size(), ours.parts.size());
  const double scale = static_cast<double>(theirs.ticks_per_quarter) / ours.ticks_per_quarter;
  auto at = [&](int64_t tick) { return static_cast<int64_t>(tick * scale); };
  for (size_t i = 0; i < ours.parts.size(); ++i) {
    std::vector<std::string> expected;
    std::set<int64_t> volumes_expected, volumes;
    for (const ScoreNote& n : ours.parts[i].notes)
      expected.push_back(NoteText({at(n.start), at(n.length), n.key, n.velocity}));
    std::vector<std::string> got = NoteTexts(theirs.parts[i]);
    std::sort(expected.begin(), expected.end());
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, expected) << "part " << i;
    EXPECT_EQ(theirs.parts[i].name, ours.parts[i].name);
    // MuseScore also gives each part its starting volume.
    for (const ScoreControl& c : ours.parts[i].controls) volumes_expected.insert(at(c.at));
    for (const ScoreControl& c : theirs.parts[i].controls)
      if (c.kind == ScoreControl::Kind::volume && (c.at > 0 || volumes_expected.count(0))) volumes.insert(c.at);
    EXPECT_EQ(volumes, volumes_expected) << "part " << i;
  }
  ASSERT_EQ(theirs.tempos.size(), ours.tempos.size());
  for (size_t i = 0; i < ours.tempos.size(); ++i) {
    EXPECT_EQ(theirs.tempos[i].at, at(ours.tempos[i].at));
    EXPECT_EQ(theirs.tempos[i].quarter_us, ours.tempos[i].quarter_us);
  }
  ASSERT_EQ(theirs.meters.size(), ours.meters.size());
  EXPECT_EQ(theirs.pickup_ticks, at(ours.pickup_ticks));
}

Score ReadFile(const fs::path& path) {
  Score score;
  ImportError error;
  EXPECT_TRUE(ReadMusicXmlScore(FileBytes(path), path.extension() == ".mxl", score, error)) << error.message;
  return score;
}

TEST(MusicXmlFromMuseScore, CommittedRoundTripHoldsOurScoresMusic) {
  const Score ours = ReadScoreText(RoundTripSource());
  // The repeat with its two voltas: pickup, bars 1 2 1 3 4 5, all in 3/4.
  EXPECT_EQ(ours.pickup_ticks, ours.ticks_per_quarter);
  EXPECT_EQ(ours.parts[1].notes.size(), 6u);
  ExpectSameMusic(ours, ReadFile(fs::path(PLINKAT_MUSICXML_FIXTURES) / "round-trip.musicxml"));
}

TEST(MusicXmlFromMuseScore, FreshRoundTripHoldsOurScoresMusic) {
  if (!HaveMuseScore()) GTEST_SKIP() << "mscore3 is not installed";
  char folder[] = "/tmp/plinkat-musescore-XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  const fs::path dir(folder);
  std::ofstream(dir / "ours.musicxml") << RoundTripSource();
  ASSERT_TRUE(RunMuseScore(dir, "-o round-trip.musicxml ours.musicxml")) << "see " << (dir / "mscore3.log");
  ExpectSameMusic(ReadScoreText(RoundTripSource()), ReadFile(dir / "round-trip.musicxml"));
  const char* remake = std::getenv("PLINKAT_REMAKE_FIXTURES");
  if (remake && std::string(remake) == "1" && !HasFailure())
    fs::copy_file(dir / "round-trip.musicxml", fs::path(PLINKAT_MUSICXML_FIXTURES) / "round-trip.musicxml",
                  fs::copy_options::overwrite_existing);
  fs::remove_all(dir);
}

}  // namespace
