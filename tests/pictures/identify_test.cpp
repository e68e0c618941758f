// The pictures as an independent reader sees them: ImageMagick's identify
// and convert, when installed. Without them these tests are skipped and the
// strict reader in tools/pictures/bitmap_file.h checks the same files.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>

#include "tests/pictures/run_program.h"
#include "tools/pictures/bitmap_file.h"

namespace {

using pictures_test::ReadFileBytes;
using pictures_test::RunProgram;

// One row per edition. The edition string also goes into the scratch file names and the test
// names.
struct Expected {
  const char* edition;
  int depth;
  int palette_entries;
};

const Expected kEditions[] = {
    {"2001-09-29", 4, 16},  {"2001-12-09", 4, 16},  {"2002-01-20", 4, 16},
    {"2002-02-14", 4, 16},  {"2002-06-06", 8, 256}, {"2002-07-01", 8, 60},
    {"2002-07-05", 8, 57},  {"2002-07-08", 8, 42},  {"2002-07-20", 8, 51},
    {"2002-10-24", 4, 9},   {"2003-02-09a", 4, 16}, {"2003-02-09b", 8, 32},
    {"2003-02-09c", 8, 256}, {"2004-12-07", 8, 256}, {"2004-12-14", 8, 256},
};

bool HaveImageMagick() {
  // The two programs are tried once per process, on the first call, and convert only if identify
  // ran. A program that cannot be executed gives exit code 127, so it counts as absent.
  static const bool have = RunProgram({"identify", "-version"}).exit_code == 0 &&
                           RunProgram({"convert", "-version"}).exit_code == 0;
  return have;
}

// "  Key: value" lines of identify -verbose, first occurrence of each key.
std::map<std::string, std::string> VerboseFields(const std::string& text) {
  std::map<std::string, std::string> fields;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    size_t key_at = line.find_first_not_of(' '), colon = line.find(": ");
    // "  Depth: 8-bit" has its key at 2 and its colon at 7, which gives "Depth" and the text from
    // 9 on. Lines without ": " are skipped, and emplace leaves an earlier value of the same key
    // alone.
    if (key_at != std::string::npos && colon != std::string::npos && colon > key_at)
      fields.emplace(line.substr(key_at, colon - key_at), line.substr(colon + 2));
    start = end + 1;
  }
  return fields;
}

// Writes both files whatever the kind; the kind only picks which path comes back.
std::string Generate(const std::string& edition, const std::string& kind) {
  std::string base = pictures_test::ScratchPath("identify_" + edition);
  auto r = RunProgram({PLINKAT_PICTURE_TOOL, "--edition", edition, "--bmp", base + ".bmp", "--ico",
                       base + ".ico", "--content", PLINKAT_PICTURE_CONTENT_DIR});
  // A fatal ASSERT needs a function returning void, so a failed run is recorded here and the
  // caller goes on.
  EXPECT_EQ(r.exit_code, 0);
  return base + kind;
}

class IdentifyTest : public testing::TestWithParam<Expected> {
 protected:
  void SetUp() override {
    if (!HaveImageMagick()) GTEST_SKIP() << "ImageMagick identify/convert not installed";
  }
  void TearDown() override {
    // Must spell the same base name as Generate, or the files stay behind. It also runs after a
    // skipped test, where there is nothing to remove.
    std::string base = pictures_test::ScratchPath(std::string("identify_") + GetParam().edition);
    std::remove((base + ".bmp").c_str());
    std::remove((base + ".ico").c_str());
  }
};

TEST_P(IdentifyTest, ReportsSizeDepthPaletteAndNoCompression) {
  const Expected& e = GetParam();
  auto r = RunProgram({"identify", "-verbose", Generate(e.edition, ".bmp")});
  ASSERT_EQ(r.exit_code, 0);
  auto f = VerboseFields(r.out);
  EXPECT_EQ(f["Geometry"], "320x240+0+0");
  EXPECT_EQ(f["Type"], "Palette");
  EXPECT_EQ(f["Compression"], "None");
  // A key that identify did not print reads as an empty string here, so it fails the comparison.
  EXPECT_EQ(f["Colormap entries"], std::to_string(e.palette_entries));
  // A 4-bit file reads "4/8-bit" (4 stored, 8 per channel), an 8-bit one "8-bit".
  EXPECT_EQ(f["Depth"], e.depth == 4 ? "4/8-bit" : "8-bit");
}

// Row order and padding: the colours identify decodes, pixel by pixel,
// match the image our reader decodes, top row first.
TEST_P(IdentifyTest, DecodesTheSamePixelsAsOurReader) {
  const Expected& e = GetParam();
  std::string path = Generate(e.edition, ".bmp");
  pictures::IndexedImage image;
  pictures::BitmapHeader h;
  std::string error;
  ASSERT_TRUE(pictures::DecodeBitmap(ReadFileBytes(path), &image, &h, &error)) << error;
  // Writes bare 8-bit red, green, blue triples to standard output with no header, hence the exact
  // size checked below.
  auto r = RunProgram({"convert", path, "-depth", "8", "rgb:-"});
  ASSERT_EQ(r.exit_code, 0);
  ASSERT_EQ(r.out.size(), size_t(320 * 240 * 3));
  size_t mismatches = 0;
  for (size_t i = 0; i < image.pixels.size(); ++i) {
    pictures::Rgb c = image.palette[image.pixels[i]];
    // The output is held as char, which may be signed: without the cast a byte of 0xFF would
    // compare as -1, not 255. Pixel 320, the first of the second row, sits at bytes 960 to 962.
    mismatches += uint8_t(r.out[3 * i]) != c.r || uint8_t(r.out[3 * i + 1]) != c.g ||
                  uint8_t(r.out[3 * i + 2]) != c.b;
  }
  EXPECT_EQ(mismatches, 0u);
}

TEST_P(IdentifyTest, IconIs32x32At4Bits) {
  auto r = RunProgram({"identify", "-format", "%m %wx%h %z", Generate(GetParam().edition, ".ico")});
  ASSERT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.out, "ICO 32x32 4");
}

INSTANTIATE_TEST_SUITE_P(Editions, IdentifyTest, testing::ValuesIn(kEditions),
                         [](const testing::TestParamInfo<Expected>& info) {
                           std::string name = info.param.edition;
                           // Test names may hold only letters, digits and underscores:
                           // "2003-02-09a" becomes "e2003_02_09a".
                           for (char& c : name) c = c == '-' ? '_' : c;
                           return "e" + name;
                         });

}  // namespace
