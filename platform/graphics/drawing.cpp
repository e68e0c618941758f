/*
 * Copies, compares, fills and reads back pixels held as one row-major array per surface. Both
 * kinds of copy go through ClipCopy first, which trims the request until it lies inside both
 * surfaces, so the row loops after it index without bounds checks. BlockCopy takes the locks and
 * hands over to BlockCopyLocked; the functions ending in Locked touch pixels on the strength of
 * locks their caller holds. Returned rectangles are in the coordinates of the surface written to.
 */
#include "platform/graphics/drawing.h"

#include <algorithm>
#include <cassert>
#include <cstring>

Rect UnionRect(const Rect& a, const Rect& b) {
  if (a.Empty()) return b;
  if (b.Empty()) return a;
  return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
          std::max(a.bottom, b.bottom)};
}

Rect IntersectRect(const Rect& a, const Rect& b) {
  Rect r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
         std::min(a.bottom, b.bottom)};
  // An inside-out result becomes a plain Rect{}, so that a miss compares equal to a default
  // rectangle.
  return r.Empty() ? Rect{} : r;
}

// Callers keep both sides within 1..4096 beforehand; LoadDib, for one, refuses other sizes before
// it gets here.
std::unique_ptr<Surface> CreateSurface(int32_t width, int32_t height, Colour fill) {
  assert(width > 0 && height > 0 && width <= 4096 && height <= 4096 && "surface size 1..4096");
  auto surface = std::make_unique<Surface>();
  surface->width = width;
  surface->height = height;
  surface->pixels.assign(size_t(width) * size_t(height), fill);
  return surface;
}

// Changes x, y and src in place; after false they may be half clipped and are not for use. With
// src.left = -5 and x = 0, the source starts at 0 and x moves to 5, so the remaining pixels land
// where they would have without clipping.
bool ClipCopy(int32_t dest_width, int32_t dest_height, int32_t source_width, int32_t source_height,
              int32_t& x, int32_t& y, Rect& src) {
  // 64-bit sums: callers may pass any 32-bit values.
  const auto clamp = [](int64_t v) { return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); };
  // Clip the source to its surface, moving the destination with it.
  if (src.left < 0) { x = clamp(int64_t(x) - src.left); src.left = 0; }
  if (src.top < 0) { y = clamp(int64_t(y) - src.top); src.top = 0; }
  src.right = std::min(src.right, source_width);
  src.bottom = std::min(src.bottom, source_height);
  // Then the destination to its surface, moving the source with it.
  if (x < 0) { src.left = clamp(int64_t(src.left) - x); x = 0; }
  if (y < 0) { src.top = clamp(int64_t(src.top) - y); y = 0; }
  // Only the room between x and the right edge can be filled: with src.left 10, dest_width 100 and
  // x 95, src.right is at most 15.
  src.right = clamp(std::min<int64_t>(src.right, int64_t(src.left) + dest_width - x));
  src.bottom = clamp(std::min<int64_t>(src.bottom, int64_t(src.top) + dest_height - y));
  return !src.Empty() && x < dest_width && y < dest_height;
}

namespace {

void CopyRowsLocked(Surface& dst, int32_t x, int32_t y, const Surface& src, const Rect& r) {
  const size_t bytes = size_t(r.Width()) * sizeof(Colour);
  // A copy within one surface may overlap: walk rows away from the overlap.
  const bool upward = &dst == &src && y > r.top;
  // Going downwards, a move to a larger y would overwrite source rows before they are read: rows
  // 0..2 moved to 1..3 must start with row 2. Overlap within a row is left to memmove.
  for (int32_t i = 0; i < r.Height(); ++i) {
    const int32_t row = upward ? r.Height() - 1 - i : i;
    std::memmove(&dst.pixels[size_t(y + row) * size_t(dst.width) + size_t(x)],
                 &src.pixels[size_t(r.top + row) * size_t(src.width) + size_t(r.left)], bytes);
  }
}

}  // namespace

Rect BlockCopyLocked(Surface& destination, int32_t x, int32_t y, const Surface& source, Rect source_rect) {
  if (!ClipCopy(destination.width, destination.height, source.width, source.height, x, y, source_rect))
    return {};
  CopyRowsLocked(destination, x, y, source, source_rect);
  return {x, y, x + source_rect.Width(), y + source_rect.Height()};
}

