#pragma once
// Drawing: surfaces of RGB pixels in memory and block copies between them.
// Offers: surfaces of any size (the screen surface and the window's client
// area are 320 x 240), colour fills, block copies from a source rectangle to
// a point, clipped at every edge of both surfaces (negative points included).
// Limits: no scaling, no raster operations other than a plain copy.
//
// Thread contract: any thread. Each surface carries its own lock; every
// operation here holds it (both surfaces' locks for a copy) for exactly its
// own pixels, so no thread ever sees a copy half done. Functions named
// ...Locked expect the caller to hold the lock.
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

// 0x00RRGGBB.
using Colour = uint32_t;

constexpr Colour RgbColour(uint8_t red, uint8_t green, uint8_t blue) {
  return Colour(red) << 16 | Colour(green) << 8 | blue;
}
constexpr uint8_t RedOf(Colour c) { return uint8_t(c >> 16); }
constexpr uint8_t GreenOf(Colour c) { return uint8_t(c >> 8); }
constexpr uint8_t BlueOf(Colour c) { return uint8_t(c); }

// The window background where nothing else is drawn: the stock grey brush.
constexpr Colour kWindowGrey = RgbColour(128, 128, 128);

// Left, top, right, bottom in pixels; right and bottom exclusive.
struct Rect {
  int32_t left = 0, top = 0, right = 0, bottom = 0;
  int32_t Width() const { return right - left; }
  int32_t Height() const { return bottom - top; }
  bool Empty() const { return right <= left || bottom <= top; }
  bool operator==(const Rect&) const = default;
};

// The smallest rectangle holding both (an empty one adds nothing).
Rect UnionRect(const Rect& a, const Rect& b);
// The part both share (empty when none).
Rect IntersectRect(const Rect& a, const Rect& b);

// Pixels row by row, top first. Create with CreateSurface; the lock guards `pixels`.
struct Surface {
  int32_t width = 0;
  int32_t height = 0;
  std::vector<Colour> pixels;
  mutable std::mutex lock;
};

// A width x height surface (1..4096 each) filled with `fill`.
std::unique_ptr<Surface> CreateSurface(int32_t width, int32_t height, Colour fill = kWindowGrey);

// Copies `source_rect` of `source` to `destination` with its top-left at (x, y).
// Both the source rectangle and the destination are clipped to their surfaces;
// the part that falls outside either is not drawn. Returns the rectangle of
// `destination` that changed (empty when nothing did). `source` may be `destination`.
Rect BlockCopy(Surface& destination, int32_t x, int32_t y, const Surface& source, Rect source_rect);
// The same with both surfaces' locks already held by the caller (one lock
// when they are the same surface); `x`, `y` and `source_rect` are clipped here.
Rect BlockCopyLocked(Surface& destination, int32_t x, int32_t y, const Surface& source, Rect source_rect);
// The same between two different surfaces, locks held, writing only the
// pixels that differ: returns the bounding rectangle of those (empty when the
// destination already showed the source), so a view redraws only what moved.
Rect CopyChangesLocked(Surface& destination, int32_t x, int32_t y, const Surface& source, Rect source_rect);
// Fills `rect` of `surface` (clipped) with `colour`; returns the rectangle that changed.
Rect FillRect(Surface& surface, Rect rect, Colour colour);
// The pixel at (x, y), or kWindowGrey outside the surface.
Colour ReadPixel(const Surface& surface, int32_t x, int32_t y);
// A copy of all the pixels, taken under the lock.
std::vector<Colour> CopyPixels(const Surface& surface);

// The part of (x, y)+source_rect that a copy draws: source and destination
// rectangles, both clipped. False when nothing is left.
bool ClipCopy(int32_t dest_width, int32_t dest_height, int32_t source_width, int32_t source_height,
              int32_t& x, int32_t& y, Rect& source_rect);
