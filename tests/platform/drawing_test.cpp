// Block copies against a pixel-by-pixel model of what a clipped copy draws,
// and the stored-bitmap loader over the layouts pictures come in.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/graphics/dib.h"
#include "platform/graphics/drawing.h"
#include "tests/support/bitmap_builder.h"

namespace {

// A source whose every pixel names its own position.
std::unique_ptr<Surface> NumberedSurface(int32_t w, int32_t h) {
  // Column goes into red and row into green, which stays unique as long as neither passes 255.
  auto s = CreateSurface(w, h);
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) s->pixels[size_t(y * w + x)] = RgbColour(uint8_t(x), uint8_t(y), 1);
  return s;
}

// Rectangles leave out their right and bottom edges; an empty one means that nothing was drawn.
struct CopyCase {
  const char* why;
  int32_t x, y;
  Rect source;
  Rect changed;  // what BlockCopy reports
};

TEST(BlockCopy, ClipsAtEveryEdgeOfBothSurfaces) {
  // Clipping the source moves the destination too. With source columns -4 to 4 copied to x = 5,
  // the four missing columns push the first drawn one to 9, and the end stays at 13. At
  // destination (-3, -2), an 8 x 8 block loses 3 columns and 2 rows, which leaves 5 x 6.
  const CopyCase cases[] = {
      {"inside", 3, 4, {2, 2, 6, 5}, {3, 4, 7, 7}},
      {"negative destination", -3, -2, {0, 0, 8, 8}, {0, 0, 5, 6}},
      {"past the right and bottom", 17, 13, {0, 0, 8, 8}, {17, 13, 20, 15}},
      {"source left of its surface", 5, 5, {-4, 0, 4, 3}, {9, 5, 13, 8}},
      {"source past its surface", 0, 0, {8, 6, 30, 30}, {0, 0, 4, 4}},
      {"empty source", 5, 5, {4, 4, 4, 9}, {}},
      {"inverted source", 5, 5, {6, 6, 2, 2}, {}},
      {"wholly outside", 25, 5, {0, 0, 4, 4}, {}},
      {"wholly above", 0, -10, {0, 0, 4, 4}, {}},
      {"far values", INT32_MIN, INT32_MAX, {INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX}, {}},
  };
  auto source = NumberedSurface(12, 10);
  // Onto grey every drawn pixel differs, so the copy that writes only
  // changes draws and reports the same.
  for (const bool changes_only : {false, true})
  for (const CopyCase& c : cases) {
    // A fresh grey surface for each case, so that pixels from an earlier copy cannot pass for this
    // one's.
    auto dest = CreateSurface(20, 15, kWindowGrey);
    const Rect changed = changes_only ? CopyChangesLocked(*dest, c.x, c.y, *source, c.source)
                                      : BlockCopy(*dest, c.x, c.y, *source, c.source);
    EXPECT_EQ(changed, c.changed) << c.why << (changes_only ? " (changes only)" : "");
    for (int32_t dy = 0; dy < 15; ++dy) {
      for (int32_t dx = 0; dx < 20; ++dx) {
        // Maps each destination pixel back to its source position. In the far case 0 - INT32_MIN
        // is 2^31, which does not fit 32 bits, hence the wider type.
        const int64_t sx = int64_t(dx) - c.x + c.source.left, sy = int64_t(dy) - c.y + c.source.top;
        // Drawn means inside both the requested rectangle and the 12 x 10 source; the loops
        // themselves keep to the 20 x 15 destination.
        const bool drawn = sx >= std::max(c.source.left, 0) && sx < std::min(c.source.right, 12) &&
                           sy >= std::max(c.source.top, 0) && sy < std::min(c.source.bottom, 10);
        const Colour want = drawn ? RgbColour(uint8_t(sx), uint8_t(sy), 1) : kWindowGrey;
        ASSERT_EQ(dest->pixels[size_t(dy * 20 + dx)], want) << c.why << " at " << dx << "," << dy;
      }
    }
  }
}

TEST(BlockCopy, OverlappingCopyWithinOneSurfaceKeepsTheSource) {
  auto s = NumberedSurface(12, 10);
  // Row 0 lands on row 3, which is itself still to be copied to row 6. A plain copy from the top
  // down would read the overwritten row.
  BlockCopy(*s, 2, 3, *s, {0, 0, 8, 6});
  for (int32_t y = 0; y < 6; ++y)
    for (int32_t x = 0; x < 8; ++x) ASSERT_EQ(ReadPixel(*s, x + 2, y + 3), RgbColour(uint8_t(x), uint8_t(y), 1));
}