// Narrows each differing row to the span from its first to its last differing pixel and copies
// that span whole, equal pixels inside it included. The result is the bounding box of the spans,
// so it can also cover rows that stayed the same.
Rect CopyChangesLocked(Surface& destination, int32_t x, int32_t y, const Surface& source, Rect source_rect) {
  if (!ClipCopy(destination.width, destination.height, source.width, source.height, x, y, source_rect))
    return {};
  constexpr int32_t kRun = 16;  // pixels compared at once: a cache line
  constexpr size_t kRunBytes = kRun * sizeof(Colour);
  Rect changed;
  const int32_t width = source_rect.Width();
  // Changed rows tend to change in the same columns (a band): the last
  // row's span is where the search starts.
  int32_t hint_first = 0, hint_last = width;
  for (int32_t row = 0; row < source_rect.Height(); ++row) {
    Colour* to = &destination.pixels[size_t(y + row) * size_t(destination.width) + size_t(x)];
    const Colour* from =
        &source.pixels[size_t(source_rect.top + row) * size_t(source.width) + size_t(source_rect.left)];
    // Past this test the row is known to hold a difference, and the single-pixel loops below rely
    // on it to stop, as they have no bound of their own.
    if (std::memcmp(to, from, size_t(width) * sizeof(Colour)) == 0) continue;
    // The row differs somewhere: close in from both ends.
    int32_t first = hint_first;
    // The hint holds only if everything left of it is equal in this row too; otherwise the search
    // restarts at column 0.
    if (first > 0 && std::memcmp(to, from, size_t(first) * sizeof(Colour)) != 0) first = 0;
    while (first + kRun <= width && std::memcmp(to + first, from + first, kRunBytes) == 0) first += kRun;
    while (to[first] == from[first]) ++first;
    // The pixel at first differs, so last must lie beyond it even when the previous row's span
    // ended further left.
    int32_t last = std::max(hint_last, first + 1);
    if (last < width && std::memcmp(to + last, from + last, size_t(width - last) * sizeof(Colour)) != 0)
      last = width;
    while (last - kRun > first && std::memcmp(to + last - kRun, from + last - kRun, kRunBytes) == 0) last -= kRun;
    while (to[last - 1] == from[last - 1]) --last;
    std::copy(from + first, from + last, to + first);
    changed = UnionRect(changed, {x + first, y + row, x + last, y + row + 1});
    hint_first = first;
    hint_last = last;
  }
  return changed;
}

Rect BlockCopy(Surface& destination, int32_t x, int32_t y, const Surface& source, Rect source_rect) {
  // One mutex must not be locked twice by the same thread, so a copy within a surface takes its
  // lock once.
  if (&destination == &source) {
    std::lock_guard hold(destination.lock);
    return BlockCopyLocked(destination, x, y, source, source_rect);
  }
  // Taking both locks through scoped_lock avoids a deadlock with a thread copying the opposite
  // way.
  std::scoped_lock hold(destination.lock, source.lock);
  return BlockCopyLocked(destination, x, y, source, source_rect);
}

Rect FillRect(Surface& surface, Rect rect, Colour colour) {
  rect = IntersectRect(rect, {0, 0, surface.width, surface.height});
  if (rect.Empty()) return {};
  std::lock_guard hold(surface.lock);
  for (int32_t row = rect.top; row < rect.bottom; ++row) {
    Colour* p = &surface.pixels[size_t(row) * size_t(surface.width)];
    std::fill(p + rect.left, p + rect.right, colour);
  }
  return rect;
}

Colour ReadPixel(const Surface& surface, int32_t x, int32_t y) {
  if (x < 0 || y < 0 || x >= surface.width || y >= surface.height) return kWindowGrey;
  std::lock_guard hold(surface.lock);
  return surface.pixels[size_t(y) * size_t(surface.width) + size_t(x)];
}

std::vector<Colour> CopyPixels(const Surface& surface) {
  std::lock_guard hold(surface.lock);
  return surface.pixels;
}
