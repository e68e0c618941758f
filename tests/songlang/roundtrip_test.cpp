// Decompiling any song and compiling the text gives back the same bytes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

#include "tests/support/song_builder.h"
#include "tools/songlang/song_text.h"

namespace {

// decompile, compile, encode: must be the identity on song images.
void ExpectIdentity(const std::vector<uint8_t>& bytes, const std::string& why) {
  SongData song;
  std::string decode_error;
  ASSERT_TRUE(DecodeSong(bytes, song, decode_error)) << why << ": " << decode_error;
  const std::string text = DecompileSong(song);
  SongData again;
  SongTextError error;
  ASSERT_TRUE(CompileSongText(text, again, error))
      << why << ": " << FormatSongTextError("decompiled", error) << "\n" << text;
  EXPECT_EQ(EncodeSong(again), bytes) << why << "\n" << text;
}

struct OddSong {
  const char* why;
  std::vector<uint8_t> bytes;
};

std::vector<OddSong> OddSongs() {
  std::vector<uint8_t> trailing = SongBuilder().Note(0, 0, 48, 2).Bytes();
  trailing.insert(trailing.end(), {0xde, 0xad, 0x00});
  return {
      {"empty song, 114 bytes", SongBuilder().Bytes()},
      {"version 1 keeps its pizzicato bytes", SongBuilder().Magic("Zvo-01").Track(1, 4, 1000, 9).Note(1, 0, 40, 1).Bytes()},
      {"positions out of order and repeated",
       SongBuilder().Note(0, 8, 48, 1).Note(0, 4, 50, 1).Note(0, 4, 52, 1).Note(0, 9, 53, 0).Bytes()},
      {"negative and far positions",
       SongBuilder().Note(2, -5, 30, 1).Note(2, 0, 31, 1).Note(2, 2147483000, 32, 1).Bytes()},
      {"keys past the octaves, pans past the scale",
       SongBuilder().Note(3, 0, 96, 2, 254, 13).Note(3, 2, 254, 2, 0, 254).Bytes()},
      {"releases shorter, longer, zero",
       SongBuilder().Note(0, 0, 48, 0).Note(0, 4, 50, 9).Note(0, 6, 52, 255).Note(0, 300, 53, 1).Bytes()},
      {"control events with and without a release",
       SongBuilder().Event(4, {0, 255, 0, 100, 6}).Event(4, {3, 255, 7, 255, 2}).Bytes()},
      {"odd instruments and tunes", SongBuilder().Track(0, 150, 0).Track(9, 200, 65535).Track(15, 11).Bytes()},
      {"no meter", SongBuilder().Meter(0, 7).Loop(5, 3).Note(0, 3, 48, 1).Note(0, 40, 50, 2).Bytes()},
      {"loop points off the bar grid", SongBuilder().Meter(3, 5).Loop(-7, 2147483647).Bytes()},
      {"drums on many keys", SongBuilder().Track(8, 5).Note(8, 0, 27, 1).Note(8, 2, 30, 1)
                                 .Note(8, 3, 27, 4).Note(8, 16, 0, 0).Bytes()},
      {"bytes after the last block", trailing},
      // Found by fuzzing: gaps longer than any number of the language came out as one rest or one length.
      {"fuzz: a gap of 3 × 10^9 steps, on the bar grid",
       SongBuilder().Note(0, -1000000000, 48, 1).Note(0, 2147483647, 50, 1).Bytes()},
      {"fuzz: a gap of 3 × 10^9 steps, without a meter",
       SongBuilder().Meter(0, 4).Event(1, {-1000000000, 255, 0, 9, 255}).Event(1, {2147483000, 255, 0, 255, 3}).Bytes()},
      {"fuzz: a gap of 4 × 10^9 steps off the bar grid, a drum", SongBuilder().Meter(3, 7).Track(9, 2)
                                                         .Note(9, -2000000005, 27, 1).Note(9, 2147483600, 30, 1).Bytes()},
      // Found by fuzzing: '@' could not place an event at the lowest 32-bit position.
      {"fuzz: an event placed at the lowest position",
       SongBuilder().Note(0, 5, 48, 1).Note(0, -2147483647 - 1, 50, 60).Bytes()},
  };
}

TEST(RoundTrip, OddButReadableSongs) {
  for (const OddSong& s : OddSongs()) ExpectIdentity(s.bytes, s.why);
}

TEST(RoundTrip, RandomSongs) {
  std::mt19937 rng(20041214);
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  for (int round = 0; round < 300; ++round) {
    SongData song;
    song.version = pick(1, 2);
    song.step_ms = uint16_t(pick(0, 65535));
    song.meter_a = uint8_t(pick(0, 6));
    song.meter_b = uint8_t(pick(0, 6));
    song.loop_begin = pick(-100, 100);
    song.loop_end = pick(-100, 400);
    for (SongTrackData& t : song.tracks) {
      t.fine_tune = uint16_t(pick(0, 3) ? 1000 : pick(0, 65535));
      t.instrument = uint8_t(pick(0, 3) ? pick(0, 11) : pick(0, 255));
      t.pizzicato = uint8_t(pick(0, 3) ? 0 : pick(0, 255));
      int32_t pos = pick(-3, 3);
      for (int n = pick(0, 12); n > 0; --n) {
        pos += pick(0, 5) ? pick(1, 20) : pick(-10, 0);
        const int key = pick(0, 4) ? pick(0, 95) : pick(0, 255);
        const int volume = pick(0, 2) ? 255 : pick(0, 254);
        const int pan = pick(0, 2) ? 255 : pick(0, 254);
        t.events.push_back({pos, uint8_t(key), uint8_t(pick(0, 255) < 200 ? pick(0, 20) : pick(0, 255)),
                            uint8_t(volume), uint8_t(pan)});
      }
    }
    if (!pick(0, 9)) song.trailer = {uint8_t(pick(0, 255)), uint8_t(pick(0, 255))};
    ExpectIdentity(EncodeSong(song), "random song " + std::to_string(round));
  }
}

TEST(RoundTrip, OurSongsInContent) {
  const std::filesystem::path dir = std::filesystem::path(PLINKAT_SOURCE_DIR) / "content/songs";
  int count = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    if (entry.path().extension() != ".zvs") continue;
    std::ifstream in(entry.path());
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    SongData song;
    SongTextError error;
    ASSERT_TRUE(CompileSongText(text, song, error)) << FormatSongTextError(entry.path().string(), error);
    ExpectIdentity(EncodeSong(song), entry.path().filename().string());
    ++count;
  }
  EXPECT_GE(count, 1);
}

