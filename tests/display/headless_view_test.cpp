// The headless view: what it presents is what the window holds, saved as a
// PNG that ImageMagick reads back to the same pixels; and, under
// ThreadSanitizer, the timer thread stepping the strip while the window
// thread redraws the surface and paints, with every presented frame whole.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>

#include "display/scan_strip.h"
#include "display/screen_surface.h"
#include "display/title_card.h"
#include "platform/graphics/dib.h"
#include "platform/headless/headless_view.h"
#include "tests/display/display_fixture.h"
#include "tests/support/bitmap_builder.h"
#include "tests/support/test_resources.h"

namespace {

using HeadlessView = DisplayFixture;

TEST_F(HeadlessView, PresentsTheWindowAndSavesItAsAPngImageMagickReads) {
  StartHeadlessView(window_);
  DrawTitleCard("\x81\xF4 ABC");
  StepScanStrip();
  StepScanStrip();
  StepScanStrip();
  WaitHeadlessViewIdle();
  EXPECT_EQ(PresentedPixels(), Window());
  const std::string path = ::testing::TempDir() + "plinkat_view.png";
  ASSERT_TRUE(SavePresentedPng(path));
  StopHeadlessView();
  FILE* pipe = popen(("convert '" + path + "' -depth 8 rgb:- 2>/dev/null").c_str(), "r");
  ASSERT_TRUE(pipe);
  std::vector<uint8_t> rgb(320 * 240 * 3 + 1);
  const size_t n = fread(rgb.data(), 1, rgb.size(), pipe);
  pclose(pipe);
  ASSERT_EQ(n, size_t(320 * 240 * 3));
  const std::vector<Colour> window = Window();
  for (size_t i = 0; i < window.size(); ++i)
    ASSERT_EQ(RgbColour(rgb[3 * i], rgb[3 * i + 1], rgb[3 * i + 2]), window[i]) << i;
}

// Two pictures whose every pixel names its column, its row and its picture
// (1 or 2), so a frame mixing two states, or a torn copy, cannot pass.
std::vector<uint8_t> NamedPicture(uint32_t which) {
  BitmapSpec layout{320, 240, 24, {}, false, true, 0, {}};
  for (uint32_t y = 0; y < 240; ++y)
    for (uint32_t x = 0; x < 320; ++x) layout.pixels.push_back((x & 0xFF) << 16 | y << 8 | (x >> 8) | which << 4);
  return BuildBitmap(layout);
}

Colour Named(int32_t x, int32_t y, uint32_t which) { return RgbColour(uint8_t(x), uint8_t(y), uint8_t((x >> 8) | which << 4)); }

std::atomic<int> frames_seen{0}, torn_frames{0};

// A whole frame: one picture (1 or 2) in every column outside the band, and
// the band (picture 1 shifted 8 px, or unshifted at the left edge) at most 16 columns wide.
bool Whole(const std::vector<Colour>& f) {
  int which = 0, band_columns = 0;
  for (int32_t x = 0; x < 320; ++x) {
    const auto column_is = [&](auto want) {
      for (int32_t y = 0; y < 240; ++y)
        if (f[size_t(y * 320 + x)] != want(y)) return false;
      return true;
    };
    bool matched = false;
    for (uint32_t w : {1u, 2u}) {
      if ((which == 0 || which == int(w)) && column_is([&](int32_t y) { return Named(x, y, w); })) {
        which = int(w);
        matched = true;
        break;
      }
    }
    if (matched) continue;
    if (x >= 8 && column_is([&](int32_t y) { return Named(x - 8, y, 1); })) ++band_columns;
    else return false;
  }
  return band_columns <= 16;
}

void CheckFrame(const std::vector<Colour>& frame, const Rect&, uint64_t) {
  ++frames_seen;
  if (!Whole(frame)) ++torn_frames;
}

TEST_F(HeadlessView, EveryPresentedFrameIsWholeWhileTwoThreadsDraw) {
  TestResources pictures;
  pictures.Add("PICTURE00", "BITMAP", NamedPicture(1));
  ASSERT_TRUE(LoadPicture("PICTURE00", 0));
  // The other picture is the test's own: the program has one picture slot.
  const std::unique_ptr<::Surface> second = LoadDib(NamedPicture(2));
  ASSERT_TRUE(second);
  BlitPictureToSurface(0, 0, {0, 0, 320, 240}, 0);
  BlitSurfaceToWindow(window_, {0, 0, 320, 240});
  strip_x.store(0);  // from 0 on the band is always the shifted picture
  frames_seen = torn_frames = 0;
  SetPresentObserver(&CheckFrame);
  StartHeadlessView(window_);
  std::atomic<bool> stop{false};
  std::thread timer([&] {
    while (!stop) {
      if (strip_x.load() == 304) strip_x.store(0);  // keep clear of the left-edge rows
      StepScanStrip();
    }
  });
  // Until the view has presented 300 frames; the limit only catches a hang.
  const auto limit = std::chrono::steady_clock::now() + std::chrono::minutes(2);
  for (int i = 0; frames_seen < 300 && std::chrono::steady_clock::now() < limit; ++i) {
    // The window thread swaps the surface's picture and paints, as a title card does.
    if (i % 2)
      BlockCopy(*screen_surface.load(), 0, 0, *second, {0, 0, 320, 240});
    else
      BlitPictureToSurface(0, 0, {0, 0, 320, 240}, 0);
    PaintScreen(window_, {0, 0, 320, 240});
  }
  stop = true;
  timer.join();
  WaitHeadlessViewIdle();
  StopHeadlessView();
  SetPresentObserver(nullptr);
  EXPECT_GE(frames_seen.load(), 300);
  EXPECT_EQ(torn_frames.load(), 0);
}

}  // namespace
