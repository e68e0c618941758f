// The 16 px font: cells as wide as their Shift-JIS bytes, glyphs as Unifont
// draws them, narrow glyphs centred in double-byte cells, replacement boxes
// for what is not Shift-JIS, and nothing read past the text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/graphics/font.h"
#include "platform/graphics/font_table.h"

namespace {

constexpr Colour kInk = RgbColour(255, 255, 255);
constexpr Colour kPaper = RgbColour(0, 0, 0);

// Draws `bytes` at (0, 0) on a 64 x 16 surface from a buffer exactly as long
// as the text, so AddressSanitizer catches a read past it.
std::unique_ptr<Surface> Draw(const std::string& bytes) {
  auto s = CreateSurface(64, 16, kPaper);
  std::vector<char> exact(bytes.begin(), bytes.end());
  DrawTextTransparent(*s, 0, 0, exact.data(), exact.size(), kInk, nullptr);
  return s;
}

// The columns (0..63) that hold any ink.
std::vector<int> InkedColumns(const Surface& s) {
  std::vector<int> cols;
  for (int x = 0; x < s.width; ++x)
    for (int y = 0; y < s.height; ++y)
      if (s.pixels[size_t(y * s.width + x)] == kInk) {
        cols.push_back(x);
        break;
      }
  return cols;
}

TEST(Font, DrawsUnifontsCapitalA) {
  // Unifont's U+0041: 0000000018242442427E424242420000.
  const uint8_t rows[16] = {0, 0, 0, 0, 0x18, 0x24, 0x24, 0x42, 0x42, 0x7E, 0x42, 0x42, 0x42, 0x42, 0, 0};
  auto s = Draw("A");
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 8; ++x)
      EXPECT_EQ(s->pixels[size_t(y * 64 + x)], (rows[y] >> (7 - x) & 1) ? kInk : kPaper) << x << "," << y;
  EXPECT_TRUE(InkedColumns(*s).back() < 8);
}

TEST(Font, CellsAreAsWideAsTheirBytes) {
  struct Case {
    const char* why;
    std::string bytes;
    int32_t width;
  };
  const Case cases[] = {
      {"ASCII", "AB", 16},
      {"half-width katakana", "\xB1\xB2", 16},
      {"long vowel mark 0x81 0x5B between letters", "A\x81\x5B" "B", 32},
      {"note sign", "\x81\xF4 ", 24},
      {"lead byte then a byte that is no trail byte", "\x81\x20", 16},
      {"lead byte at the end", "A\x81", 16},
      {"user-defined pair", "\xF0\x40", 16},
      {"unused single byte", "\xA0", 8},
  };
  for (const Case& c : cases) EXPECT_EQ(TextWidth(c.bytes.data(), c.bytes.size()), c.width) << c.why;
}

TEST(Font, LongVowelMarkIsOneWideGlyphBetweenItsNeighbours) {
  auto s = Draw("A\x81\x5B" "B");
  // The mark (U+30FC) is a horizontal stroke across most of its 16 px cell.
  int inked_in_cell = 0;
  for (int x = 8; x < 24; ++x)
    for (int y = 0; y < 16; ++y) inked_in_cell += s->pixels[size_t(y * 64 + x)] == kInk;
  EXPECT_GE(inked_in_cell, 10);
  // "B" starts at column 24, not 16: the pair took one 16 px cell.
  auto b = Draw("B");
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 8; ++x) EXPECT_EQ(s->pixels[size_t(y * 64 + 24 + x)], b->pixels[size_t(y * 64 + x)]);
}

TEST(Font, NarrowGlyphsOfPairsAreCentredInTheirCell) {
  // Note sign, white circle, multiplication sign: 8 px glyphs in 16 px cells.
  for (const std::string pair : {"\x81\xF4", "\x81\x9B", "\x81\x7E"}) {
    auto s = Draw(pair);
    const std::vector<int> cols = InkedColumns(*s);
    ASSERT_FALSE(cols.empty());
    EXPECT_GE(cols.front(), 4);
    EXPECT_LE(cols.back(), 11);
  }
}

TEST(Font, WhatIsNotShiftJisDrawsAVisibleBoxAndGoesOn) {
  // A lead byte followed by a space: a box in the first 8 px, then the space (no ink).
  auto s = Draw("\x81\x20" "A");
  const std::vector<int> cols = InkedColumns(*s);
  ASSERT_FALSE(cols.empty());
  EXPECT_LE(cols.front(), 1);
  EXPECT_EQ(s->pixels[size_t(8 * 64 + 1)], kInk);  // the box's left side
  EXPECT_EQ(s->pixels[size_t(8 * 64 + 6)], kInk);  // and its right side
  auto a = Draw("A");
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 8; ++x) EXPECT_EQ(s->pixels[size_t(y * 64 + 16 + x)], a->pixels[size_t(y * 64 + x)]);
  // A lead byte that ends the text: a box, and no byte after it is read.
  auto end = Draw("\x81");
  EXPECT_EQ(end->pixels[size_t(8 * 64 + 1)], kInk);
}

TEST(Font, TextIsCutAtTheSurfaceEdges) {
  auto s = CreateSurface(20, 10, kPaper);
  const std::string text = "AAAAAAAA";
  const Rect changed = DrawTextTransparent(*s, -4, -3, text.data(), text.size(), kInk, nullptr);
  EXPECT_EQ(changed, (Rect{0, 0, 20, 10}));
  // Every pixel is the glyph's pixel 4 columns right of it and 3 rows down, repeating every 8 px.
  auto a = Draw("A");
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 20; ++x)
      EXPECT_EQ(s->pixels[size_t(y * 20 + x)], a->pixels[size_t((y + 3) * 64 + (x + 4) % 8)]) << x << "," << y;
}

TEST(Font, TableCoversCodePage932WithinItsBudget) {
  EXPECT_LT(kFontTableBytes, 300u * 1024u);
  int pairs = 0;
  for (int slot = 0; slot < kFontLeadCount * kFontTrailCount; ++slot) pairs += kFontDoubleByteIndex[slot] != kFontNoGlyph;
  EXPECT_GE(pairs, 7700);  // every double-byte character outside the user-defined area
  for (int b = 0x20; b < 0x7F; ++b) EXPECT_NE(kFontSingleByteIndex[b], kFontNoGlyph) << b;
  for (int b = 0xA1; b < 0xE0; ++b) EXPECT_NE(kFontSingleByteIndex[b], kFontNoGlyph) << b;
}

}  // namespace