TEST(CopyChanges, WritesAndReportsOnlyThePixelsThatDiffer) {
  auto source = NumberedSurface(12, 10);
  auto dest = CreateSurface(12, 10);
  BlockCopy(*dest, 0, 0, *source, {0, 0, 12, 10});
  EXPECT_TRUE(CopyChangesLocked(*dest, 0, 0, *source, {0, 0, 12, 10}).Empty()) << "nothing to change";
  // Three stray pixels: the report is their bounding box, and all are mended.
  dest->pixels[3 * 12 + 4] = kWindowGrey;
  dest->pixels[7 * 12 + 9] = kWindowGrey;
  dest->pixels[5 * 12 + 1] = kWindowGrey;
  // The strays are at (4, 3), (9, 7) and (1, 5), so the box runs from column 1 to 9 and row 3 to
  // 7, with 10 and 8 as its open ends.
  EXPECT_EQ(CopyChangesLocked(*dest, 0, 0, *source, {0, 0, 12, 10}), (Rect{1, 3, 10, 8}));
  EXPECT_EQ(dest->pixels, source->pixels);
  // Offset and clipped: the report is in destination coordinates.
  dest->pixels[9 * 12 + 11] = kWindowGrey;
  // Source (2, 1) goes to (2, 1), so equal pixels still line up. The far corner of 40 is cut to
  // the surfaces, and the one stray at (11, 9) gives a box of a single pixel.
  EXPECT_EQ(CopyChangesLocked(*dest, 2, 1, *source, {2, 1, 40, 40}), (Rect{11, 9, 12, 10}));
  EXPECT_EQ(dest->pixels, source->pixels);
}

TEST(CopyChanges, FindsTheChangedSpanOfWideRowsAtEveryPosition) {
  // Rows wider than the runs the search compares at once, changed on and
  // either side of the runs' edges.
  const std::vector<std::vector<int32_t>> cases = {
      {0}, {15}, {16}, {15, 16}, {99}, {84}, {83, 84}, {0, 99}, {31, 47}, {17, 82}, {50},
  };
  auto source = NumberedSurface(100, 3);
  for (const auto& columns : cases) {
    auto dest = CreateSurface(100, 3);
    BlockCopy(*dest, 0, 0, *source, {0, 0, 100, 3});
    // Adding 100 puts every change in the middle row, so the report must be row 1 alone.
    for (int32_t x : columns) dest->pixels[size_t(100 + x)] = kWindowGrey;
    const int32_t left = *std::min_element(columns.begin(), columns.end());
    const int32_t right = *std::max_element(columns.begin(), columns.end()) + 1;
    // The span runs from the first to the last changed column, whatever lies between: for columns
    // 31 and 47 it is 31 to 48.
    EXPECT_EQ(CopyChangesLocked(*dest, 0, 0, *source, {0, 0, 100, 3}), (Rect{left, 1, right, 2})) << left;
    EXPECT_EQ(dest->pixels, source->pixels) << left;
  }
}

constexpr Colour kRed = RgbColour(255, 0, 0), kGreen = RgbColour(0, 255, 0), kBlue = RgbColour(0, 0, 255);

// 5 x 3 pixels: odd widths leave padding at the end of every stored row.
std::vector<uint32_t> FiveByThree() { return {0, 1, 2, 1, 0, 2, 2, 1, 0, 0, 1, 0, 2, 2, 1}; }

TEST(LoadDib, ReadsEveryLayoutPicturesComeIn) {
  struct Case {
    const char* why;
    uint16_t depth;
    bool top_down, file_header;
  };
  const Case cases[] = {
      {"4-bit, bottom-up, file header", 4, false, true}, {"4-bit, top-down", 4, true, true},
      {"8-bit, bottom-up", 8, false, true},              {"8-bit, top-down, no file header", 8, true, false},
      {"1-bit", 1, false, true},
  };
  for (const Case& c : cases) {
    BitmapSpec layout{5, 3, c.depth, {kRed, kGreen, kBlue}, c.top_down, c.file_header, 0, FiveByThree()};
    // One bit can name only two colours, so the palette is cut to two entries and the pixels use
    // indexes 0 and 1 alone.
    if (c.depth == 1) layout.palette.resize(2), layout.pixels = {0, 1, 1, 0, 1, 1, 1, 0, 0, 0, 0, 0, 1, 1, 0};
    std::string error;
    auto picture = LoadDib(BuildBitmap(layout), &error);
    ASSERT_TRUE(picture) << c.why << ": " << error;
    ASSERT_EQ(picture->width, 5);
    ASSERT_EQ(picture->height, 3);
    // The layout's pixels are listed top row first, and the loaded picture must match that order
    // whether the file stores its rows top-down or bottom-up.
    for (size_t i = 0; i < 15; ++i) EXPECT_EQ(picture->pixels[i], layout.palette[layout.pixels[i]]) << c.why << " " << i;
  }
}

