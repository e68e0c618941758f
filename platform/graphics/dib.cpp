/*
 * Turns the bytes of a stored bitmap into a new surface, top row first. LoadDib strips the file
 * header if there is one, ReadLayout checks the sizes and offsets against the bytes at hand and
 * records them in a DibLayout, and PixelAt reads pixels by that layout without testing the byte
 * range again. ReadLayout must therefore succeed before the first pixel is read; when it fails,
 * its reason goes out through Refuse and no surface is created.
 */
#include "platform/graphics/dib.h"

#include <cstring>
#include <vector>

namespace {

constexpr size_t kFileHeaderBytes = 14;
constexpr uint32_t kInfoHeaderBytes = 40;
constexpr int32_t kLargestSide = 4096;

// Assembled byte by byte, low byte first, so neither alignment nor the host's byte order matters.
// The caller makes sure four bytes are there.
uint32_t U32(std::span<const uint8_t> b, size_t at) {
  return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}
uint16_t U16(std::span<const uint8_t> b, size_t at) { return uint16_t(b[at] | b[at + 1] << 8); }

struct DibLayout {
  int32_t width = 0, height = 0;  // height > 0: rows bottom-up
  uint16_t depth = 0;
  std::vector<Colour> palette;
  size_t pixel_offset = 0;        // from the start of the info header
  size_t stride = 0;
};

std::unique_ptr<Surface> Refuse(std::string* error, const char* why) {
  if (error) *error = why;
  return nullptr;
}

// Reads the info header and palette of `info` (bytes from the info header on).
const char* ReadLayout(std::span<const uint8_t> info, int64_t file_pixel_offset, DibLayout& d) {
  if (info.size() < kInfoHeaderBytes) return "shorter than its headers";
  const uint32_t header = U32(info, 0);
  if (header < kInfoHeaderBytes || header > info.size()) return "unknown info header size";
  d.width = int32_t(U32(info, 4));
  d.height = int32_t(U32(info, 8));
  d.depth = U16(info, 14);
  // Widened before the sign flips, since negating INT32_MIN would overflow 32 bits. Once rows is
  // known to be within 4096, LoadDib can negate the height as an int32_t.
  const int64_t rows = d.height < 0 ? -int64_t(d.height) : d.height;
  if (d.width < 1 || d.width > kLargestSide || rows < 1 || rows > kLargestSide) return "size out of range";
  if (U16(info, 12) != 1) return "planes must be 1";
  if (U32(info, 16) != 0) return "compressed bitmaps are not read";
  if (d.depth != 1 && d.depth != 4 && d.depth != 8 && d.depth != 24) return "unsupported depth";
  const uint32_t used = U32(info, 32);
  const uint32_t entries = d.depth == 24 ? 0 : (used == 0 ? 1u << d.depth : used);
  if (d.depth != 24 && entries > (1u << d.depth)) return "palette longer than the depth allows";
  if (header + size_t(entries) * 4 > info.size()) return "palette runs past the end";
  for (uint32_t i = 0; i < entries; ++i) {
    const size_t at = header + size_t(i) * 4;
    d.palette.push_back(RgbColour(info[at + 2], info[at + 1], info[at]));
  }
  // Rounds the row's bits up to whole 32-bit words: 3 pixels of 24 bits are 72 bits, (72 + 31) /
  // 32 = 3 words, so 12 bytes.
  d.stride = (size_t(d.width) * d.depth + 31) / 32 * 4;
  const int64_t offset = file_pixel_offset >= 0 ? file_pixel_offset : int64_t(header + entries * 4);
  if (offset < int64_t(header + entries * 4)) return "pixels overlap the headers";
  d.pixel_offset = size_t(offset);
  if (d.pixel_offset + d.stride * size_t(rows) > info.size()) return "pixel rows run past the end";
  return nullptr;
}

Colour PixelAt(const uint8_t* row, int32_t x, const DibLayout& d) {
  if (d.depth == 24) return RgbColour(row[3 * x + 2], row[3 * x + 1], row[3 * x]);
  const int per_byte = 8 / d.depth;
  // The leftmost pixel sits in the high bits: at depth 4, x = 0 shifts by 4 and x = 1 by 0.
  const int shift = 8 - d.depth * (1 + x % per_byte);
  const uint32_t index = (row[x / per_byte] >> shift) & ((1u << d.depth) - 1);
  return index < d.palette.size() ? d.palette[index] : RgbColour(0, 0, 0);
}

}  // namespace

std::unique_ptr<Surface> LoadDib(std::span<const uint8_t> bytes, std::string* error) {
  int64_t file_pixel_offset = -1;
  if (bytes.size() >= 2 && bytes[0] == 'B' && bytes[1] == 'M') {
    if (bytes.size() < kFileHeaderBytes) return Refuse(error, "shorter than its headers");
    const uint32_t off = U32(bytes, 10);
    if (off < kFileHeaderBytes || off > bytes.size()) return Refuse(error, "pixel offset out of range");
    // The file counts from its own start, the layout from the info header: 54 becomes 40.
    file_pixel_offset = int64_t(off) - int64_t(kFileHeaderBytes);
    bytes = bytes.subspan(kFileHeaderBytes);
  }
  DibLayout d;
  if (const char* why = ReadLayout(bytes, file_pixel_offset, d)) return Refuse(error, why);
  const int32_t rows = d.height < 0 ? -d.height : d.height;
  auto surface = CreateSurface(d.width, rows);
  for (int32_t y = 0; y < rows; ++y) {
    const int32_t stored = d.height < 0 ? y : rows - 1 - y;
    const uint8_t* row = bytes.data() + d.pixel_offset + size_t(stored) * d.stride;
    Colour* out = &surface->pixels[size_t(y) * size_t(d.width)];
    for (int32_t x = 0; x < d.width; ++x) out[x] = PixelAt(row, x, d);
  }
  return surface;
}
