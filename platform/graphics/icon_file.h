#pragma once
// Icon files (.ico): the largest image of the directory as 32-bit pixels, so
// a view can show the edition's icon without the toolkit's image plugins
// (loading those costs a program start some 20 ms). Reads uncompressed
// images of 1, 4 or 8 bits per pixel with a palette, or of 32 bits, each
// with its AND mask (a set bit is transparent); a PNG-compressed entry or
// bytes too short for what the headers promise are refused.
// Thread contract: any thread.
#include <cstdint>
#include <span>
#include <vector>

struct IconImage {
  int32_t width = 0, height = 0;
  std::vector<uint32_t> argb;  // 0xAARRGGBB, rows top-down
};

// 1 with the image in *image, 0 when the bytes are not an icon this reads.
[[nodiscard]] int DecodeIconFile(std::span<const uint8_t> bytes, IconImage* image);
