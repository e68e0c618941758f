/*
 * Decodes the largest image in an icon's directory into 32-bit pixels, top row first. LargestEntry
 * chooses by the sizes in the directory; DecodeIconFile then takes the real dimensions from the
 * header that entry points to, works out where palette, colour rows and mask rows lie, and writes
 * to *image only once they are known to fit in the bytes.
 */
#include "platform/graphics/icon_file.h"

#include "platform/system/byte_order.h"

namespace {

constexpr size_t kDirectoryBytes = 6, kEntryBytes = 16, kInfoBytes = 40;

size_t RowStride(int32_t width, uint32_t depth) { return ((size_t(width) * depth + 31) / 32) * 4; }

// The index of pixel x in a row of `depth` bits per pixel.
uint32_t IndexAt(const uint8_t* row, int32_t x, uint32_t depth) {
  const size_t bit = size_t(x) * depth;
  // Pixels fill a byte from the high bits down: x = 3 at depth 4 is bit 12, so byte 1 with a shift
  // of 0.
  return (row[bit / 8] >> (8 - depth - bit % 8)) & ((1u << depth) - 1);
}

// The entry with the most pixels; 0 when the directory is not an icon's.
size_t LargestEntry(std::span<const uint8_t> b) {
  if (b.size() < kDirectoryBytes || ReadU16(&b[0]) != 0 || ReadU16(&b[2]) != 1) return 0;
  const size_t count = ReadU16(&b[4]);
  if (count == 0 || b.size() < kDirectoryBytes + count * kEntryBytes) return 0;
  // Entries start at byte 6, which leaves 0 free to mean failure. Of entries with equally many
  // pixels the first wins.
  size_t best = 0, best_pixels = 0;
  for (size_t i = 0; i < count; ++i) {
    const size_t at = kDirectoryBytes + i * kEntryBytes;
    const size_t w = b[at] ? b[at] : 256, h = b[at + 1] ? b[at + 1] : 256;  // 0 means 256
    if (w * h > best_pixels) best = at, best_pixels = w * h;
  }
  return best;
}

}  // namespace

int DecodeIconFile(std::span<const uint8_t> b, IconImage* image) {
  const size_t entry = LargestEntry(b);
  if (entry == 0) return 0;
  const size_t at = ReadU32(&b[entry + 12]);
  // The offset is compared with the size first, so that the subtraction cannot wrap around.
  if (at > b.size() || b.size() - at < kInfoBytes || ReadU32(&b[at]) < kInfoBytes) return 0;
  const int32_t width = ReadI32(&b[at + 4]), double_height = ReadI32(&b[at + 8]);
  const uint32_t depth = ReadU16(&b[at + 14]), compression = ReadU32(&b[at + 16]);
  uint32_t colours = ReadU32(&b[at + 32]);
  // Colour rows and mask rows are stacked, so the header gives twice the height.
  if (width <= 0 || width > 256 || double_height <= 0 || double_height > 512 || double_height % 2) return 0;
  if (compression != 0 || (depth != 1 && depth != 4 && depth != 8 && depth != 32)) return 0;
  const int32_t height = double_height / 2;
  // A count of 0, or one too large for the depth, stands for the full palette, 256 entries at
  // depth 8.
  if (depth <= 8 && (colours == 0 || colours > (1u << depth))) colours = 1u << depth;
  if (depth == 32) colours = 0;
  const size_t palette_at = at + ReadU32(&b[at]);
  const size_t colour_at = palette_at + size_t(colours) * 4;
  const size_t colour_stride = RowStride(width, depth), mask_stride = RowStride(width, 1);
  // A 16 x 16 image at depth 4 has 8-byte colour rows, 128 bytes in all, followed by 4-byte mask
  // rows, 64 bytes.
  const size_t mask_at = colour_at + colour_stride * size_t(height);
  // The mask is stored last, so testing its end covers the palette and colour rows too.
  if (palette_at > b.size() || mask_at + mask_stride * size_t(height) > b.size()) return 0;

  image->width = width;
  image->height = height;
  image->argb.assign(size_t(width) * size_t(height), 0);
  for (int32_t y = 0; y < height; ++y) {
    const size_t stored_row = size_t(height - 1 - y);  // rows are stored bottom-up
    const uint8_t* colour = &b[colour_at + stored_row * colour_stride];
    const uint8_t* mask = &b[mask_at + stored_row * mask_stride];
    for (int32_t x = 0; x < width; ++x) {
      uint32_t pixel;
      if (depth == 32) {
        pixel = ReadU32(colour + size_t(x) * 4);  // B, G, R, A in memory
      } else {
        const uint32_t index = IndexAt(colour, x, depth);
        // The palette's fourth byte is dropped and the pixel made opaque.
        pixel = index < colours ? (ReadU32(&b[palette_at + size_t(index) * 4]) & 0xFFFFFFu) | 0xFF000000u
                                : 0xFF000000u;  // past the palette: black
      }
      // The mask overrides the pixel's own alpha at depth 32 as well.
      if (IndexAt(mask, x, 1)) pixel = 0;
      image->argb[size_t(y) * size_t(width) + size_t(x)] = pixel;
    }
  }
  return 1;
}
