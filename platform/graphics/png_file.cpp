/*
 * Builds a PNG in memory and, for WritePngFile, writes it out in one call. EncodePng emits the
 * signature and three chunks; PutChunk frames each with its length and checksum, and StoredZlib
 * wraps the rows uncompressed. The pixel vector must hold at least width x height entries, since
 * rows are read by index.
 */
#include "platform/graphics/png_file.h"

#include <array>
#include <cstdio>

namespace {

// Each entry is one byte value pushed through eight shifts, so Crc needs a single lookup per byte.
std::array<uint32_t, 256> CrcTable() {
  std::array<uint32_t, 256> table{};
  for (uint32_t n = 0; n < 256; ++n) {
    uint32_t c = n;
    for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[n] = c;
  }
  return table;
}

// Returns the running value; PutChunk applies the final inversion.
uint32_t Crc(const uint8_t* data, size_t size, uint32_t crc = 0xFFFFFFFFu) {
  static const std::array<uint32_t, 256> table = CrcTable();
  for (size_t i = 0; i < size; ++i) crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
  return crc;
}

void PutU32(std::vector<uint8_t>& out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(uint8_t(v >> shift));
}

void PutChunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data) {
  PutU32(out, uint32_t(data.size()));
  // Taken after the length is written, because the checksum covers the type and data but not the
  // length.
  const size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  PutU32(out, Crc(out.data() + start, out.size() - start) ^ 0xFFFFFFFFu);
}

// A zlib stream of stored deflate blocks around `raw`.
std::vector<uint8_t> StoredZlib(const std::vector<uint8_t>& raw) {
  std::vector<uint8_t> z = {0x78, 0x01};
  // Adler-32 over the uncompressed bytes: a single byte 5 gives a = 6 and b = 6, so the trailer is
  // 0x00060006.
  uint32_t a = 1, b = 0;
  for (uint8_t byte : raw) {
    a = (a + byte) % 65521;
    b = (b + a) % 65521;
  }
  size_t at = 0;
  // Runs at least once, so that empty input still gets a final block.
  do {
    // A stored block's length field has 16 bits: 70000 bytes become blocks of 65535 and 4465.
    const size_t n = std::min<size_t>(65535, raw.size() - at);
    z.push_back(at + n == raw.size() ? 1 : 0);
    z.push_back(uint8_t(n));
    z.push_back(uint8_t(n >> 8));
    z.push_back(uint8_t(~n));
    z.push_back(uint8_t(~n >> 8));
    z.insert(z.end(), raw.begin() + long(at), raw.begin() + long(at + n));
    at += n;
  } while (at < raw.size());
  PutU32(z, b << 16 | a);
  return z;
}

}  // namespace

std::vector<uint8_t> EncodePng(const std::vector<Colour>& pixels, int32_t width, int32_t height) {
  std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<uint8_t> head;
  PutU32(head, uint32_t(width));
  PutU32(head, uint32_t(height));
  head.insert(head.end(), {8, 2, 0, 0, 0});  // 8-bit RGB, no interlace
  PutChunk(out, "IHDR", head);
  std::vector<uint8_t> raw;
  raw.reserve(size_t(height) * (1 + 3 * size_t(width)));
  for (int32_t y = 0; y < height; ++y) {
    raw.push_back(0);  // no filter
    for (int32_t x = 0; x < width; ++x) {
      const Colour c = pixels[size_t(y) * size_t(width) + size_t(x)];
      raw.insert(raw.end(), {RedOf(c), GreenOf(c), BlueOf(c)});
    }
  }
  PutChunk(out, "IDAT", StoredZlib(raw));
  PutChunk(out, "IEND", {});
  return out;
}

bool WritePngFile(const std::string& path, const std::vector<Colour>& pixels, int32_t width, int32_t height) {
  const std::vector<uint8_t> bytes = EncodePng(pixels, width, height);
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // fclose comes first so the file is closed even after a short write; it can also fail itself,
  // when buffered bytes are flushed.
  return std::fclose(f) == 0 && written;
}
