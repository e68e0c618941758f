// Every edition carries its resource set, each resource meeting its contract.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "editions/edition_profile.h"
#include "editions/edition_resources.h"
#include "engine/song_format.h"
#include "tools/menu/menu_template.h"

namespace {

// Checks the resources embedded for each edition against its profile and against fixed byte
// layouts. The parameterised tests run once per edition profile: they look entries up by name and
// type, then read header fields at fixed offsets as little-endian numbers, so bytes 22 56 00 00
// (hex) give 22050. The readers do no bounds check, so the caller must know that enough bytes are
// there. The plain tests at the end check particular editions and compare resources between
// editions.
uint32_t U32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24; }
uint16_t U16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }

// Returns a view of the first entry that matches both name and type, without copying its bytes. No
// match gives an empty span, which callers use as the sign of a missing resource.
std::span<const uint8_t> Find(const ResourceTable& t, std::string_view name, std::string_view type) {
  for (size_t i = 0; i < t.count; ++i) {
    const ResourceEntry& e = t.entries[i];
    if (e.name == name && e.type == type) return {e.bytes, e.size};
  }
  return {};
}

std::set<std::string> NamesOfType(const ResourceTable& t, std::string_view type) {
  std::set<std::string> names;
  for (size_t i = 0; i < t.count; ++i)
    if (t.entries[i].type == type) names.insert(t.entries[i].name);
  return names;
}

// The expected drum set depends on the edition name: six for 2003-02-09c, those six plus DUMMY for
// names starting with 2004, and twelve for the rest. A new edition with another set needs its own
// case here.
std::set<std::string> DrumsOf(std::string_view edition) {
  const std::set<std::string> six = {"BASS01", "SNARE01", "TOM01", "HICLOSE", "HIOPEN", "PER01"};
  if (edition == "2003-02-09c") return six;
  if (edition.starts_with("2004")) {
    std::set<std::string> seven = six;
    seven.insert("DUMMY");
    return seven;
  }
  return {"BASS01", "BASS02", "SNARE01", "SNARE02", "TOM01", "HICLOSE",
          "HIOPEN", "CRASH",  "PER01",   "PER02",   "BASS03", "TOM02"};
}

// The fixed 58-byte sample layout, with a data length that fits the resource.
void ExpectSampleLayout(std::span<const uint8_t> s, const std::string& what) {
  // Guards the fixed offsets read below. On failure it leaves only this helper, so the caller's
  // loop goes on to the next drum.
  ASSERT_GE(s.size(), 58u) << what;
  const uint8_t* p = s.data();
  EXPECT_EQ(std::string(p, p + 4), "RIFF") << what;
  EXPECT_EQ(U32(p + 4), s.size() - 8) << what;
  EXPECT_EQ(std::string(p + 8, p + 16), "WAVEfmt ") << what;
  // The format chunk's 18 bytes start at offset 20, which puts the fact chunk at 38, the data
  // chunk at 50 and the first sample at 58.
  EXPECT_EQ(U32(p + 16), 18u) << what;
  EXPECT_EQ(U16(p + 20), 1) << what << ": PCM";
  EXPECT_EQ(U16(p + 22), 1) << what << ": one channel";
  EXPECT_EQ(U32(p + 24), 22050u) << what;
  // One channel of 8 bits makes a frame one byte, so the byte rate equals the sample rate and the
  // fact count below equals the data length.
  EXPECT_EQ(U32(p + 28), 22050u) << what;
  EXPECT_EQ(U16(p + 32), 1) << what;
  EXPECT_EQ(U16(p + 34), 8) << what;
  EXPECT_EQ(std::string(p + 38, p + 42), "fact") << what;
  EXPECT_EQ(std::string(p + 50, p + 54), "data") << what;
  // For example, 22050 data bytes make a resource of 22108 bytes, whose RIFF length is 22100.
  EXPECT_EQ(U32(p + 54) + 58, s.size()) << what << ": the data length is exactly what follows";
  EXPECT_EQ(U32(p + 46), U32(p + 54)) << what << ": fact counts the samples";
  EXPECT_EQ(U32(p + 54) % 2, 0u) << what << ": even, so no pad byte is needed";
}

class EditionTest : public ::testing::TestWithParam<const EditionProfile*> {
 protected:
  const EditionProfile& profile() const { return *GetParam(); }
  ResourceTable table() const { return EditionResources(profile().edition_name); }
};

TEST_P(EditionTest, EveryCatalogueRowHasItsOwnPlayableSong) {
  std::set<std::string> rows;
  for (const SongCatalogueEntry& row : profile().catalogue->Rows()) {
    rows.insert(row.resource_name);
    const std::span<const uint8_t> bytes = Find(table(), row.resource_name, "ZVO");
    ASSERT_FALSE(bytes.empty()) << row.resource_name;
    SongImage image;
    EXPECT_FALSE(ReadSongImage(bytes, 4096, image)) << row.resource_name;
    EXPECT_EQ(SongMagicVersion(bytes), 2) << row.resource_name;
  }
  // The loop above finds rows without a song; this comparison also finds songs without a row.
  EXPECT_EQ(NamesOfType(table(), "ZVO"), rows) << "every song is named by exactly one row";
}

