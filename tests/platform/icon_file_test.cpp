// The icon reader: a tiny hand-built icon read pixel by pixel, the largest
// of several images chosen, and the shapes it must refuse.
#include <gtest/gtest.h>

#include <vector>

#include "platform/system/byte_order.h"
#include "platform/graphics/icon_file.h"

namespace {

void Put16(std::vector<uint8_t>& out, uint32_t v) { out.push_back(uint8_t(v)), out.push_back(uint8_t(v >> 8)); }
void Put32(std::vector<uint8_t>& out, uint32_t v) { Put16(out, v & 0xFFFF), Put16(out, v >> 16); }

// An icon of `sizes` images; each is `size` x `size`, 1 bit per pixel, black
// and white alternating along rows; its top-left pixel is masked out.
std::vector<uint8_t> MakeIcon(std::vector<uint8_t> sizes) {
  std::vector<uint8_t> out;
  Put16(out, 0), Put16(out, 1), Put16(out, uint32_t(sizes.size()));
  std::vector<std::vector<uint8_t>> images;
  for (uint8_t size : sizes) {
    std::vector<uint8_t> image;
    Put32(image, 40), Put32(image, size), Put32(image, size * 2u), Put16(image, 1), Put16(image, 1);
    for (int i = 0; i < 6; ++i) Put32(image, 0);      // no compression, sizes and colours left to the depth
    Put32(image, 0x000000), Put32(image, 0xFFFFFF);  // palette: black, white
    const size_t stride = ((size + 31) / 32) * 4;
    for (int pass = 0; pass < 2; ++pass)  // colour rows, then mask rows, both bottom-up
      for (int y = size - 1; y >= 0; --y) {
        std::vector<uint8_t> row(stride, 0);
        for (int x = 0; x < size; ++x) {
          const bool bit = pass == 0 ? (x % 2 == 1) : (x == 0 && y == 0);
          if (bit) row[x / 8] |= uint8_t(0x80 >> (x % 8));
        }
        image.insert(image.end(), row.begin(), row.end());
      }
    images.push_back(image);
  }
  uint32_t at = uint32_t(6 + 16 * sizes.size());
  for (size_t i = 0; i < sizes.size(); ++i) {
    out.insert(out.end(), {sizes[i], sizes[i], 2, 0});
    Put16(out, 1), Put16(out, 1), Put32(out, uint32_t(images[i].size())), Put32(out, at);
    at += uint32_t(images[i].size());
  }
  for (const auto& image : images) out.insert(out.end(), image.begin(), image.end());
  return out;
}

TEST(IconFileTest, ReadsColoursRowsTopDownAndTheMask) {
  IconImage image;
  ASSERT_EQ(DecodeIconFile(MakeIcon({4}), &image), 1);
  ASSERT_EQ(image.width, 4);
  ASSERT_EQ(image.height, 4);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) {
      SCOPED_TRACE(testing::Message() << "x " << x << " y " << y);
      const uint32_t expected = (x == 0 && y == 0) ? 0 : (x % 2 ? 0xFFFFFFFFu : 0xFF000000u);
      EXPECT_EQ(image.argb[size_t(y) * 4 + size_t(x)], expected);
    }
}

TEST(IconFileTest, TakesTheLargestImage) {
  IconImage image;
  ASSERT_EQ(DecodeIconFile(MakeIcon({16, 48, 32}), &image), 1);
  EXPECT_EQ(image.width, 48);
  EXPECT_EQ(image.height, 48);
}

TEST(IconFileTest, RefusesWhatItCannotRead) {
  const std::vector<uint8_t> good = MakeIcon({8});
  struct Case {
    const char* why;
    size_t offset;  // where to write `value`, or SIZE_MAX to cut the file at `value` bytes
    uint32_t value;
    int width;  // 1, 2 or 4 bytes written
  };
  const size_t image_at = 6 + 16;
  const Case cases[] = {
      {"a cursor file, not an icon", 2, 2, 2},
      {"no images", 4, 0, 2},
      {"directory entries past the end", 4, 200, 2},
      {"image offset past the end", 18, 100000, 4},
      {"PNG-compressed image (no info header)", image_at, 0x474E5089, 4},
      {"compressed rows", image_at + 16, 1, 4},
      {"24 bits per pixel", image_at + 14, 24, 2},
      {"odd stacked height", image_at + 8, 15, 4},
      {"negative width", image_at + 4, uint32_t(-8), 4},
      {"mask rows cut off", SIZE_MAX, uint32_t(good.size() - 1), 0},
      {"header cut off", SIZE_MAX, uint32_t(image_at + 20), 0},
      {"empty", SIZE_MAX, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    std::vector<uint8_t> bytes = good;
    if (c.offset == SIZE_MAX) bytes.resize(c.value);
    else if (c.width == 2) WriteU16(&bytes[c.offset], c.value);
    else WriteU32(&bytes[c.offset], c.value);
    IconImage image;
    EXPECT_EQ(DecodeIconFile(bytes, &image), 0);
  }
}

}  // namespace
