// Every edition's picture and icon as the generator writes them: format,
// size, depth, palette, row layout, repeatability, and whether the title
// band lets the edition's title colours read.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <set>
#include <string>

#include "tests/pictures/run_program.h"
#include "tools/pictures/bitmap_file.h"
#include "tools/pictures/canvas.h"

namespace {

using pictures::BitmapHeader;
using pictures::IndexedImage;
using pictures::Rgb;
using pictures_test::ReadFileBytes;
using pictures_test::RunProgram;

struct EditionPicture {
  const char* edition;
  int depth;
  uint32_t palette_entries;
  Rgb title_text;
};

constexpr Rgb kWhite{255, 255, 255};
constexpr Rgb kBlack{0, 0, 0};

const EditionPicture kEditions[] = {
    {"2001-09-29", 4, 16, kWhite},  {"2001-12-09", 4, 16, kWhite},
    {"2002-01-20", 4, 16, kWhite},  {"2002-02-14", 4, 16, kBlack},
    {"2002-06-06", 8, 256, kWhite}, {"2002-07-01", 8, 60, kWhite},
    {"2002-07-05", 8, 57, kWhite},  {"2002-07-08", 8, 42, kWhite},
    {"2002-07-20", 8, 51, kWhite},  {"2002-10-24", 4, 9, kWhite},
    {"2003-02-09a", 4, 16, kWhite}, {"2003-02-09b", 8, 32, kWhite},
    {"2003-02-09c", 8, 256, kWhite}, {"2004-12-07", 8, 256, kBlack},
    {"2004-12-14", 8, 256, kBlack},
};

struct Generated {
  std::vector<uint8_t> bmp;
  std::vector<uint8_t> ico;
};

// Runs the generator once per edition and path suffix; results are kept
// so the table tests below share one run.
const Generated& Generate(const std::string& edition, const std::string& suffix = "") {
  static std::map<std::string, Generated> cache;
  std::string key = edition + suffix;
  if (auto it = cache.find(key); it != cache.end()) return it->second;
  std::string base = pictures_test::ScratchPath("picture_" + key);
  auto r = RunProgram({PLINKAT_PICTURE_TOOL, "--edition", edition, "--bmp", base + ".bmp", "--ico",
                       base + ".ico", "--content", PLINKAT_PICTURE_CONTENT_DIR});
  EXPECT_EQ(r.exit_code, 0) << edition;
  Generated made{ReadFileBytes(base + ".bmp"), ReadFileBytes(base + ".ico")};
  std::remove((base + ".bmp").c_str());
  std::remove((base + ".ico").c_str());
  return cache[key] = made;
}


class EditionPictureTest : public testing::TestWithParam<EditionPicture> {};

TEST_P(EditionPictureTest, PictureIsUncompressedBottomUpPalettised320x240) {
  const EditionPicture& e = GetParam();
  IndexedImage image;
  BitmapHeader h;
  std::string error;
  ASSERT_TRUE(pictures::DecodeBitmap(Generate(e.edition).bmp, &image, &h, &error)) << error;
  EXPECT_EQ(h.info_size, 40u);
  EXPECT_EQ(h.width, 320);
  EXPECT_EQ(h.height, 240) << "positive height: rows stored bottom-up";
  EXPECT_EQ(h.depth, e.depth);
  EXPECT_EQ(h.compression, 0u);
  EXPECT_EQ(h.colours_used, e.palette_entries);
  EXPECT_EQ(h.row_stride, e.depth == 4 ? 160u : 320u);
  EXPECT_EQ(h.image_size, h.row_stride * 240);
  EXPECT_EQ(h.pixel_offset, 54 + 4 * e.palette_entries);
  EXPECT_EQ(image.palette.size(), e.palette_entries);
}

TEST_P(EditionPictureTest, IconIsOne32x32ImageIn16ColoursWithMask) {
  IndexedImage icon;
  BitmapHeader h;
  std::string error;
  const std::vector<uint8_t>& ico = Generate(GetParam().edition).ico;
  ASSERT_TRUE(pictures::DecodeIcon(ico, &icon, &h, &error)) << error;
  EXPECT_EQ(ico.size(), 6u + 16u + 40u + 64u + 512u + 128u);
  EXPECT_EQ(h.depth, 4);
  EXPECT_EQ(h.height, 64) << "colour rows and mask rows";
  EXPECT_EQ(icon.palette.size(), 16u);
  size_t clear = 0;
  for (uint8_t v : icon.pixels) clear += v == pictures::kClear;
  EXPECT_LT(clear, icon.pixels.size() / 4) << "the icon should be mostly drawn";
}

TEST_P(EditionPictureTest, SameRecipeGivesSameBytes) {
  const Generated& first = Generate(GetParam().edition);
  const Generated& again = Generate(GetParam().edition, "_again");
  EXPECT_EQ(first.bmp, again.bmp);
  EXPECT_EQ(first.ico, again.ico);
}

// WCAG relative luminance and contrast ratio (1..21).
double Luminance(Rgb c) {
  auto lin = [](uint8_t v) {
    double s = v / 255.0;
    return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * lin(c.r) + 0.7152 * lin(c.g) + 0.0722 * lin(c.b);
}

double Contrast(Rgb a, Rgb b) {
  double la = Luminance(a), lb = Luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The title is drawn at (8, 8), 16 px high, up to 21 bytes of 8 px; its
// colour must stand out from nearly every pixel it crosses.
TEST_P(EditionPictureTest, TitleBandLetsTheTitleRead) {
  const EditionPicture& e = GetParam();
  IndexedImage image;
  BitmapHeader h;
  std::string error;
  ASSERT_TRUE(pictures::DecodeBitmap(Generate(e.edition).bmp, &image, &h, &error)) << error;
  int readable = 0, total = 0;
  for (int y = 8; y < 24; ++y)
    for (int x = 8; x < 8 + 21 * 8; ++x, ++total)
      readable += Contrast(image.palette[image.pixels[size_t(y) * 320 + size_t(x)]], e.title_text) >= 4.5;
  EXPECT_GE(readable, total * 97 / 100) << readable << " of " << total << " pixels";
}

INSTANTIATE_TEST_SUITE_P(Editions, EditionPictureTest, testing::ValuesIn(kEditions),
                         [](const testing::TestParamInfo<EditionPicture>& info) {
                           std::string name = info.param.edition;
                           for (char& c : name) c = c == '-' ? '_' : c;
                           return "e" + name;
                         });

TEST(EditionPictures, OnlyTheDecember2004EditionsShareAPicture) {
  std::map<std::vector<uint8_t>, std::string> seen;
  for (const EditionPicture& e : kEditions) {
    const std::vector<uint8_t>& bmp = Generate(e.edition).bmp;
    auto [it, fresh] = seen.emplace(bmp, e.edition);
    if (std::string(e.edition) == "2004-12-14") EXPECT_EQ(it->second, "2004-12-07");
    else EXPECT_TRUE(fresh) << e.edition << " repeats " << it->second;
  }
}

TEST(EditionPictures, EveryEditionHasItsOwnIcon) {
  std::set<std::vector<uint8_t>> icons;
  for (const EditionPicture& e : kEditions)
    EXPECT_TRUE(icons.insert(Generate(e.edition).ico).second) << e.edition;
}

TEST(EditionPictures, RefusesUnknownEditionsAndPathLikeNames) {
  for (const char* name : {"1999-01-01", "../content/pictures/2001-09-29", "2001-09-29/", ""}) {
    auto r = RunProgram({PLINKAT_PICTURE_TOOL, "--edition", name, "--bmp",
                         pictures_test::ScratchPath("refused.bmp")});
    EXPECT_EQ(r.exit_code, 1) << name;
  }
}

}  // namespace
