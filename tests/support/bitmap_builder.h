#pragma once
// Stored bitmaps for the drawing tests: any depth, palette length, row order
// and header form, so a test can say exactly which layout it feeds the loader.
#include <cstdint>
#include <vector>

struct BitmapSpec {
  int32_t width = 0;
  int32_t height = 0;              // rows of `pixels`
  uint16_t depth = 8;              // 1, 4, 8 or 24
  std::vector<uint32_t> palette;   // 0x00RRGGBB entries; biClrUsed = its length
  bool top_down = false;           // negative height in the header
  bool file_header = true;         // the 14-byte "BM" header in front
  uint32_t compression = 0;
  // Palette indices (or 0x00RRGGBB at 24 bits), rows top first.
  std::vector<uint32_t> pixels;
};

inline void PutLe(std::vector<uint8_t>& out, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(uint8_t(v >> (8 * i)));
}

// The stored bytes, rows padded to four bytes with zeros.
inline std::vector<uint8_t> BuildBitmap(const BitmapSpec& s) {
  const uint32_t stride = (uint32_t(s.width) * s.depth + 31) / 32 * 4;
  const uint32_t palette_bytes = uint32_t(s.palette.size()) * 4;
  std::vector<uint8_t> out;
  if (s.file_header) {
    out.push_back('B');
    out.push_back('M');
    PutLe(out, 14 + 40 + palette_bytes + stride * uint32_t(s.height), 4);
    PutLe(out, 0, 4);
    PutLe(out, 14 + 40 + palette_bytes, 4);
  }
  PutLe(out, 40, 4);
  PutLe(out, uint32_t(s.width), 4);
  PutLe(out, uint32_t(s.top_down ? -s.height : s.height), 4);
  PutLe(out, 1, 2);
  PutLe(out, s.depth, 2);
  PutLe(out, s.compression, 4);
  PutLe(out, stride * uint32_t(s.height), 4);
  PutLe(out, 2835, 4);
  PutLe(out, 2835, 4);
  PutLe(out, uint32_t(s.palette.size()), 4);
  PutLe(out, 0, 4);
  for (uint32_t c : s.palette) PutLe(out, (c & 0xFF) | (c & 0xFF00) | (c >> 16 & 0xFF) << 16, 4);
  for (int32_t i = 0; i < s.height; ++i) {
    const int32_t y = s.top_down ? i : s.height - 1 - i;
    std::vector<uint8_t> row(stride, 0);
    for (int32_t x = 0; x < s.width; ++x) {
      const uint32_t v = s.pixels[size_t(y) * size_t(s.width) + size_t(x)];
      if (s.depth == 24) {
        row[3 * x] = uint8_t(v);
        row[3 * x + 1] = uint8_t(v >> 8);
        row[3 * x + 2] = uint8_t(v >> 16);
      } else {
        const int per_byte = 8 / s.depth;
        row[x / per_byte] |= uint8_t(v << (8 - s.depth * (1 + x % per_byte)));
      }
    }
    out.insert(out.end(), row.begin(), row.end());
  }
  return out;
}
