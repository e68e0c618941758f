// The bitmap and icon writer against its own strict reader: row padding at
// odd widths, bottom-up order, palette sizes, and the malformed files the
// reader must refuse with the right reason.
#include <gtest/gtest.h>

#include <functional>

#include "tools/pictures/bitmap_file.h"
#include "tools/pictures/canvas.h"

namespace {

using pictures::BitmapHeader;
using pictures::IndexedImage;
using pictures::Rgb;

// A small image whose every pixel is different along a diagonal pattern.
IndexedImage Pattern(int width, int height, int depth, size_t colours) {
  IndexedImage image{width, height, depth, {}, {}};
  for (size_t i = 0; i < colours; ++i) image.palette.push_back({uint8_t(i * 9), uint8_t(i), 200});
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) image.pixels.push_back(uint8_t((x + 3 * y) % colours));
  return image;
}

TEST(BitmapFile, RoundTripsEveryWidthAndDepth) {
  for (int depth : {4, 8})
    for (int width : {1, 2, 3, 5, 7, 8, 9, 320}) {
      IndexedImage in = Pattern(width, 3, depth, depth == 4 ? 9 : 57);
      std::vector<uint8_t> bytes = pictures::EncodeBitmap(in);
      IndexedImage out;
      BitmapHeader h;
      std::string error;
      ASSERT_TRUE(pictures::DecodeBitmap(bytes, &out, &h, &error)) << width << ": " << error;
      EXPECT_EQ(h.row_stride % 4, 0u);
      EXPECT_EQ(bytes.size(), 54 + 4 * in.palette.size() + h.row_stride * 3);
      EXPECT_EQ(out.pixels, in.pixels) << "depth " << depth << " width " << width;
      EXPECT_EQ(out.palette, in.palette);
    }
}

TEST(BitmapFile, StoresTheBottomRowFirstAndTheHighNibbleLeft) {
  IndexedImage image{2, 2, 4, {{0, 0, 0}, {1, 1, 1}, {2, 2, 2}, {3, 3, 3}}, {1, 2, 3, 0}};
  std::vector<uint8_t> bytes = pictures::EncodeBitmap(image);
  size_t pixels_at = 54 + 4 * 4;
  EXPECT_EQ(bytes[pixels_at], 0x30) << "bottom row (3, 0) comes first";
  EXPECT_EQ(bytes[pixels_at + 4], 0x12) << "top row (1, 2) second, after 3 padding bytes";
}

struct Malformed {
  const char* why;
  std::function<void(std::vector<uint8_t>&)> damage;
  const char* error;
};

TEST(BitmapFile, RefusesMalformedFiles) {
  const Malformed cases[] = {
      {"not a bitmap", [](auto& b) { b[0] = 'X'; }, "no BM signature"},
      {"run-length compressed", [](auto& b) { b[30] = 2; }, "pixels are compressed"},
      {"rows stored top-down", [](auto& b) { b[22] = 0xFD, b[23] = b[24] = b[25] = 0xFF; },
       "size out of range or rows stored top-down"},
      {"cut short", [](auto& b) { b.pop_back(); }, "stored file size differs from the file's"},
      {"cut short with size patched", [](auto& b) { b.pop_back(), b[2] -= 1; },
       "file length disagrees with the padded rows"},
      {"padding carries data", [](auto& b) { b[54 + 4 * 9 + 3] = 1; }, "row padding is not zero"},
      {"index beyond the 9 colours", [](auto& b) { b[54 + 4 * 9] = 0xF0; },
       "pixel index outside the palette"},
      {"palette claims more than 4 bits hold", [](auto& b) { b[46] = 17; },
       "more colours than the depth holds"},
      {"offset skips a palette entry", [](auto& b) { b[10] += 4; },
       "pixel offset does not follow the palette"},
      {"1-bit depth", [](auto& b) { b[28] = 1; }, "depth is not 4 or 8 bits"},
  };
  const std::vector<uint8_t> good = pictures::EncodeBitmap(Pattern(5, 3, 4, 9));
  for (const Malformed& c : cases) {
    std::vector<uint8_t> bytes = good;
    c.damage(bytes);
    IndexedImage image;
    BitmapHeader h;
    std::string error;
    EXPECT_FALSE(pictures::DecodeBitmap(bytes, &image, &h, &error)) << c.why;
    EXPECT_EQ(error, c.error) << c.why;
  }
}

TEST(IconFile, KeepsColoursAndTransparencyThroughTheMask) {
  IndexedImage icon{32, 32, 4, {{0, 0, 0}, {255, 0, 0}, {0, 0, 255}}, {}};
  for (int i = 0; i < 32 * 32; ++i) icon.pixels.push_back(i % 7 == 0 ? pictures::kClear : uint8_t(1 + i % 2));
  std::vector<uint8_t> bytes = pictures::EncodeIcon(icon);
  IndexedImage out;
  BitmapHeader h;
  std::string error;
  ASSERT_TRUE(pictures::DecodeIcon(bytes, &out, &h, &error)) << error;
  EXPECT_EQ(out.pixels, icon.pixels);
  EXPECT_EQ(out.palette.size(), 16u);
  EXPECT_EQ(out.palette[2], (Rgb{0, 0, 255}));
  // Transparent pixels are black in the colour rows, as the mask expects.
  size_t colour_rows = 22 + 40 + 64;
  EXPECT_EQ(bytes[colour_rows + 31 * 16] >> 4, 0) << "top-left pixel is clear";
}

TEST(IconFile, RefusesAnIconOfTwoImages) {
  IndexedImage icon{32, 32, 4, {{0, 0, 0}}, std::vector<uint8_t>(32 * 32, 0)};
  std::vector<uint8_t> bytes = pictures::EncodeIcon(icon);
  bytes[4] = 2;
  IndexedImage out;
  BitmapHeader h;
  std::string error;
  EXPECT_FALSE(pictures::DecodeIcon(bytes, &out, &h, &error));
  EXPECT_EQ(error, "not an icon file of one image");
}

}  // namespace
