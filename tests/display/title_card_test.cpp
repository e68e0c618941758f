// The title card over the picture: text colour at the glyphs, the shadow one
// pixel to the right only, the picture everywhere else; erasing, cutting at
// the edge, Shift-JIS that is and is not valid, a missing picture, repaint.
#include <gtest/gtest.h>

#include <string>

#include "display/scan_strip.h"
#include "display/screen_surface.h"
#include "display/title_card.h"
#include "editions/edition_profile.h"
#include "tests/display/display_fixture.h"
#include "tests/support/test_resources.h"

namespace {

Colour ColourOf(const Rgb& rgb) { return RgbColour(rgb.red, rgb.green, rgb.blue); }

class TitleCard : public DisplayFixture {
 protected:
  // Every pixel of the window: text, else shadow, else `background(x, y)`.
  template <typename Background>
  void ExpectCard(const std::string& title, Background background, const char* why) {
    const std::vector<uint8_t> text = InkMask(title, 8, 8), shadow = InkMask(title, 9, 8);
    const Colour text_colour = ColourOf(CurrentEdition().title_text_colour);
    const Colour shadow_colour = ColourOf(CurrentEdition().title_shadow_colour);
    const std::vector<Colour> window = Window();
    int wrong = 0;
    for (int32_t y = 0; y < kClientHeight; ++y) {
      for (int32_t x = 0; x < kClientWidth; ++x) {
        const size_t i = size_t(y * kClientWidth + x);
        const Colour want = text[i] ? text_colour : shadow[i] ? shadow_colour : background(x, y);
        if (window[i] != want && ++wrong < 5) ADD_FAILURE() << why << ": pixel " << x << "," << y;
      }
    }
    EXPECT_EQ(wrong, 0) << why;
    EXPECT_EQ(Window(), Surface()) << why;
  }
  void ExpectCardOverPicture(const std::string& title, const char* why) {
    ExpectCard(title, [this](int32_t x, int32_t y) { return Picture(x, y); }, why);
  }
};

TEST_F(TitleCard, TextOverItsShadowOverThePictureInEveryColourScheme) {
  // White on blue, black on yellow, black on green-grey.
  for (const char* edition : {"2001-09-29", "2002-02-14", "2004-12-14"}) {
    TearDown();
    StartDisplay(edition);
    const std::string title = CurrentEdition().catalogue->rows[0].title;
    DrawTitleCard(title.c_str());
    ExpectCardOverPicture(title, edition);
  }
}

TEST_F(TitleCard, TitlesOfEveryKind) {
  const struct {
    const char* why;
    std::string title;
  } cases[] = {
      {"long vowel mark 0x81 0x5B", "\x81\xF4 \x83\x6E\x81\x5B\x83\x76 A"},
      {"invalid pair: box, then the rest", "\x81\xF4 A\x81\x20" "BC"},
      {"wider than 312 px: cut at the edge", std::string(45, 'W') + "\x88\xA0\x88\xA0"},
      {"empty", ""},
  };
  for (const auto& c : cases) {
    DrawTitleCard(c.title.c_str());
    ExpectCardOverPicture(c.title, c.why);
  }
}

TEST_F(TitleCard, AShorterTitleErasesALongerOne) {
  DrawTitleCard(std::string(40, 'M').c_str());
  DrawTitleCard("\x81\xF4 A");
  ExpectCardOverPicture("\x81\xF4 A", "after a long title");
}

TEST_F(TitleCard, AMissingPictureShowsTheGreyBackground) {
  TestResources empty;  // no PICTURE00
  EXPECT_EQ(LoadPicture("PICTURE00", 0), nullptr);
  BlitPictureToSurface(0, 0, {0, 0, kSurfaceWidth, kSurfaceHeight}, 0);
  DrawTitleCard("\x81\xF4 A");
  ExpectCard("\x81\xF4 A", [](int32_t, int32_t) { return kWindowGrey; }, "no picture");
  StepScanStrip();
  StepScanStrip();  // a band from the empty slot is grey too
  EXPECT_EQ(ReadPixel(WindowClientPixels(window_), 3, 100), kWindowGrey);
}

TEST_F(TitleCard, ARepaintRestoresTitleAndPictureButNotTheBand) {
  DrawTitleCard("\x81\xF4 ABC");
  strip_x.store(0);
  StepScanStrip();
  ASSERT_NE(Window(), Surface());
  InvalidateWindowRect(window_, {0, 0, kClientWidth, kClientHeight});
  UpdateWindow(window_);
  EXPECT_EQ(Window(), Surface());
}

}  // namespace
