#include "tools/pictures/icon_png.h"

#include <array>
#include <cassert>
#include <string_view>

#include "tools/pictures/canvas.h"

namespace pictures {
namespace {

// Writes a deflate bit stream: values least significant bit first, Huffman
// codes most significant bit first.
class BitWriter {
 public:
  explicit BitWriter(std::vector<uint8_t>* out) : out_(out) {}
  void Bits(uint32_t value, int count) {
    for (int i = 0; i < count; ++i) Bit((value >> i) & 1);
  }
  void Code(uint32_t code, int length) {
    for (int i = length - 1; i >= 0; --i) Bit((code >> i) & 1);
  }
  void Flush() {
    if (used_ > 0) out_->push_back(pending_);
    pending_ = 0;
    used_ = 0;
  }

 private:
  void Bit(uint32_t bit) {
    pending_ = uint8_t(pending_ | (bit << used_));
    if (++used_ == 8) Flush();
  }
  std::vector<uint8_t>* out_;
  uint8_t pending_ = 0;
  int used_ = 0;
};

// The fixed literal/length code of deflate.
void PutSymbol(BitWriter& w, int symbol) {
  if (symbol < 144) w.Code(0x30 + uint32_t(symbol), 8);
  else if (symbol < 256) w.Code(0x190 + uint32_t(symbol - 144), 9);
  else if (symbol < 280) w.Code(uint32_t(symbol - 256), 7);
  else w.Code(0xC0 + uint32_t(symbol - 280), 8);
}

constexpr std::array<int, 29> kLengthBase = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                             31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr std::array<int, 29> kLengthExtra = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                              2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr std::array<int, 30> kDistanceBase = {1,    2,    3,    4,    5,    7,     9,     13,    17,  25,
                                               33,   49,   65,   97,   129,  193,   257,   385,   513, 769,
                                               1025, 1537, 2049, 3073, 4097, 6145,  8193,  12289, 16385, 24577};
constexpr std::array<int, 30> kDistanceExtra = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                                6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};

void PutMatch(BitWriter& w, int length, int distance) {
  int l = int(kLengthBase.size()) - 1;
  while (kLengthBase[size_t(l)] > length) --l;
  PutSymbol(w, 257 + l);
  w.Bits(uint32_t(length - kLengthBase[size_t(l)]), kLengthExtra[size_t(l)]);
  int d = int(kDistanceBase.size()) - 1;
  while (kDistanceBase[size_t(d)] > distance) --d;
  w.Code(uint32_t(d), 5);
  w.Bits(uint32_t(distance - kDistanceBase[size_t(d)]), kDistanceExtra[size_t(d)]);
}

// How many bytes from `at` repeat those `distance` back (at most 258).
int MatchLength(std::span<const uint8_t> bytes, size_t at, size_t distance) {
  if (distance == 0 || at < distance) return 0;
  int n = 0;
  while (n < 258 && at + size_t(n) < bytes.size() && bytes[at + size_t(n)] == bytes[at + size_t(n) - distance]) ++n;
  return n;
}

uint32_t Adler32(std::span<const uint8_t> bytes) {
  uint32_t a = 1, b = 0;
  for (uint8_t c : bytes) {
    a = (a + c) % 65521;
    b = (b + a) % 65521;
  }
  return (b << 16) | a;
}

uint32_t Crc32(std::span<const uint8_t> bytes) {
  uint32_t crc = 0xFFFFFFFFu;
  for (uint8_t c : bytes) {
    crc ^= c;
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
  }
  return ~crc;
}

void PutBig32(std::vector<uint8_t>& out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(uint8_t(v >> shift));
}

void PutChunk(std::vector<uint8_t>& out, std::string_view type, const std::vector<uint8_t>& data) {
  PutBig32(out, uint32_t(data.size()));
  const size_t start = out.size();
  out.insert(out.end(), type.begin(), type.end());
  out.insert(out.end(), data.begin(), data.end());
  PutBig32(out, Crc32(std::span(out).subspan(start)));
}

}  // namespace

IndexedImage ScaleNearest(const IndexedImage& icon, int size) {
  assert(size > 0 && icon.width > 0 && icon.height > 0 && "a scaled icon has pixels");
  IndexedImage out{size, size, 8, icon.palette, std::vector<uint8_t>(size_t(size) * size_t(size))};
  for (int y = 0; y < size; ++y) {
    // The source pixel under the centre of each output pixel.
    const int sy = (2 * y + 1) * icon.height / (2 * size);
    for (int x = 0; x < size; ++x) {
      const int sx = (2 * x + 1) * icon.width / (2 * size);
      out.pixels[size_t(y) * size_t(size) + size_t(x)] = icon.pixels[size_t(sy) * size_t(icon.width) + size_t(sx)];
    }
  }
  return out;
}

std::vector<uint8_t> DeflateRuns(std::span<const uint8_t> bytes, size_t row) {
  std::vector<uint8_t> out = {0x78, 0x01};  // deflate, 32 KB window, no dictionary
  BitWriter w(&out);
  w.Bits(1, 1);  // the last block
  w.Bits(1, 2);  // fixed codes
  for (size_t at = 0; at < bytes.size();) {
    const int above = row <= 32768 ? MatchLength(bytes, at, row) : 0;
    const int run = MatchLength(bytes, at, 1);
    if (above >= 3 && above >= run) {
      PutMatch(w, above, int(row));
      at += size_t(above);
    } else if (run >= 3) {
      PutMatch(w, run, 1);
      at += size_t(run);
    } else {
      PutSymbol(w, bytes[at]);
      ++at;
    }
  }
  PutSymbol(w, 256);  // end of block
  w.Flush();
  PutBig32(out, Adler32(bytes));
  return out;
}

std::vector<uint8_t> EncodeIndexedPng(const IndexedImage& image) {
  assert(!image.palette.empty() && image.palette.size() <= 255 && "room for the transparent entry");
  const uint8_t clear = uint8_t(image.palette.size());
  std::vector<uint8_t> header;
  PutBig32(header, uint32_t(image.width));
  PutBig32(header, uint32_t(image.height));
  header.insert(header.end(), {8, 3, 0, 0, 0});  // 8-bit palette indices, no interlace
  std::vector<uint8_t> palette, alpha(size_t(clear) + 1, 255);
  for (const Rgb& c : image.palette) palette.insert(palette.end(), {c.r, c.g, c.b});
  palette.insert(palette.end(), {0, 0, 0});
  alpha[clear] = 0;
  // Each row: filter type 0, then its indices.
  const size_t stride = size_t(image.width) + 1;
  std::vector<uint8_t> rows;
  rows.reserve(stride * size_t(image.height));
  for (int y = 0; y < image.height; ++y) {
    rows.push_back(0);
    for (int x = 0; x < image.width; ++x) {
      const uint8_t index = image.pixels[size_t(y) * size_t(image.width) + size_t(x)];
      rows.push_back(index == kClear ? clear : index);
    }
  }
  std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  PutChunk(out, "IHDR", header);
  PutChunk(out, "PLTE", palette);
  PutChunk(out, "tRNS", alpha);
  PutChunk(out, "IDAT", DeflateRuns(rows, stride));
  PutChunk(out, "IEND", {});
  return out;
}

}  // namespace pictures
