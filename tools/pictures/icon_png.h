#pragma once
// An edition's icon as PNG files for the desktop's icon theme: the 32 × 32
// icon scaled by whole pixels (nearest neighbour, so it stays crisp) to any
// size, written as an 8-bit palette PNG whose transparent entry stands for
// kClear. The pixels are compressed with fixed-code deflate that repeats
// runs and the row above, which is what a scaled pixel picture is made of
// (the 256 px icon takes a few kilobytes instead of 66).
// Thread contract: plain functions over their arguments; any thread.
#include <cstdint>
#include <span>
#include <vector>

#include "tools/pictures/bitmap_file.h"

namespace pictures {

// The sizes the icon theme gets, in pixels.
inline constexpr int kThemeIconSizes[] = {16, 32, 48, 64, 128, 256};

// `icon` (palette indices, kClear transparent) scaled to size × size: each
// output pixel takes the source pixel under its centre.
IndexedImage ScaleNearest(const IndexedImage& icon, int size);

// The PNG bytes of `image` (at most 255 palette entries; kClear becomes one
// more, fully transparent entry).
std::vector<uint8_t> EncodeIndexedPng(const IndexedImage& image);

// A zlib stream of `bytes` (fixed codes, matches at distance 1 and at
// distance `row`), as PNG's IDAT holds; exposed for its tests.
std::vector<uint8_t> DeflateRuns(std::span<const uint8_t> bytes, size_t row);

}  // namespace pictures
