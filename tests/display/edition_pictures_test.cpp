// Every edition's picture as our loader reads it, pixel for pixel against
// ImageMagick's reading of the same file the build left beside the program.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "editions/edition_profile.h"
#include "editions/edition_resources.h"
#include "platform/graphics/dib.h"

namespace {

// ImageMagick's RGB bytes of `path`, or empty when it cannot be run.
std::vector<uint8_t> ConvertToRgb(const std::string& path) {
  const std::string command = "convert '" + path + "' -depth 8 rgb:- 2>/dev/null";
  std::vector<uint8_t> bytes;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return bytes;
  uint8_t chunk[65536];
  for (size_t n; (n = fread(chunk, 1, sizeof chunk, pipe)) > 0;) bytes.insert(bytes.end(), chunk, chunk + n);
  pclose(pipe);
  return bytes;
}

TEST(EditionPictures, DecodeToTheSamePixelsAsImageMagick) {
  for (const EditionProfile* profile : AllEditionProfiles()) {
    const std::string edition = profile->edition_name;
    const ResourceTable table = EditionResources(edition);
    const ResourceEntry* entry = nullptr;
    for (size_t i = 0; i < table.count; ++i)
      if (std::string(table.entries[i].name) == "PICTURE00") entry = &table.entries[i];
    ASSERT_NE(entry, nullptr) << edition;
    std::string error;
    auto picture = LoadDib({entry->bytes, entry->size}, &error);
    ASSERT_TRUE(picture) << edition << ": " << error;
    ASSERT_EQ(picture->width, 320);
    ASSERT_EQ(picture->height, 240);
    const std::vector<uint8_t> rgb = ConvertToRgb(std::string(PLINKAT_BUILD_DIR) + "/resources/" + edition + "/PICTURE00.bmp");
    ASSERT_EQ(rgb.size(), size_t(320 * 240 * 3)) << edition << ": ImageMagick's convert gave no picture";
    int wrong = 0;
    for (size_t i = 0; i < picture->pixels.size(); ++i) {
      const Colour c = picture->pixels[i];
      wrong += RedOf(c) != rgb[3 * i] || GreenOf(c) != rgb[3 * i + 1] || BlueOf(c) != rgb[3 * i + 2];
    }
    EXPECT_EQ(wrong, 0) << edition;
  }
}

}  // namespace
