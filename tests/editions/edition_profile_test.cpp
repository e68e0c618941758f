// The fifteen editions: their catalogues, the rules every edition keeps, and
// the Shift-JIS bytes of their texts.
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "editions/edition_profile.h"
#include "shell/texts.h"

using ::testing::ElementsAreArray;

namespace {

// Both ends are included: Range(40013, 40016) gives four ids. A first id above the last gives an
// empty list.
std::vector<int32_t> Range(int32_t first, int32_t last) {
  std::vector<int32_t> ids;
  for (int32_t id = first; id <= last; ++id) ids.push_back(id);
  return ids;
}

// Joins the lists in the order given, without sorting or dropping duplicates, so a case spells out
// the exact row order it expects.
std::vector<int32_t> Join(std::initializer_list<std::vector<int32_t>> parts) {
  std::vector<int32_t> ids;
  for (const auto& p : parts) ids.insert(ids.end(), p.begin(), p.end());
  return ids;
}

struct CatalogueCase {
  const char* edition;
  std::vector<int32_t> ids;
};

// One row per edition, oldest first. Before 2004 the ids jump from 40016 to 40018; the two 2004
// rows run through 40017 without a gap, which makes 40047 - 40013 + 1 = 35 songs.
std::vector<CatalogueCase> CatalogueCases() {
  const std::vector<int32_t> first = {40005};
  return {
      {"2001-09-29", Join({first, Range(40013, 40016), Range(40018, 40021)})},
      {"2001-12-09", Join({first, Range(40013, 40016), Range(40018, 40024)})},
      {"2002-01-20", Join({first, Range(40013, 40016), Range(40018, 40026)})},
      {"2002-02-14", Join({first, Range(40013, 40016), Range(40018, 40027)})},
      {"2002-06-06", {40005, 40013}},
      {"2002-07-01", {40005, 40013, 40014}},
      {"2002-07-05", Join({first, Range(40013, 40015)})},
      {"2002-07-08", Join({first, Range(40013, 40015)})},
      {"2002-07-20", Join({first, Range(40013, 40016), {40018}})},
      {"2002-10-24", Join({first, Range(40013, 40016), {40018, 40019}})},
      // The 2003-02-09 editions skip 40019 as well as 40017.
      {"2003-02-09a", Join({first, Range(40013, 40016), {40018}, Range(40020, 40027)})},
      {"2003-02-09b", Join({first, Range(40013, 40016), {40018}, Range(40020, 40029)})},
      {"2003-02-09c", Join({first, Range(40013, 40016), {40018}, Range(40020, 40030)})},
      {"2004-12-07", Range(40013, 40047)},
      {"2004-12-14", Range(40013, 40047)},
  };
}

TEST(EditionProfileTest, CataloguesCarryTheirEditionsCommandIdsInOrder) {
  // The loop below walks the table, not the profiles, so an edition added without a table row is
  // caught only by this count.
  ASSERT_EQ(AllEditionProfiles().size(), 15u);
  for (const CatalogueCase& c : CatalogueCases()) {
    const EditionProfile* p = FindEditionProfile(c.edition);
    ASSERT_NE(p, nullptr) << c.edition;
    std::vector<int32_t> ids;
    for (const SongCatalogueEntry& row : p->catalogue->Rows()) ids.push_back(row.command_id);
    EXPECT_THAT(ids, ElementsAreArray(c.ids)) << c.edition;
  }
  // Three editions share this date, so the bare date must find nothing; the letter is part of the
  // name.
  EXPECT_EQ(FindEditionProfile("2003-02-09"), nullptr);
}

TEST(EditionProfileTest, EveryEditionKeepsTheRules) {
  for (const EditionProfile* p : AllEditionProfiles()) {
    SCOPED_TRACE(p->edition_name);
    // The menu layout decides the stop command's id, whether 40017 is free for a song, and the
    // keep-alive sample.
    const bool two_menus = p->song_menu_layout == SongMenuLayout::two_song_menus;
    std::set<int32_t> ids;
    std::set<std::string> names;
    // The bounds are the real extremes: 2002-06-06 has two songs and the 2004 editions have 35.
    ASSERT_GE(p->catalogue->count, 2u);
    ASSERT_LE(p->catalogue->count, 35u);
    for (const SongCatalogueEntry& row : p->catalogue->Rows()) {
      EXPECT_TRUE(ids.insert(row.command_id).second) << "id used twice: " << row.command_id;
      if (!two_menus) {
        EXPECT_NE(row.command_id, 40017) << "the song menu placeholder's id";
      }
      // Three bytes are compared: the two-byte Shift-JIS note sign and the space after it.
      EXPECT_EQ(std::string(row.title, 3), "\x81\xF4 ") << "a title begins with the note sign";
      // The limit counts bytes, not characters, so a double-byte character uses up two of the 31.
      EXPECT_LE(std::strlen(row.title), 31u);
      EXPECT_GE(std::strlen(row.resource_name), 1u);
      EXPECT_TRUE(names.insert(row.resource_name).second) << "one row per song resource";
    }
    EXPECT_EQ(p->stop_command_id, two_menus ? 40010 : 40011);
    // This rule runs one way: a volume command needs two song menus, but two menus without the
    // command also pass.
    if (p->has_volume_command) {
      EXPECT_TRUE(two_menus);
    }
    EXPECT_NE(std::strrchr(p->window_title, '['), nullptr);
    EXPECT_EQ(p->has_keep_alive_sample, two_menus);
  }
}

TEST(EditionProfileTest, The2004EditionsShareOneCatalogueByteForByte) {
  const SongCatalogue& a = *FindEditionProfile("2004-12-07")->catalogue;
  const SongCatalogue& b = *FindEditionProfile("2004-12-14")->catalogue;
  // The counts must agree first, because the comparison below takes its length from the first
  // catalogue alone.
  ASSERT_EQ(a.count, b.count);
  EXPECT_EQ(std::memcmp(a.rows, b.rows, a.count * sizeof(SongCatalogueEntry)), 0);
}

TEST(EditionProfileTest, TextsAreShiftJis) {
  struct Case {
    const char* what;
    std::string text, bytes;
  };
  const std::string stopped = "\x92\xE2\x8E\x7E\x92\x86";   // 停止中
  // The expected side is written as byte escapes, so it does not depend on how the source is
  // encoded. Half-width katakana take one byte each, as in B9 B0, where the other characters take
  // two.
  const Case cases[] = {
      {"note sign", kNoteSign, "\x81\xF4"},
      {"long vowel mark in the volume item", kMenuVolume, "\x83\x7B\x83\x8A\x83\x85\x81\x5B\x83\x80"},
      {"half-width katakana", kMenuApplication, "\x83\x41\x83\x76\x83\x8A\xB9\xB0\x83\x56\x83\x87\x83\x93"},
      {"full-width digit", kMenuSongs1, "\x8B\xC8\x91\x49\x91\xF0\x82\x50"},
      {"newest title", FindEditionProfile("2004-12-14")->window_title, "Plinkat 44khz [" + stopped + "]"},
      {"other titles", FindEditionProfile("2001-09-29")->window_title, "Plinkat [" + stopped + "]"},
      {"credited version", FindEditionProfile("2002-01-20")->version_text,
       "Plinkat\r\n2002/01/20\r\nby Quorvel\r\n\r\n\xB2\xD7\xBD\xC4 by Ulvane"},
      {"plain version", FindEditionProfile("2004-12-14")->version_text, "Plinkat\r\n2004/12/14\r\nby Quorvel"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.text, c.bytes) << c.what;
}

TEST(EditionProfileTest, SoundSettingsAndColoursOfTheNewestEditions) {
  const EditionProfile& newest = *FindEditionProfile(kNewestEditionName);
  EXPECT_TRUE(newest.output_format_44k);
  EXPECT_EQ(newest.primary_buffer_caps, 0x00C1u);
  EXPECT_EQ(newest.VoiceBufferFlags(), 0x80E2u);
  // The lowest byte is red and the third is blue: 0x608040 is red 0x40, green 0x80, blue 0x60.
  // Likewise 0x00FFFF is yellow and 0xFF0000 is blue.
  EXPECT_EQ(newest.title_shadow_colour.ColourValue(), 0x608040u);
  EXPECT_EQ(FindEditionProfile("2002-02-14")->title_shadow_colour.ColourValue(), 0x00FFFFu);
  EXPECT_EQ(FindEditionProfile("2001-09-29")->title_shadow_colour.ColourValue(), 0xFF0000u);
  EXPECT_EQ(FindEditionProfile("2002-07-05")->VoiceBufferFlags(), 0x40E2u);
  int with_44k = 0;
  // Each flag adds 0 or 1. With the first check of this test, a sum of one means that the newest
  // edition alone has 44k output.
  for (const EditionProfile* p : AllEditionProfiles()) with_44k += p->output_format_44k;
  EXPECT_EQ(with_44k, 1);
  // Addresses are compared, so the default must be the very profile the lookup returns, not an
  // equal copy.
  EXPECT_EQ(&CurrentEdition(), &newest) << "the default edition is the newest";
}

}  // namespace
