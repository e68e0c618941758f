#include "tools/pictures/bitmap_file.h"

#include <cassert>

#include "tools/pictures/canvas.h"

namespace pictures {
namespace {

constexpr uint32_t kFileHeaderSize = 14;
constexpr uint32_t kInfoSize = 40;
constexpr int32_t kPixelsPerMetre = 2835;  // 72 dots per inch

void Put16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(uint8_t(v));
  out.push_back(uint8_t(v >> 8));
}

void Put32(std::vector<uint8_t>& out, uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

uint32_t Get16(std::span<const uint8_t> b, size_t at) { return b[at] | (b[at + 1] << 8); }

uint32_t Get32(std::span<const uint8_t> b, size_t at) {
  return Get16(b, at) | (Get16(b, at + 2) << 16);
}

void PutInfoHeader(std::vector<uint8_t>& out, const IndexedImage& image, int32_t stored_height,
                   uint32_t image_size, uint32_t colours) {
  Put32(out, kInfoSize);
  Put32(out, uint32_t(image.width));
  Put32(out, uint32_t(stored_height));
  Put16(out, 1);  // planes
  Put16(out, uint32_t(image.depth));
  Put32(out, 0);  // no compression
  Put32(out, image_size);
  Put32(out, kPixelsPerMetre);
  Put32(out, kPixelsPerMetre);
  Put32(out, colours);
  Put32(out, 0);  // all colours important
}

void PutPalette(std::vector<uint8_t>& out, const std::vector<Rgb>& palette, size_t entries) {
  for (size_t i = 0; i < entries; ++i) {
    Rgb c = i < palette.size() ? palette[i] : Rgb{0, 0, 0};
    out.insert(out.end(), {c.b, c.g, c.r, 0});
  }
}

// Stores rows bottom-up; a kClear pixel is written as index 0.
void PutRows(std::vector<uint8_t>& out, const IndexedImage& image) {
  uint32_t stride = RowStride(image.width, image.depth);
  for (int y = image.height - 1; y >= 0; --y) {
    std::vector<uint8_t> row(stride, 0);
    for (int x = 0; x < image.width; ++x) {
      uint8_t v = image.pixels[size_t(y) * size_t(image.width) + size_t(x)];
      if (v == kClear) v = 0;
      if (image.depth == 8) row[size_t(x)] = v;
      else row[size_t(x) / 2] |= uint8_t(x % 2 == 0 ? v << 4 : v);
    }
    out.insert(out.end(), row.begin(), row.end());
  }
}

bool Fail(std::string* error, const std::string& why) {
  if (error) *error = why;
  return false;
}

}  // namespace

uint32_t RowStride(int width, int depth) { return ((uint32_t(width) * uint32_t(depth) + 31) / 32) * 4; }

std::vector<uint8_t> EncodeBitmap(const IndexedImage& image) {
  assert((image.depth == 4 || image.depth == 8) && "bitmaps are 4- or 8-bit");
  assert(!image.palette.empty() && image.palette.size() <= (1u << image.depth));
  uint32_t colours = uint32_t(image.palette.size());
  uint32_t image_size = RowStride(image.width, image.depth) * uint32_t(image.height);
  uint32_t offset = kFileHeaderSize + kInfoSize + 4 * colours;
  std::vector<uint8_t> out;
  out.push_back('B');
  out.push_back('M');
  Put32(out, offset + image_size);
  Put32(out, 0);  // reserved
  Put32(out, offset);
  PutInfoHeader(out, image, image.height, image_size, colours);
  PutPalette(out, image.palette, colours);
  PutRows(out, image);
  return out;
}

static bool ReadInfoHeader(std::span<const uint8_t> b, size_t at, BitmapHeader* h,
                           std::string* error) {
  if (b.size() < at + kInfoSize) return Fail(error, "file too short for its info header");
  h->info_size = Get32(b, at);
  h->width = int32_t(Get32(b, at + 4));
  h->height = int32_t(Get32(b, at + 8));
  h->planes = uint16_t(Get16(b, at + 12));
  h->depth = uint16_t(Get16(b, at + 14));
  h->compression = Get32(b, at + 16);
  h->image_size = Get32(b, at + 20);
  h->colours_used = Get32(b, at + 32);
  if (h->info_size != kInfoSize) return Fail(error, "info header is not 40 bytes");
  if (h->planes != 1) return Fail(error, "planes is not 1");
  if (h->depth != 4 && h->depth != 8) return Fail(error, "depth is not 4 or 8 bits");
  if (h->compression != 0) return Fail(error, "pixels are compressed");
  if (h->width <= 0 || h->width > 4096 || h->height <= 0 || h->height > 8192)
    return Fail(error, "size out of range or rows stored top-down");
  if (h->colours_used == 0) h->colours_used = 1u << h->depth;
  if (h->colours_used > (1u << h->depth)) return Fail(error, "more colours than the depth holds");
  h->row_stride = RowStride(h->width, h->depth);
  return true;
}

// Reads `rows` stored rows bottom-up from `at` into image rows top-down.
static bool ReadRows(std::span<const uint8_t> b, size_t at, int rows, const BitmapHeader& h,
                     IndexedImage* image, std::string* error) {
  if (b.size() < at + size_t(h.row_stride) * size_t(rows)) return Fail(error, "pixel rows cut short");
  image->pixels.assign(size_t(h.width) * size_t(rows), 0);
  size_t used = (size_t(h.width) * h.depth + 7) / 8;
  for (int r = 0; r < rows; ++r) {
    size_t row = at + size_t(r) * h.row_stride;
    for (size_t i = used; i < h.row_stride; ++i)
      if (b[row + i] != 0) return Fail(error, "row padding is not zero");
    for (int x = 0; x < h.width; ++x) {
      uint8_t byte = b[row + (h.depth == 8 ? size_t(x) : size_t(x) / 2)];
      uint8_t v = h.depth == 8 ? byte : (x % 2 == 0 ? byte >> 4 : byte & 15);
      if (v >= image->palette.size()) return Fail(error, "pixel index outside the palette");
      image->pixels[size_t(rows - 1 - r) * size_t(h.width) + size_t(x)] = v;
    }
  }
  return true;
}

static void ReadPalette(std::span<const uint8_t> b, size_t at, uint32_t n, IndexedImage* image) {
  image->palette.clear();
  for (uint32_t i = 0; i < n; ++i)
    image->palette.push_back({b[at + 4 * i + 2], b[at + 4 * i + 1], b[at + 4 * i]});
}

bool DecodeBitmap(std::span<const uint8_t> b, IndexedImage* image, BitmapHeader* h,
                  std::string* error) {
  if (b.size() < kFileHeaderSize || b[0] != 'B' || b[1] != 'M') return Fail(error, "no BM signature");
  h->file_size = Get32(b, 2);
  h->pixel_offset = Get32(b, 10);
  if (h->file_size != b.size()) return Fail(error, "stored file size differs from the file's");
  if (!ReadInfoHeader(b, kFileHeaderSize, h, error)) return false;
  size_t palette_at = kFileHeaderSize + kInfoSize;
  if (h->pixel_offset != palette_at + 4 * h->colours_used)
    return Fail(error, "pixel offset does not follow the palette");
  if (h->image_size != 0 && h->image_size != h->row_stride * uint32_t(h->height))
    return Fail(error, "image size disagrees with the padded rows");
  if (b.size() != h->pixel_offset + size_t(h->row_stride) * size_t(h->height))
    return Fail(error, "file length disagrees with the padded rows");
  image->width = h->width;
  image->height = h->height;
  image->depth = h->depth;
  ReadPalette(b, palette_at, h->colours_used, image);
  return ReadRows(b, h->pixel_offset, h->height, *h, image, error);
}

std::vector<uint8_t> EncodeIcon(const IndexedImage& image) {
  assert(image.width == 32 && image.height == 32 && image.depth == 4 && "icons are 32x32 4-bit");
  assert(image.palette.size() <= 16 && image.palette[0] == (Rgb{0, 0, 0}) && "entry 0 black");
  uint32_t mask_stride = RowStride(32, 1);
  uint32_t bytes = kInfoSize + 16 * 4 + RowStride(32, 4) * 32 + mask_stride * 32;
  std::vector<uint8_t> out;
  Put16(out, 0);  // reserved
  Put16(out, 1);  // icon
  Put16(out, 1);  // one image
  out.insert(out.end(), {32, 32, 16, 0});  // width, height, colours, reserved
  Put16(out, 1);  // planes
  Put16(out, 4);  // bits per pixel
  Put32(out, bytes);
  Put32(out, 6 + 16);
  PutInfoHeader(out, image, 64, RowStride(32, 4) * 32, 0);  // colour rows, then mask rows
  PutPalette(out, image.palette, 16);
  PutRows(out, image);
  for (int y = 31; y >= 0; --y) {
    uint8_t row[4] = {0, 0, 0, 0};
    for (int x = 0; x < 32; ++x)
      if (image.pixels[size_t(y) * 32 + size_t(x)] == kClear) row[x / 8] |= uint8_t(0x80 >> (x % 8));
    out.insert(out.end(), row, row + 4);
  }
  return out;
}

bool DecodeIcon(std::span<const uint8_t> b, IndexedImage* image, BitmapHeader* h,
                std::string* error) {
  if (b.size() < 22 || Get16(b, 0) != 0 || Get16(b, 2) != 1 || Get16(b, 4) != 1)
    return Fail(error, "not an icon file of one image");
  if (b[6] != 32 || b[7] != 32 || b[8] != 16 || Get16(b, 12) != 4)
    return Fail(error, "directory entry is not 32x32 in 16 colours");
  uint32_t size = Get32(b, 14), at = Get32(b, 18);
  if (at != 22 || size_t(at) + size != b.size()) return Fail(error, "image bytes out of place");
  if (!ReadInfoHeader(b, at, h, error)) return false;
  if (h->width != 32 || h->height != 64 || h->depth != 4)
    return Fail(error, "image header is not 32x32 4-bit with mask");
  image->width = 32;
  image->height = 32;
  image->depth = 4;
  ReadPalette(b, at + kInfoSize, h->colours_used, image);
  size_t colour_at = at + kInfoSize + 4 * h->colours_used;
  size_t mask_at = colour_at + size_t(h->row_stride) * 32;
  if (b.size() != mask_at + 4 * 32) return Fail(error, "mask rows missing or extra bytes");
  if (!ReadRows(b, colour_at, 32, *h, image, error)) return false;
  for (int r = 0; r < 32; ++r)
    for (int x = 0; x < 32; ++x)
      if (b[mask_at + size_t(r) * 4 + size_t(x) / 8] & (0x80 >> (x % 8)))
        image->pixels[size_t(31 - r) * 32 + size_t(x)] = kClear;
  return true;
}

}  // namespace pictures
