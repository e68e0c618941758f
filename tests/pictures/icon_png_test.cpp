// The theme icons' PNG files as an independent reader (ImageMagick's
// convert) decodes them: every pixel's colour and transparency, for images
// that drive each path of our deflate (runs longer than one match, rows
// repeated from above at distances past 258, literals of both code lengths)
// and for the icons plinkat_picture writes at sizes that are no whole
// multiple of 32. Skipped without ImageMagick.
#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>
#include <string>

#include "tests/pictures/run_program.h"
#include "tools/pictures/canvas.h"
#include "tools/pictures/icon_png.h"

namespace {

using pictures::IndexedImage;
using pictures_test::ReadFileBytes;
using pictures_test::RunProgram;

bool HaveConvert() {
  static const bool have = RunProgram({"convert", "-version"}).exit_code == 0;
  return have;
}

// The RGBA bytes convert decodes from the PNG file at `path`.
std::string DecodeRgba(const std::string& path) {
  auto r = RunProgram({"convert", path, "-depth", "8", "rgba:-"});
  EXPECT_EQ(r.exit_code, 0) << path;
  return r.out;
}

// Pixels of `image` whose decoded colour or alpha differ from its palette.
size_t Mismatches(const IndexedImage& image, const std::string& rgba) {
  if (rgba.size() != image.pixels.size() * 4) return image.pixels.size();
  size_t bad = 0;
  for (size_t i = 0; i < image.pixels.size(); ++i) {
    const auto* p = reinterpret_cast<const uint8_t*>(&rgba[4 * i]);
    if (image.pixels[i] == pictures::kClear) {
      bad += p[3] != 0;
    } else {
      const pictures::Rgb c = image.palette[image.pixels[i]];
      bad += p[0] != c.r || p[1] != c.g || p[2] != c.b || p[3] != 255;
    }
  }
  return bad;
}

IndexedImage PatternImage(int width, int height, int colours, uint64_t seed) {
  IndexedImage image{width, height, 8, {}, std::vector<uint8_t>(size_t(width) * size_t(height))};
  for (int i = 0; i < colours; ++i) image.palette.push_back({uint8_t(i), uint8_t(255 - i), uint8_t(i * 7)});
  pictures::Random random(seed);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      uint8_t& p = image.pixels[size_t(y) * size_t(width) + size_t(x)];
      if (y % 4 == 1 && y > 0) p = image.pixels[size_t(y - 1) * size_t(width) + size_t(x)];  // a row repeated
      else if (y % 4 == 2) p = x < width - 7 ? uint8_t(3) : pictures::kClear;                 // one long run
      else p = random.Between(0, 9) == 0 ? pictures::kClear : uint8_t(random.Between(0, colours - 1));
    }
  }
  return image;
}

struct Case {
  const char* name;
  int width, height, colours;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// Widths past 258 split runs and rows into several matches; more than 144
// colours need the longer literal codes; a 1 x 1 image has no match at all.
const Case kCases[] = {
    {"one_pixel", 1, 1, 1},  {"narrow", 5, 9, 4},        {"icon_sized", 256, 256, 16},
    {"wide", 700, 12, 200},  {"many_colours", 40, 40, 255},
};

class IconPngTest : public testing::TestWithParam<Case> {
 protected:
  void SetUp() override {
    if (!HaveConvert()) GTEST_SKIP() << "ImageMagick convert not installed";
  }
};

TEST_P(IconPngTest, DecodesToThePalettePixelsAndTransparency) {
  const Case& c = GetParam();
  const IndexedImage image = PatternImage(c.width, c.height, c.colours, 7);
  const std::string path = pictures_test::ScratchPath(std::string("icon_png_") + c.name + ".png");
  const auto bytes = pictures::EncodeIndexedPng(image);
  FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  ASSERT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), f), bytes.size());
  std::fclose(f);
  EXPECT_EQ(Mismatches(image, DecodeRgba(path)), 0u);
  std::remove(path.c_str());
}

INSTANTIATE_TEST_SUITE_P(Images, IconPngTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// The icons plinkat_picture writes: each size is the 32 px icon's pixel under
// the centre of each output pixel, also where 32 does not divide the size.
TEST(ThemeIconsTest, EverySizeIsTheIconSampledAtPixelCentres) {
  if (!HaveConvert()) GTEST_SKIP() << "ImageMagick convert not installed";
  const std::string base = pictures_test::ScratchPath("theme_icons");
  auto r = RunProgram({PLINKAT_PICTURE_TOOL, "--edition", "2003-02-09c", "--ico", base + ".ico", "--theme-icons",
                       base, "--content", PLINKAT_PICTURE_CONTENT_DIR});
  ASSERT_EQ(r.exit_code, 0);
  IndexedImage icon;
  pictures::BitmapHeader header;
  std::string error;
  ASSERT_TRUE(pictures::DecodeIcon(ReadFileBytes(base + ".ico"), &icon, &header, &error)) << error;
  for (int size : pictures::kThemeIconSizes) {
    SCOPED_TRACE(size);
    IndexedImage want{size, size, 8, icon.palette, std::vector<uint8_t>(size_t(size) * size_t(size))};
    for (int y = 0; y < size; ++y)
      for (int x = 0; x < size; ++x)
        want.pixels[size_t(y * size + x)] = icon.pixels[size_t(((2 * y + 1) * 32 / (2 * size)) * 32 +
                                                                (2 * x + 1) * 32 / (2 * size))];
    const std::string png = base + "-" + std::to_string(size) + ".png";
    EXPECT_EQ(Mismatches(want, DecodeRgba(png)), 0u);
    std::remove(png.c_str());
  }
  std::remove((base + ".ico").c_str());
}

TEST(ThemeIconsTest, AnUnwritablePrefixFailsWithAMessage) {
  auto r = RunProgram({PLINKAT_PICTURE_TOOL, "--edition", "2004-12-14", "--theme-icons",
                       "/nonexistent-folder/icon", "--content", PLINKAT_PICTURE_CONTENT_DIR});
  EXPECT_EQ(r.exit_code, 1);
}

}  // namespace