struct BadImage {
  const char* why;
  std::vector<uint8_t> bytes;
  const char* says;
};

TEST(Decode, RefusesWhatIsNotACompleteSong) {
  std::vector<uint8_t> short_block = SongBuilder().Note(5, 0, 48, 1).Bytes();
  short_block.pop_back();
  const std::vector<uint8_t> empty = SongBuilder().Bytes();
  const BadImage cases[] = {
      {"another magic", SongBuilder().Magic("zvo-02").Bytes(), "byte 0: not a song"},
      {"head cut short", std::vector<uint8_t>(empty.begin(), empty.begin() + 60),
       "byte 60: the image ends inside the 114-byte head"},
      {"events cut short", short_block, "inside the events of track 5"},
      {"more events than the player holds", SongBuilder().ClaimNoteCount(7, 4097).Bytes(), "claims 4097 events"},
  };
  for (const BadImage& c : cases) {
    SongData song;
    std::string error;
    EXPECT_FALSE(DecodeSong(c.bytes, song, error)) << c.why;
    EXPECT_NE(error.find(c.says), std::string::npos) << c.why << ": " << error;
  }
}

}  // namespace

namespace {

// The example in docs/song-language.md: the indented block after its heading.
TEST(RoundTrip, DocumentedExampleCompiles) {
  std::ifstream in(std::string(PLINKAT_SOURCE_DIR) + "/docs/song-language.md");
  std::string line, text;
  bool inside = false;
  while (std::getline(in, line)) {
    if (line.rfind("## ", 0) == 0) inside = line == "## A complete example";
    if (inside && line.rfind("    ", 0) == 0) text += line.substr(4) + "\n";
  }
  ASSERT_FALSE(text.empty());
  SongData song;
  SongTextError error;
  ASSERT_TRUE(CompileSongText(text, song, error)) << FormatSongTextError("example", error);
  EXPECT_EQ(song.tracks[0].events.size(), 8u);
  EXPECT_EQ(song.tracks[9].events.size(), 8u);
  EXPECT_EQ(song.tracks[9].events[0].key, 30);
  EXPECT_EQ(song.loop_end, 32);
  ExpectIdentity(EncodeSong(song), "documented example");
}

}  // namespace
