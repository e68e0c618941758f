// The recipe language: what a small recipe draws, and the mistakes it
// reports with the line they are on.
#include <gtest/gtest.h>

#include <string>

#include "tools/pictures/canvas.h"
#include "tools/pictures/recipe.h"

namespace {

using pictures::Recipe;
using pictures::Rgb;

const char kHeader[] =
    "depth 4\n"
    "palette 4\n"
    "colour ink #000000\n"
    "ramp sky 3 #102030 #506070\n";

bool RunBody(const std::string& body, Recipe* recipe, std::string* error) {
  return pictures::RunRecipe(kHeader + body, "test", PLINKAT_PICTURE_CONTENT_DIR, recipe, error);
}

TEST(Recipe, DrawsInOrderWithTheDeclaredPalette) {
  Recipe r;
  std::string error;
  ASSERT_TRUE(RunBody("vgradient 0 0 320 240 sky\n"
                  "rect 10 20 3 2 ink\n"
                  "icon\n  rect 0 0 32 16 sky.2\nend\n",
                  &r, &error))
      << error;
  EXPECT_EQ(r.picture.depth, 4);
  ASSERT_EQ(r.picture.palette.size(), 4u);
  EXPECT_EQ(r.picture.palette[1], (Rgb{0x10, 0x20, 0x30}));
  // Each channel is halfway between the ends: (0x10 + 0x50) / 2 = 0x30, and likewise 0x40 and
  // 0x50.
  EXPECT_EQ(r.picture.palette[2], (Rgb{0x30, 0x40, 0x50})) << "ramp midpoint";
  EXPECT_EQ(r.picture.palette[3], (Rgb{0x50, 0x60, 0x70}));
  auto at = [&](int x, int y) { return r.picture.pixels[size_t(y) * 320 + size_t(x)]; };
  EXPECT_EQ(at(0, 0), 1) << "gradient starts with the ramp's first entry";
  EXPECT_EQ(at(319, 239), 3) << "and ends with its last";
  EXPECT_EQ(at(10, 20), 0);
  // The far corner of the rectangle: 3 wide from 10 ends at column 12, 2 high from 20 ends at row
  // 21.
  EXPECT_EQ(at(12, 21), 0);
  // The icon takes black first, then the colours it uses; the rest is clear.
  ASSERT_GE(r.icon.palette.size(), 2u);
  // The icon has a palette of its own: sky.2 is index 3 in the picture but 1 here.
  EXPECT_EQ(r.icon.palette[1], (Rgb{0x50, 0x60, 0x70}));
  EXPECT_EQ(r.icon.pixels[0], 1);
  // First pixel of the last row, well below the 16 rows that the rectangle covers.
  EXPECT_EQ(r.icon.pixels[31 * 32], pictures::kClear);
}

TEST(Recipe, SpritesUseTheirKeysAndLeaveDotsClear) {
  Recipe r;
  std::string error;
  ASSERT_TRUE(RunBody("fill sky.1\n"
                  "sprite arrow\n  key k ink\n  k.\n  kk\nend\n"
                  "stamp arrow 100 50 2\n",
                  &r, &error))
      << error;
  auto at = [&](int x, int y) { return r.picture.pixels[size_t(y) * 320 + size_t(x)]; };
  EXPECT_EQ(at(100, 50), 0);
  EXPECT_EQ(at(101, 51), 0) << "scale 2 fills a 2x2 block";
  // The 2 x 2 sprite at scale 2 covers columns 100 to 103 and rows 50 to 53. Its dot is the top
  // right block, columns 102 and 103 of rows 50 and 51, where the fill with sky.1 (index 2) must
  // still show.
  EXPECT_EQ(at(102, 50), 2) << "a dot keeps what lay beneath";
  EXPECT_EQ(at(103, 53), 0);
}

// Radii up to the argument limit must be clipped to the canvas, not walked
// pixel by pixel over ten billion points.
TEST(Recipe, ShapesFarLargerThanTheCanvasAreClipped) {
  for (const char* shape : {"disc 160 120 100000 ink\n", "ellipse 0 0 100000 100000 ink\n",
                            "halo 160 120 0 100000 ink 100 100\n",
                            "radial -5 -5 100000 ink,ink\n", "crescent 0 0 100000 0 -99999 ink\n"}) {
    Recipe r;
    std::string error;
    ASSERT_TRUE(RunBody(std::string("fill sky.0\n") + shape, &r, &error)) << error;
    size_t inked = 0;
    // Ink is index 0 and the fill beneath is index 1, so a zero can only come from the shape.
    for (uint8_t v : r.picture.pixels) inked += v == 0;
    // Over half of the 76800 pixels must be ink, so a shape clipped away altogether fails as well.
    EXPECT_GT(inked, r.picture.pixels.size() / 2) << shape;
  }
}

struct Mistake {
  const char* body;
  const char* error;
};

TEST(Recipe, ReportsMistakesWithTheirLine) {
  const Mistake cases[] = {
      {"paint 0 0 ink\n", "test:5: unknown command 'paint'"},
      {"rect 0 0 1 ink\n", "test:5: rect takes 5 arguments"},
      {"rect 0 0 1 1 crimson\n", "test:5: argument 5 'crimson' is not a colour name"},
      {"rect 0 0 x 1 ink\n", "test:5: argument 3 'x' is not a whole number"},
      {"vgradient 0 0 9 9 sky.1-7\n", "test:5: argument 5 'sky.1-7' is not a ramp"},
      {"poly ink 0 0 5 5 9\n", "test:5: poly takes 7 or more arguments (a colour, then x y pairs)"},
      {"colour extra #ffffff\n", "test:5: more colours than the palette's 4 entries"},
      {"colour ink #ffffff\n", "test:5: colour 'ink' declared twice"},
      {"colour pale #ffff\n", "test:5: malformed colour line"},
      {"sprite s\n  key k ink\n  kk\n  k\nend\n", "test:8: sprite rows differ in length"},
      {"sprite s\n  kq\nend\n", "test:6: sprite character 'k' has no key"},
      {"icon\n", "test: a sprite or icon block lacks its end"},
      {"end\n", "test:5: end without a block"},
      {"share-picture 2001-09-29\n", "test:5: share-picture EDITION must come first, alone"},
      {"depth 8\n", "test:5: depth declared twice"},
      {"palette 16\n", "test:5: palette N comes once, after depth, with 1 <= N <= 2^depth"},
  };
  for (const Mistake& m : cases) {
    Recipe r;
    std::string error;
    EXPECT_FALSE(RunBody(m.body, &r, &error)) << m.body;
    EXPECT_EQ(error, m.error) << m.body;
  }
}

TEST(Recipe, PaletteMustBeFilledExactly) {
  Recipe r;
  std::string error;
  EXPECT_FALSE(pictures::RunRecipe("depth 8\npalette 60\ncolour a #000000\n", "short", ".", &r, &error));
  // The number of colours declared must equal the palette size, so one colour of 60 is refused
  // even though nothing is drawn.
  EXPECT_EQ(error, "short: palette has 1 of 60 entries (add colours or a spare line)");
  ASSERT_TRUE(pictures::RunRecipe("depth 8\npalette 60\ncolour a #000000\nspare #101010\n", "spare",
                                  ".", &r, &error))
      << error;
  EXPECT_EQ(r.picture.palette.size(), 60u);
  // Index 59 is the last entry, so one spare line has filled all the places left after the first
  // colour.
  EXPECT_EQ(r.picture.palette[59], (Rgb{0x10, 0x10, 0x10}));
}

TEST(Recipe, PaletteMustFitTheDepthAndFollowIt) {
  // Depth 4 allows 2^4 = 16 entries, so 17 is the first size too many. The fourteen-digit size
  // does not fit 32 bits and must be refused, not wrapped to a small number.
  const Mistake cases[] = {
      {"depth 4\npalette 17\n", "p:2: palette N comes once, after depth, with 1 <= N <= 2^depth"},
      {"depth 8\npalette 99999999999999\n", "p:2: palette N comes once, after depth, with 1 <= N <= 2^depth"},
      {"depth 4\npalette 0\n", "p:2: palette N comes once, after depth, with 1 <= N <= 2^depth"},
      {"palette 16\ndepth 4\n", "p:1: palette N comes once, after depth, with 1 <= N <= 2^depth"},
      {"depth 3\n", "p:1: malformed depth line"},
  };
  for (const Mistake& m : cases) {
    Recipe r;
    std::string error;
    EXPECT_FALSE(pictures::RunRecipe(m.body, "p", ".", &r, &error)) << m.body;
    EXPECT_EQ(error, m.error) << m.body;
  }
}

TEST(Recipe, IconOfMoreThan16ColoursIsRefused) {
  std::string text = "depth 8\npalette 20\nramp r 20 #000000 #ffffff\nicon\n";
  // Each rectangle is one pixel in its own ramp entry. The first entry, r.0, is black itself and
  // shares the icon's black, so the count reported is 20 and not 21.
  for (int i = 0; i < 20; ++i) text += "  rect " + std::to_string(i) + " 0 1 1 r." + std::to_string(i) + "\n";
  text += "end\n";
  Recipe r;
  std::string error;
  EXPECT_FALSE(pictures::RunRecipe(text, "many", ".", &r, &error));
  EXPECT_EQ(error, "many: the icon uses 20 colours with black; at most 16");
}

TEST(Recipe, SharedPictureKeepsItsOwnIcon) {
  Recipe shared, own;
  std::string error;
  ASSERT_TRUE(pictures::LoadRecipe(PLINKAT_PICTURE_CONTENT_DIR, "2004-12-14", &shared, &error)) << error;
  ASSERT_TRUE(pictures::LoadRecipe(PLINKAT_PICTURE_CONTENT_DIR, "2004-12-07", &own, &error)) << error;
  EXPECT_EQ(shared.picture.pixels, own.picture.pixels);
  // Equal indexes alone would not do: under another palette they would show other colours.
  EXPECT_EQ(shared.picture.palette, own.picture.palette);
  EXPECT_NE(shared.icon.pixels, own.icon.pixels);
}

}  // namespace