TEST_P(EditionTest, CarriesTheWaveformTableAndItsDrums) {
  std::set<std::string> expected = DrumsOf(profile().edition_name);
  // The waveform table shares the WAVE type with the drums but is not one of them, so it is added
  // before the exact comparison and kept out of the layout check.
  expected.insert("WAVEDATA");
  EXPECT_EQ(NamesOfType(table(), "WAVE"), expected);
  EXPECT_EQ(Find(table(), "WAVEDATA", "WAVE").size(), 25600u);
  for (const std::string& name : DrumsOf(profile().edition_name))
    ExpectSampleLayout(Find(table(), name, "WAVE"), std::string(profile().edition_name) + " " + name);
}

TEST_P(EditionTest, PictureIconAndMenu) {
  const std::span<const uint8_t> bmp = Find(table(), "PICTURE00", "BITMAP");
  ASSERT_GE(bmp.size(), 54u);
  EXPECT_EQ(std::string(bmp.data(), bmp.data() + 2), "BM");
  EXPECT_EQ(U32(bmp.data() + 18), 320u);
  EXPECT_EQ(U32(bmp.data() + 22), 240u);
  EXPECT_EQ(U32(bmp.data() + 30), 0u) << "uncompressed";
  // Offset 28 holds the bits per pixel; 4 or 8 means the pixels are palette indices.
  EXPECT_TRUE(U16(bmp.data() + 28) == 4 || U16(bmp.data() + 28) == 8);
  EXPECT_EQ(U32(bmp.data() + 2), bmp.size());

  const std::span<const uint8_t> ico = Find(table(), "0", "ICON");
  // A 6-byte icon header and one 16-byte directory entry; bytes 6 and 7 are the first image's
  // width and height.
  ASSERT_GE(ico.size(), 22u);
  EXPECT_EQ(U16(ico.data() + 2), 1) << "an icon file";
  EXPECT_EQ(ico[6], 32);
  EXPECT_EQ(ico[7], 32);

  const std::span<const uint8_t> menu = Find(table(), "MAINMENU", "MENU");
  const std::string text(menu.begin(), menu.end());
  // The embedded menu must match the generated text byte for byte, so a change to the profile or
  // generator that alters this text needs the resource updated too.
  EXPECT_EQ(text, MakeMenuTemplate(profile()));
  EXPECT_EQ(text.find("item\t40066\t") != std::string::npos, profile().has_volume_command);
}

TEST_P(EditionTest, KeepAliveSampleIsSilentWhereCarried) {
  const std::span<const uint8_t> dummy = Find(table(), "DUMMY", "WAVE");
  // Checked both ways: the sample must be there when the profile says so and absent otherwise.
  EXPECT_EQ(!dummy.empty(), profile().has_keep_alive_sample);
  if (dummy.empty()) return;
  EXPECT_EQ(U32(dummy.data() + 54), 1000u);
  // 8-bit PCM is unsigned, so silence is the midpoint 128, not 0.
  EXPECT_TRUE(std::all_of(dummy.begin() + 58, dummy.end(), [](uint8_t v) { return v == 128; }));
}

std::string EditionName(const ::testing::TestParamInfo<const EditionProfile*>& info) {
  std::string name = info.param->edition_name;
  // GoogleTest allows only letters, digits and underscores in parameter names, so 2004-12-14
  // becomes 2004_12_14.
  std::replace(name.begin(), name.end(), '-', '_');
  return name;
}

INSTANTIATE_TEST_SUITE_P(Editions, EditionTest, ::testing::ValuesIn(AllEditionProfiles()), EditionName);

TEST(EditionResources, WaveformTableIsTheSameEverywhere) {
  const std::span<const uint8_t> first = Find(EditionResources("2001-09-29"), "WAVEDATA", "WAVE");
  for (const EditionProfile* p : AllEditionProfiles()) {
    const std::span<const uint8_t> table = Find(EditionResources(p->edition_name), "WAVEDATA", "WAVE");
    // Passing both end iterators makes a difference in length fail as well.
    EXPECT_TRUE(std::equal(first.begin(), first.end(), table.begin(), table.end())) << p->edition_name;
  }
}

TEST(EditionResources, OneSecondDrumsOf2003_02_09c) {
  const ResourceTable t = EditionResources("2003-02-09c");
  // At one byte per sample and 22050 samples a second, 22050 data bytes last one second.
  for (const char* name : {"BASS01", "SNARE01", "TOM01", "HICLOSE", "HIOPEN"})
    EXPECT_EQ(U32(Find(t, name, "WAVE").data() + 54), 22050u) << name;
}

TEST(EditionResources, TheTwo2004EditionsShareTheirSongsAndPicture) {
  const ResourceTable a = EditionResources("2004-12-07"), b = EditionResources("2004-12-14");
  const auto pa = Find(a, "PICTURE00", "BITMAP"), pb = Find(b, "PICTURE00", "BITMAP");
  EXPECT_TRUE(std::equal(pa.begin(), pa.end(), pb.begin(), pb.end()));
  for (const std::string& name : NamesOfType(a, "ZVO")) {
    const auto x = Find(a, name, "ZVO"), y = Find(b, name, "ZVO");
    EXPECT_TRUE(std::equal(x.begin(), x.end(), y.begin(), y.end())) << name;
  }
}

}  // namespace
