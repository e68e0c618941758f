// The generators: the waveform table's character, the drums' sound, the same
// bytes from the same recipes, and recipe mistakes reported by line.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

#include "editions/edition_resources.h"
#include "tools/drums/drum_synth.h"
#include "tools/waveforms/waveforms.h"

namespace {

// The path is taken relative to the source tree. A file that can't be opened gives an empty string
// rather than an error, so a wrong name only shows up in what the caller does with the text.
std::string ReadSource(const std::string& relative) {
  std::ifstream in(std::string(PLINKAT_SOURCE_DIR) + "/" + relative);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Returns a view into the edition's own table, not a copy. When no WAVE entry has the name the
// span is empty, which then fails the callers' comparison with non-empty bytes.
std::span<const uint8_t> Find(std::string_view edition, std::string_view name) {
  const ResourceTable t = EditionResources(edition);
  for (size_t i = 0; i < t.count; ++i)
    if (t.entries[i].name == name && std::string_view(t.entries[i].type) == "WAVE")
      return {t.entries[i].bytes, t.entries[i].size};
  return {};
}

// Builds the table afresh from the recipe text on each call, so two calls can be compared. EXPECT
// is used because ASSERT can't return from a function that yields a value.
std::vector<int8_t> OurWaveformTable() {
  std::vector<WaveRecipe> recipes;
  std::vector<int8_t> table;
  std::string error;
  EXPECT_TRUE(ParseWaveRecipes(ReadSource("content/waveforms/waveforms.txt"), recipes, error)) << error;
  EXPECT_TRUE(MakeWaveformTable(recipes, table, error)) << error;
  return table;
}

TEST(Waveforms, SameRecipeSameBytesAsEmbedded) {
  const std::vector<int8_t> a = OurWaveformTable(), b = OurWaveformTable();
  // 100 waveforms of 256 bytes each.
  ASSERT_EQ(a.size(), 25600u);
  EXPECT_EQ(a, b);
  const std::span<const uint8_t> embedded = Find("2004-12-14", "WAVEDATA");
  // The four-iterator form also fails on different lengths. The table is signed and the resource
  // unsigned, so the cast compares bit patterns: -1 matches 0xFF.
  EXPECT_TRUE(std::equal(a.begin(), a.end(), embedded.begin(), embedded.end(),
                         [](int8_t x, uint8_t y) { return uint8_t(x) == y; }));
}

TEST(Waveforms, EveryCycleInRangeWithSimilarAmplitude) {
  const std::vector<int8_t> t = OurWaveformTable();
  for (int n = 0; n < kWaveformCount; ++n) {
    const auto begin = t.begin() + n * 256, end = begin + 256;
    const auto [lo, hi] = std::minmax_element(begin, end);
    EXPECT_GE(*lo, -66) << n;
    EXPECT_LE(*hi, 72) << n;
    // Only the larger of the two swings must reach 30, so a lopsided cycle passes. Negating *lo
    // gives an int, hence the cast on *hi to let std::max take both.
    EXPECT_GE(std::max(-*lo, int(*hi)), 30) << "waveform " << n << " is too quiet";
    // Waveform 0 has no cycle before it; begin - 256 would point ahead of the table.
    if (n > 0) {
      EXPECT_FALSE(std::equal(begin, end, begin - 256)) << n << " repeats " << n - 1;
    }
  }
}

TEST(Waveforms, SineAtZeroSquareAtTwenty) {
  const std::vector<int8_t> t = OurWaveformTable();
  EXPECT_EQ(t[0], 0);
  EXPECT_EQ(*std::min_element(t.begin(), t.begin() + 128), -58);
  EXPECT_EQ(*std::max_element(t.begin() + 128, t.begin() + 256), 64);
  // The sine falls first and rises in its second half. Index 128, the crossing between the halves,
  // is left out of both sign loops.
  for (int i = 1; i < 128; ++i) EXPECT_LE(t[i], 0) << i;
  for (int i = 129; i < 256; ++i) EXPECT_GE(t[i], 0) << i;
  for (int i = 0; i < 256; ++i) EXPECT_EQ(t[20 * 256 + i], i < 128 ? -33 : 31) << i;
}

TEST(Waveforms, RecipeMistakesNameTheLine) {
  const struct {
    const char* text;
    const char* says;
  } cases[] = {
      {"0 sine\n1 wobble 3\n", "line 2: unknown family 'wobble'"},
      {"0 sine\n1 pulse\n", "line 2: 'pulse' takes 1 to 1 numbers"},
      {"100 sine\n", "line 1: expected a waveform number 0 to 99"},
      {"0 sine loud=3\n", "line 1: expected a number or level="},
      {"0 sine\n0 sine\n", "line 2: waveform 0 again"},
      {"0 sine\n", "waveform 1 has no recipe line"},
  };
  for (const auto& c : cases) {
    std::vector<WaveRecipe> recipes;
    std::vector<int8_t> table;
    std::string error;
    // A mistake may be refused by either stage; && stops at the first, so the error comes from the
    // stage that failed.
    const bool ok = ParseWaveRecipes(c.text, recipes, error) && MakeWaveformTable(recipes, table, error);
    EXPECT_FALSE(ok) << c.text;
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
  }
}

std::vector<DrumRecipe> Kit(const char* file) {
  std::vector<DrumRecipe> kit;
  std::string error;
  EXPECT_TRUE(ParseDrumKit(ReadSource(std::string("content/drums/") + file), kit, error)) << error;
  return kit;
}

TEST(Drums, SameRecipeSameBytesAsEmbedded) {
  const struct {
    const char* kit;
    const char* edition;
  } kits[] = {{"kit-2001.txt", "2002-07-20"}, {"kit-2003c.txt", "2003-02-09c"}, {"kit-2004.txt", "2004-12-07"}};
  for (const auto& k : kits) {
    for (const DrumRecipe& d : Kit(k.kit)) {
      // Two runs of one recipe must agree, so state carried from one synthesis to the next would
      // show here.
      std::vector<uint8_t> a, b;
      std::string error;
      ASSERT_TRUE(SynthesizeDrum(d, a, error)) << error;
      ASSERT_TRUE(SynthesizeDrum(d, b, error)) << error;
      EXPECT_EQ(a, b) << d.name;
      // The embedded entry is a whole sample resource, so the raw sound is wrapped the same way
      // before comparing.
      const std::vector<uint8_t> file = MakeSampleResource(a);
      const std::span<const uint8_t> embedded = Find(k.edition, d.name);
      EXPECT_TRUE(std::equal(file.begin(), file.end(), embedded.begin(), embedded.end())) << k.edition << " " << d.name;
    }
  }
}

// Audible, not clipped, and ending in silence so a cut or an end never clicks.
TEST(Drums, SoundsStartLoudAndEndSilent) {
  for (const char* file : {"kit-2001.txt", "kit-2003c.txt", "kit-2004.txt"}) {
    for (const DrumRecipe& d : Kit(file)) {
      if (d.silent) continue;
      std::vector<uint8_t> s;
      std::string error;
      ASSERT_TRUE(SynthesizeDrum(d, s, error)) << error;
      int peak = 0, clipped = 0;
      for (uint8_t v : s) {
        // Samples are unsigned with silence at 128, so 68 and 188 both count as a swing of 60.
        peak = std::max(peak, std::abs(int(v) - 128));
        // Counts samples at least 127 away from the centre: 0 and 1 below, 255 above.
        clipped += (v <= 1 || v == 255);
      }
      EXPECT_GE(peak, 60) << file << " " << d.name;
      EXPECT_LE(clipped, 4) << file << " " << d.name;
      EXPECT_EQ(s.back(), 128) << file << " " << d.name;
      // 1000 samples give a tail of 100; under 30 samples, the tail is held at 2.
      const size_t tenth = std::max<size_t>(s.size() / 10, 2);
      int tail_peak = 0;
      for (size_t i = s.size() - tenth; i < s.size(); ++i) tail_peak = std::max(tail_peak, std::abs(int(s[i]) - 128));
      // The halving is in whole numbers: with a peak of 61 the tail must stay below 30.
      EXPECT_LT(tail_peak, peak / 2) << file << " " << d.name << " has not died away by its end";
    }
  }
}

TEST(Drums, RecipeMistakesNameTheLine) {
  const struct {
    const char* text;
    const char* says;
  } cases[] = {
      {"tone from=100\n", "line 1: expected 'drum NAME'"},
      {"drum A\n  tone form=100\n", "line 2: 'tone' has no setting 'form'"},
      {"drum A length=short\n", "line 1: expected key=number"},
      {"drum A\n  hum level=1\n", "line 2: expected 'drum NAME' or a layer"},
  };
  for (const auto& c : cases) {
    std::vector<DrumRecipe> kit;
    std::string error;
    // The kit and error are new for each case, so an earlier message can't satisfy a later check.
    EXPECT_FALSE(ParseDrumKit(c.text, kit, error)) << c.text;
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
  }
}

}  // namespace
