#pragma once
// Text: one fixed-pitch face 16 px high, drawn from Shift-JIS (code page 932)
// bytes with a transparent background. A character's cell is as wide as its
// bytes: 8 px for one byte, 16 px for a lead/trail pair; an 8 px glyph of a
// pair is centred in its 16 px cell. A byte that starts no valid character
// (a lead byte without a trail byte, a byte code page 932 leaves unused) and
// a pair without a glyph (the user-defined area) draw a hollow replacement
// box in their cell. Glyphs are GNU Unifont's (platform/graphics/font_table.h).
// Limits: one face and one size; no kerning, no bold or italic.
// Thread contract: any thread; drawing holds the target surface's lock for the whole text.
#include <cstddef>
#include <cstdint>

#include "platform/graphics/drawing.h"

// Height in px of the one face; half-width cells are half of it.
constexpr int32_t kFontHeight = 16;

struct Font {
  int32_t height;  // px
};

// A fixed-pitch font `height` px high, width height / 2. The one face is 16 px;
// any other height gets null (text then draws in the same face).
[[nodiscard]] Font* CreateFixedPitchFont(int32_t height);
// Releases a font from CreateFixedPitchFont (null does nothing).
void DeleteFont(Font* font);

// Draws `length` bytes of `text` with the top-left of the first cell at (x, y)
// in `colour`, only the glyphs' pixels, cut at the surface's edges. Reads no
// byte past text[length - 1]. Returns the rectangle that changed (may be empty).
Rect DrawTextTransparent(Surface& surface, int32_t x, int32_t y, const char* text, size_t length,
                         Colour colour, const Font* font);
// The same with the surface's lock already held by the caller.
Rect DrawTextTransparentLocked(Surface& surface, int32_t x, int32_t y, const char* text, size_t length,
                               Colour colour, const Font* font);
// Width in px of the cells of `length` bytes of `text`.
int32_t TextWidth(const char* text, size_t length);
