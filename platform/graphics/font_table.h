#pragma once
// The layout of the title font's glyph table, which tools/font/make_font
// builds from GNU Unifont at build time (plinkat_font_table).
//
// Glyphs are 16 rows high. An index entry names the glyph's first 16-byte
// unit in kFontGlyphBits; with kFontWideBit set the glyph is 16 px wide
// (two units, two bytes a row, leftmost pixel in the high bit), otherwise
// 8 px wide (one unit, one byte a row). kFontNoGlyph: no glyph for that code.
// Thread contract: constant data; any thread.
#include <cstddef>
#include <cstdint>

constexpr uint16_t kFontNoGlyph = 0xFFFF;
constexpr uint16_t kFontWideBit = 0x8000;
constexpr int kFontGlyphRows = 16;

// Lead bytes 0x81..0x9F and 0xE0..0xFC; trail bytes 0x40..0x7E and 0x80..0xFC.
constexpr int kFontLeadCount = 31 + 29;
constexpr int kFontTrailCount = 0xFC - 0x40 + 1;

// 0..59 for a Shift-JIS lead byte, -1 for any other byte.
constexpr int FontLeadIndex(uint8_t b) {
  if (b >= 0x81 && b <= 0x9F) return b - 0x81;
  if (b >= 0xE0 && b <= 0xFC) return 31 + (b - 0xE0);
  return -1;
}

// Position of a lead/trail pair in kFontDoubleByteIndex, -1 when not a pair.
constexpr int FontDoubleByteSlot(uint8_t lead, uint8_t trail) {
  const int row = FontLeadIndex(lead);
  if (row < 0 || trail < 0x40 || trail > 0xFC || trail == 0x7F) return -1;
  return row * kFontTrailCount + (trail - 0x40);
}

extern const uint8_t kFontGlyphBits[];
// Entries for single bytes 0x00..0xFF (lead bytes and control bytes have none).
extern const uint16_t kFontSingleByteIndex[256];
// Entries for pairs, at FontDoubleByteSlot.
extern const uint16_t kFontDoubleByteIndex[kFontLeadCount * kFontTrailCount];
// Bytes of the three arrays together.
extern const size_t kFontTableBytes;
