// What song text compiles to: a table of snippets and the events they make.
#include <gtest/gtest.h>

#include "tools/songlang/song_text.h"

namespace {

struct Ev {
  int32_t position;
  int key;
  int duration;
  int volume = 255;
  int pan = 255;
};

struct SnippetCase {
  const char* why;
  const char* track_line;  // the line that opens the track
  const char* events;      // the track's events
  std::vector<Ev> expected;
};

const SnippetCase kSnippets[] = {
    {"default length is one step", "track 0", "c4 d4", {{0, 48, 1}, {1, 50, 1}}},
    {"sharps and flats, both spellings, across octave edges", "track 0",
     "c#4 db4 c+4 d-4 b3 cb4 e#4 a0 b7",
     {{0, 49, 1}, {1, 49, 1}, {2, 49, 1}, {3, 49, 1}, {4, 47, 1}, {5, 47, 1}, {6, 53, 1},
      {7, 9, 1}, {8, 95, 1}}},
    {"l sets the length, : one note's, / the release", "track 0", "l4 c4 d4:2 e4/1 f4:8/3",
     {{0, 48, 4}, {4, 50, 2}, {6, 52, 1}, {10, 53, 3}}},
    {"rests move on without an event", "track 0", "c4:2 r:2 d4 r e4",
     {{0, 48, 2}, {4, 50, 1}, {6, 52, 1}}},
    {"a tie lengthens the note and its release", "track 0", "c4:2~2 d4 ~:3 e4",
     {{0, 48, 4}, {4, 50, 4}, {8, 52, 1}}},
    {"a tie keeps an explicit release", "track 0", "c4:2/1~2 d4", {{0, 48, 1}, {4, 50, 1}}},
    {"v and p belong to the next event, across rests", "track 0", "v200 p3 c4 d4 v10 r e4",
     {{0, 48, 1, 200, 3}, {1, 50, 1}, {3, 52, 1, 10}}},
    {"x changes volume or pan only, released at once", "track 0", "v100 x:4 p12 x c4",
     {{0, 255, 0, 100}, {4, 255, 0, 255, 12}, {5, 48, 1}}},
    {"repeats, nested, with a count", "track 0", "[c4 [d4]2]2",
     {{0, 48, 1}, {1, 50, 1}, {2, 50, 1}, {3, 48, 1}, {4, 50, 1}, {5, 50, 1}}},
    {"a bare ] repeats twice", "track 0", "[c4 r]", {{0, 48, 1}, {2, 48, 1}}},
    {"@ places an event anywhere, even back in time", "track 0", "@8 c4 @4 d4 @-2 e4",
     {{8, 48, 1}, {4, 50, 1}, {-2, 52, 1}}},
    {"releases stop at 255 steps", "track 0", "c4:300 d4", {{0, 48, 255}, {300, 50, 1}}},
    {"raw keys reach past b7", "track 0", "k96 k254", {{0, 96, 1}, {1, 254, 1}}},
    {"bar lines only check", "track 0", "c4:16 | d4:8 r:8 |", {{0, 48, 16}, {16, 50, 8}}},
    {"drums hit at key 27 unless told", "track 8 drum bass01", "h k30 h:2",
     {{0, 27, 1}, {1, 30, 1}, {2, 27, 2}}},
    {"a drum track's own key", "track 9 drum snare01 key 33", "l2 h h", {{0, 33, 2}, {2, 33, 2}}},
    {"a comment ends the line", "track 0", "c4 ; d4 e4", {{0, 48, 1}}},
    {"no spaces needed", "track 0", "l2c4d4:1e4", {{0, 48, 2}, {2, 50, 1}, {3, 52, 2}}},
};

class SnippetTest : public ::testing::TestWithParam<SnippetCase> {};

TEST_P(SnippetTest, MakesTheExpectedEvents) {
  const SnippetCase& c = GetParam();
  const std::string text = std::string(c.track_line) + "\n  " + c.events + "\n";
  SongData song;
  SongTextError error;
  ASSERT_TRUE(CompileSongText(text, song, error)) << c.why << ": " << error.line << ":"
                                                   << error.column << ": " << error.message;
  const int track = std::atoi(c.track_line + 6);
  std::vector<SongEventData> expected;
  for (const Ev& e : c.expected)
    expected.push_back({e.position, uint8_t(e.key), uint8_t(e.duration), uint8_t(e.volume),
                        uint8_t(e.pan)});
  EXPECT_EQ(song.tracks[track].events, expected) << c.why;
}

INSTANTIATE_TEST_SUITE_P(Snippets, SnippetTest, ::testing::ValuesIn(kSnippets));

TEST(CompileHead, ReadsEveryHeadAndTrackSetting) {
  const char* text =
      "format Zvo-01\nstep 90\nmeter 3 4\nloop bar 2 100\n"
      "track 2 wave 45 tune 1012 pizzicato\n"
      "track 5 instrument 120 pizzicato 7\n"
      "track 11 drum HiOpen tune 999\n"
      "track 15 instrument 30\n";
  SongData song;
  SongTextError error;
  ASSERT_TRUE(CompileSongText(text, song, error)) << error.message;
  EXPECT_EQ(song.version, 1);
  EXPECT_EQ(song.step_ms, 90);
  EXPECT_EQ(song.meter_a, 3);
  EXPECT_EQ(song.meter_b, 4);
  EXPECT_EQ(song.loop_begin, 12);
  EXPECT_EQ(song.loop_end, 100);
  EXPECT_EQ(song.tracks[2].instrument, 45);
  EXPECT_EQ(song.tracks[2].fine_tune, 1012);
  EXPECT_EQ(song.tracks[2].pizzicato, 1);
  EXPECT_EQ(song.tracks[5].instrument, 120);
  EXPECT_EQ(song.tracks[5].pizzicato, 7);
  EXPECT_EQ(song.tracks[11].instrument, 6);
  EXPECT_EQ(song.tracks[11].fine_tune, 999);
  EXPECT_EQ(song.tracks[15].instrument, 30);
  EXPECT_EQ(song.tracks[0].fine_tune, 1000);
  const std::vector<uint8_t> bytes = EncodeSong(song);
  EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 6), "Zvo-01");
  EXPECT_EQ(bytes.size(), kSongHeadBytes);
}

TEST(CompileHead, WithoutALoopLineTheWholeSongLoopsInWholeBars) {
  SongData song;
  SongTextError error;
  ASSERT_TRUE(CompileSongText("track 0\n c4:17\ntrack 8\n h:5\n", song, error)) << error.message;
  EXPECT_EQ(song.version, 2);
  EXPECT_EQ(song.loop_begin, 0);
  EXPECT_EQ(song.loop_end, 32);  // 17 steps round up to two bars of 16
}

TEST(CompileHead, EncodesColumnsPerTrack) {
  SongData song;
  SongTextError error;
  ASSERT_TRUE(CompileSongText("track 0\n v7 p2 c4:3\ntrack 8\n h\n", song, error)) << error.message;
  const std::vector<uint8_t> b = EncodeSong(song);
  ASSERT_EQ(b.size(), kSongHeadBytes + 2 * kBytesPerEvent);
  const std::vector<uint8_t> track0(b.begin() + 114, b.begin() + 122);
  EXPECT_EQ(track0, (std::vector<uint8_t>{0, 0, 0, 0, 48, 3, 7, 2}));
  const std::vector<uint8_t> track8(b.begin() + 122, b.end());
  EXPECT_EQ(track8, (std::vector<uint8_t>{0, 0, 0, 0, 27, 1, 255, 255}));
}

}  // namespace