TEST(LoadDib, AnIndexPastAShortPaletteReadsBlack) {
  // The palette has entries 0 and 1. Pixel 2 uses index 2 and must read black without the picture
  // being refused, while pixel 1 keeps its green.
  BitmapSpec layout{5, 3, 4, {kRed, kGreen}, false, true, 0, FiveByThree()};
  auto picture = LoadDib(BuildBitmap(layout));
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->pixels[2], RgbColour(0, 0, 0));
  EXPECT_EQ(picture->pixels[1], kGreen);
}

TEST(LoadDib, RefusesWhatItCannotReadWholly) {
  const BitmapSpec good{5, 3, 8, {kRed, kGreen, kBlue}, false, true, 0, FiveByThree()};
  struct Case {
    const char* why;
    std::vector<uint8_t> bytes;
  };
  std::vector<Case> cases;
  auto bytes = BuildBitmap(good);
  cases.push_back({"last row cut short", {bytes.begin(), bytes.end() - 1}});
  cases.push_back({"headers only", {bytes.begin(), bytes.begin() + 30}});
  BitmapSpec rle = good;
  rle.compression = 1;
  cases.push_back({"compressed", BuildBitmap(rle)});
  BitmapSpec long_palette = good;
  // Three palette entries at a depth that allows two. The pixels are all set to 0 so that no index
  // is out of range and the palette is the only thing to refuse.
  long_palette.depth = 1;
  long_palette.pixels.assign(15, 0);
  cases.push_back({"palette longer than the depth allows", BuildBitmap(long_palette)});
  auto zero_width = bytes;
  // Byte 18 is the low byte of the width, after the 14-byte file header and the 4-byte size of the
  // info header. The width is 5, so clearing this byte makes it 0.
  zero_width[18] = 0;
  cases.push_back({"zero width", zero_width});
  auto bad_offset = bytes;
  // Bytes 10 and 11 are the low half of the offset to the pixels, which now points at least 65535
  // bytes in.
  bad_offset[10] = 0xFF, bad_offset[11] = 0xFF;
  cases.push_back({"pixel offset past the end", bad_offset});
  cases.push_back({"empty", {}});
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(LoadDib(c.bytes, &error)) << c.why;
    EXPECT_FALSE(error.empty()) << c.why;
  }
}

TEST(LoadDib, DamagedBitmapsAreRefusedOrReadWithinTheirBytes) {
  // Every cut of a good bitmap, then header and palette bytes overwritten at
  // random: each is refused or read without touching a byte past its end
  // (AddressSanitizer watches the exact-size copies).
  const BitmapSpec layout{5, 3, 4, {kRed, kGreen, kBlue}, false, true, 0, FiveByThree()};
  const std::vector<uint8_t> good = BuildBitmap(layout);
  // Stops short of the full size, so each cut lacks at least one byte and must be refused, down to
  // the empty one.
  for (size_t cut = 0; cut < good.size(); ++cut) {
    const std::vector<uint8_t> bytes(good.begin(), good.begin() + long(cut));
    EXPECT_FALSE(LoadDib(bytes)) << "cut at " << cut;
  }
  // A fixed seed makes the same damage on each run, so a failure can be repeated.
  uint32_t seed = 12345;
  const auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
  for (int round = 0; round < 4000; ++round) {
    std::vector<uint8_t> bytes = good;
    // The low bits of such a generator repeat after short cycles, so both the place and the value
    // are taken from higher bits.
    for (int n = 0; n < 3; ++n) bytes[(next() >> 8) % 70] = uint8_t(next() >> 24);
    // Damage may leave a bitmap that still loads, for instance with another colour. The test then
    // asks only that the size is real and matches the number of pixels.
    if (auto picture = LoadDib(bytes)) {
      ASSERT_GE(picture->width, 1);
      ASSERT_EQ(picture->pixels.size(), size_t(picture->width) * size_t(picture->height));
    }
  }
}

}  // namespace
