// zvo info, trace and render, run as a person runs them.
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/support/song_builder.h"
#include "tests/zvo/zvo_run.h"

using ::testing::ElementsAreArray;
using ::testing::HasSubstr;

using namespace zvo_test;

namespace {

// "<tick> m<track>.<octave>.<copy> frequency <rate>" for all sixteen buffers of a
// track at pitch class C with no detune, in the order the voice visits them.
std::vector<std::string> FrequencyLinesOfC(int tick, int track) {
  const int rates[8] = {8384, 16768, 16768, 33536, 33536, 33536, 33536, 33536};
  std::vector<std::string> lines;
  for (int o = 0; o < 8; ++o)
    for (int c = 0; c < 2; ++c)
      lines.push_back(std::to_string(tick) + " m" + std::to_string(track) + "." + std::to_string(o) + "." +
                      std::to_string(c) + " frequency " + std::to_string(rates[o]));
  return lines;
}

TEST(ZvoTraceTest, FollowsEachTicksBufferOperationsLineByLine) {
  const std::string song = WriteSong("trace.zvo", SongBuilder()
                                                      .Step(100).Loop(0, 4)
                                                      .Note(0, 0, 36, 2, 200, 6)
                                                      .Event(0, {3, 255, 0, 255, 0})
                                                      .Track(8, 0).Note(8, 1, 27, 0, 254, 12)
                                                      .Bytes());
  std::vector<std::string> expected = FrequencyLinesOfC(0, 0);
  for (const char* line : {
           "0 m0.3.0 play-loop", "0 m0.3.0 pan 0", "0 m0.3.0 volume -440",   // 200 × 8 − 2040
           "0 d0 volume -2040",                                              // no volume seen yet
           "1 m0.3.0 volume -440",
           "1 d0 stop", "1 d0 rewind", "1 d0 frequency 21700", "1 d0 play-once", "1 d0 pan 2560",
           "2 m0.3.0 play-once",                                             // released after 2 steps
       })
    expected.push_back(line);
  // Tick 3 has only a pan change on a silent track: nothing. Tick 4 is the first step of
  // the second pass: the fade is at 125, so 200 → 196 and 254 → 250.
  for (const std::string& l : FrequencyLinesOfC(4, 0)) expected.push_back(l);
  for (const char* line : {"4 m0.3.0 play-loop", "4 m0.3.0 pan 0", "4 m0.3.0 volume -472", "4 d0 volume -40"})
    expected.push_back(line);
  ZvoRun r = Zvo("trace " + song + " --ticks 5");
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_THAT(r.Lines(), ElementsAreArray(expected));
}

TEST(ZvoTraceTest, EndsWhereTheFadeRequestsTheNextSong) {
  // One step a pass: the first pass is tick 0, the fade ticks 1 to 64.
  const std::string song = WriteSong("short.zvo", SongBuilder().Loop(0, 1).Note(9, 0, 30, 0, 100).Bytes());
  ZvoRun r = Zvo("trace " + song);
  ASSERT_EQ(r.status, 0);
  ASSERT_FALSE(r.Lines().empty());
  EXPECT_EQ(r.Lines().back(), "64 next-song");
  r = Zvo("trace " + song + " --repeat-one --ticks 200");
  EXPECT_THAT(r.out, ::testing::Not(HasSubstr("next-song")));
  EXPECT_THAT(r.Lines().back(), ::testing::StartsWith("199 d1 "));
}

TEST(ZvoInfoTest, ReportsTheSongAndRefusesWhatIsNotOne) {
  const std::string song = WriteSong("info.zvo", SongBuilder().Step(125).Meter(3, 4).Loop(12, 48)
                                                     .Track(2, 20, 1003, 1).Note(2, 0, 40, 1).Note(2, 4, 41, 1)
                                                     .Bytes());
  ZvoRun r = Zvo("info " + song);
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_THAT(r.out, HasSubstr("step 125 ms, meter 3 x 4 (12 steps a bar), loop 12 to 48"));
  EXPECT_THAT(r.out, HasSubstr("first pass 48 steps, 6.00 s; loop 36 steps, 4.50 s"));
  EXPECT_THAT(r.out, ::testing::ContainsRegex("2  melody  wave 20 +1003 +yes +2"));

  struct Bad {
    const char* why;
    std::vector<uint8_t> bytes;
    const char* reason;
  };
  const Bad bad[] = {
      {"wrong magic", SongBuilder().Magic("Zvo-09").Bytes(), "magic is neither Zvo-01 nor Zvo-02"},
      {"cut short", SongBuilder().ClaimNoteCount(3, 2).Bytes(), "ends inside the note blocks"},
      {"drum past the table", SongBuilder().Track(12, 40).Bytes(), "drum track's instrument is above 11"},
  };
  for (const Bad& b : bad) {
    const std::string path = WriteSong("bad.zvo", b.bytes);
    r = Zvo("info " + path);
    EXPECT_EQ(r.status, 1) << b.why;
    EXPECT_EQ(r.Lines().size(), 1u) << b.why << ": " << r.out;
    EXPECT_THAT(r.out, HasSubstr(path)) << b.why;
    EXPECT_THAT(r.out, HasSubstr(b.reason)) << b.why;
  }
  r = Zvo("info " + ::testing::TempDir() + "no-such-song.zvo");
  EXPECT_EQ(r.status, 1);
}

TEST(ZvoRenderTest, RendersUntilTheFadeEndsTheSameBytesEveryTime) {
  const std::string song = WriteSong("render.zvo", SongBuilder().Step(50).Loop(0, 8)
                                                       .Note(0, 0, 40, 4, 200).Note(0, 4, 43, 4, 200)
                                                       .Track(8, 2).Note(8, 0, 27, 0, 200).Note(8, 4, 27, 0, 200)
                                                       .Bytes());
  const std::string a = ::testing::TempDir() + "a.wav", b = ::testing::TempDir() + "b.wav";
  ASSERT_EQ(Zvo("render " + song + " -o " + a).status, 0);
  ASSERT_EQ(Zvo("render " + song + " -o " + b).status, 0);
  const std::vector<uint8_t> first = ReadFile(a);
  EXPECT_EQ(first, ReadFile(b));
  // 44,100 Hz 16-bit stereo: first pass 8 steps + 64 fade ticks (from the first step on),
  // then a second of tail, rounded up to the 4,096-frame blocks the renderer writes.
  ASSERT_GT(first.size(), 44u);
  const double seconds = double(first.size() - 44) / (44100 * 4);
  EXPECT_NEAR(seconds, (8 + 64) * 0.05 + 1.0, 0.1);

  ASSERT_EQ(Zvo("render " + song + " -o " + a + " --passes 3 --repeat-one").status, 0);
  EXPECT_NEAR(double(ReadFile(a).size() - 44) / (44100 * 4), (8 * 3 + 1) * 0.05, 0.001);
  ASSERT_EQ(Zvo("render " + song + " -o " + a + " --seconds 0.5 --edition 2002-06-06").status, 0);
  EXPECT_EQ(ReadFile(a).size() - 44, 11025u * 2) << "the platform default: 22,050 Hz 8-bit stereo";
}

}  // namespace
