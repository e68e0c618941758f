#pragma once
// Palettised bitmap (.bmp) and icon (.ico) files: writing what the pictures
// generator draws, and reading it back strictly for the checks.
// Written bitmaps: BITMAPFILEHEADER + BITMAPINFOHEADER, no compression,
// rows bottom-up, each padded to four bytes, palette of exactly the given
// entries. Written icons: one 32 × 32 4-bit image with its AND mask.
// Thread contract: plain functions over their arguments; any thread.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace pictures {

struct Rgb {
  uint8_t r;
  uint8_t g;
  uint8_t b;
  bool operator==(const Rgb&) const = default;
};

// An image of palette indices, rows top to bottom. In an icon, index
// 255 (kClear) marks a transparent pixel.
struct IndexedImage {
  int width = 0;
  int height = 0;
  int depth = 0;  // bits per pixel: 4 or 8
  std::vector<Rgb> palette;  // 1..2^depth entries
  std::vector<uint8_t> pixels;
};

// The header fields a reader sees, as stored.
struct BitmapHeader {
  uint32_t file_size = 0;     // bfSize
  uint32_t pixel_offset = 0;  // bfOffBits
  uint32_t info_size = 0;     // biSize (40)
  int32_t width = 0;
  int32_t height = 0;  // > 0: rows bottom-up
  uint16_t planes = 0;
  uint16_t depth = 0;
  uint32_t compression = 0;  // 0: none (BI_RGB)
  uint32_t image_size = 0;   // biSizeImage
  uint32_t colours_used = 0;  // biClrUsed
  uint32_t row_stride = 0;   // bytes per stored row, derived
};

// Bytes of one stored row of `width` pixels at `depth` bits, padded to four.
uint32_t RowStride(int width, int depth);

// The .bmp bytes of an image (4- or 8-bit, palette size 1..2^depth).
std::vector<uint8_t> EncodeBitmap(const IndexedImage& image);

// Reads a .bmp written as above. Returns false with a message for anything
// else: other header sizes, compression, top-down rows, short data, bad
// offsets, non-zero row padding or an index outside the palette.
bool DecodeBitmap(std::span<const uint8_t> bytes, IndexedImage* image, BitmapHeader* header,
                  std::string* error);

// The .ico bytes of a 32 × 32 image with at most 16 palette entries whose
// entry 0 is black; kClear pixels become transparent through the mask.
std::vector<uint8_t> EncodeIcon(const IndexedImage& image);

// Reads an icon of one image as written above: header of the entry and of
// the image, colours and mask. Transparent pixels come back as kClear.
bool DecodeIcon(std::span<const uint8_t> bytes, IndexedImage* image, BitmapHeader* header,
                std::string* error);

}  // namespace pictures
