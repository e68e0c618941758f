/*
 * Splits Shift-JIS text into cells and draws them into a surface. Measuring and drawing both step
 * through the text with NextCell, so they agree on where each character starts. Glyph and box
 * pixels end in PutPixelLocked, which drops those outside the surface, so the drawing code above
 * it needs no clipping of its own. The face is the same whichever font is passed.
 */
#include "platform/graphics/font.h"

#include <algorithm>

#include "platform/graphics/font_table.h"

namespace {

// One character cell of a text.
struct Cell {
  int32_t width;   // 8 or 16 px
  size_t bytes;    // 1 or 2
  uint16_t entry;  // index entry, kFontNoGlyph for the replacement box
};

Cell NextCell(const uint8_t* p, size_t left) {
  if (FontLeadIndex(p[0]) >= 0) {
    // Testing left first keeps a lead byte at the very end from reading past the text. For 0x81
    // 0x20 the slot is -1, so 0x81 takes one 8 px cell and 0x20 is decoded afresh as the next
    // character.
    const int slot = left >= 2 ? FontDoubleByteSlot(p[0], p[1]) : -1;
    if (slot < 0) return {8, 1, kFontNoGlyph};  // a lead byte with no trail byte after it
    return {16, 2, kFontDoubleByteIndex[slot]};
  }
  return {8, 1, kFontSingleByteIndex[p[0]]};
}

void PutPixelLocked(Surface& s, int32_t x, int32_t y, Colour colour) {
  if (x >= 0 && y >= 0 && x < s.width && y < s.height) s.pixels[size_t(y) * size_t(s.width) + size_t(x)] = colour;
}

// A hollow box inside the cell, 2 px in from the top and bottom, 1 px from the sides.
void DrawBoxLocked(Surface& s, int32_t x, int32_t y, int32_t width, Colour colour) {
  // For an 8 px cell at (0, 0) the sides are columns 1 and 6, the top and bottom rows 2 and 13.
  const int32_t left = x + 1, right = x + width - 2, top = y + 2, bottom = y + kFontHeight - 3;
  for (int32_t i = left; i <= right; ++i) {
    PutPixelLocked(s, i, top, colour);
    PutPixelLocked(s, i, bottom, colour);
  }
  for (int32_t j = top; j <= bottom; ++j) {
    PutPixelLocked(s, left, j, colour);
    PutPixelLocked(s, right, j, colour);
  }
}

void DrawGlyphLocked(Surface& s, int32_t x, int32_t y, const Cell& cell, Colour colour) {
  // Must come before the wide bit is read, because kFontNoGlyph has that bit set as well.
  if (cell.entry == kFontNoGlyph) return DrawBoxLocked(s, x, y, cell.width, colour);
  const bool wide = cell.entry & kFontWideBit;
  const uint8_t* bits = kFontGlyphBits + size_t(cell.entry & ~kFontWideBit) * 16;
  const int32_t glyph_width = wide ? 16 : 8;
  x += (cell.width - glyph_width) / 2;  // an 8 px glyph centred in a 16 px cell
  for (int32_t row = 0; row < kFontGlyphRows; ++row) {
    const uint32_t line = wide ? uint32_t(bits[2 * row]) << 8 | bits[2 * row + 1] : bits[row];
    for (int32_t col = 0; col < glyph_width; ++col)
      if (line >> (glyph_width - 1 - col) & 1) PutPixelLocked(s, x + col, y + row, colour);
  }
}

}  // namespace

Font* CreateFixedPitchFont(int32_t height) { return height == kFontHeight ? new Font{height} : nullptr; }

void DeleteFont(Font* font) { delete font; }

int32_t TextWidth(const char* text, size_t length) {
  const auto* p = reinterpret_cast<const uint8_t*>(text);
  int32_t width = 0;
  for (size_t i = 0; i < length;) {
    const Cell cell = NextCell(p + i, length - i);
    width += cell.width;
    i += cell.bytes;
  }
  return width;
}

Rect DrawTextTransparent(Surface& surface, int32_t x, int32_t y, const char* text, size_t length,
                         Colour colour, const Font* font) {
  // The mutex is not recursive: a caller already holding it has to use the Locked variant.
  std::lock_guard hold(surface.lock);
  return DrawTextTransparentLocked(surface, x, y, text, length, colour, font);
}

Rect DrawTextTransparentLocked(Surface& surface, int32_t x, int32_t y, const char* text, size_t length,
                               Colour colour, const Font*) {
  const auto* p = reinterpret_cast<const uint8_t*>(text);
  const int32_t width = TextWidth(text, length);
  int32_t pen = x;
  // Stops at the first cell starting beyond the right edge. Cells wholly left of the surface are
  // not drawn but still advance the pen.
  for (size_t i = 0; i < length && pen < surface.width;) {
    const Cell cell = NextCell(p + i, length - i);
    if (pen + cell.width > 0) DrawGlyphLocked(surface, pen, y, cell, colour);
    pen += cell.width;
    i += cell.bytes;
  }
  // Covers whole cells rather than just the pixels set, and is empty when the text lies outside
  // the surface.
  return IntersectRect({x, y, x + width, y + kFontHeight}, {0, 0, surface.width, surface.height});
}
