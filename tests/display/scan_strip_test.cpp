// The scanning strip: every position of a sweep, what each step shows, the
// freeze while another program is active, and the tick's frame on each change.
#include <gtest/gtest.h>

#include "display/scan_strip.h"
#include "display/display_target.h"
#include "display/screen_surface.h"
#include "display/title_card.h"
#include "platform/time/clock_link.h"
#include "tests/display/display_fixture.h"

namespace {

using ScanStrip = DisplayFixture;

// What a step at `x` shows: the surface, except the band's window columns,
// which show picture column (window column - shift).
struct Band {
  int32_t first_window, last_window;  // inclusive; first > last: no band
  int32_t shift;
};

// The position table: -16 draws nothing, -8 picture 0..7 at 0..7, x picture x..x+15 at x+8..x+23.
Band BandAt(int32_t x) {
  if (x == -16) return {0, -1, 0};
  if (x == -8) return {0, 7, 0};
  return {x + 8, std::min(x + 23, 319), 8};
}

TEST_F(ScanStrip, EveryStepOfTheFirstSweepsShowsItsRowOfThePositionTable) {
  DrawTitleCard("\x81\xF4 ABCDEFGHIJKLMNOPQRSTUVWXYZ");
  const std::vector<Colour> surface = Surface();
  std::vector<int32_t> seen;
  for (int step = 0; step < 41 + 40 + 2; ++step) {
    const int32_t x = strip_x.load();
    seen.push_back(x);
    StepScanStrip();
    const Band band = BandAt(x);
    const std::vector<Colour> window = Window();
    for (int32_t row = 0; row < kClientHeight; ++row) {
      for (int32_t col = 0; col < kClientWidth; ++col) {
        const bool in_band = col >= band.first_window && col <= band.last_window;
        const Colour want = in_band ? Picture(col - band.shift, row) : surface[size_t(row * kClientWidth + col)];
        ASSERT_EQ(window[size_t(row * kClientWidth + col)], want) << "strip_x " << x << " at " << col << "," << row;
      }
    }
  }
  // -16 once, then 41 steps to 304 and 40 a sweep after: -8, 0 ... 304.
  std::vector<int32_t> want = {-16};
  for (int sweep = 0; sweep < 3; ++sweep)
    for (int32_t x = -8; x <= 304; x += 8) want.push_back(x);
  want.resize(seen.size());
  EXPECT_EQ(seen, want);
  EXPECT_EQ(std::count(seen.begin(), seen.begin() + 41, -8), 1);
}

TEST_F(ScanStrip, StandsStillWhileAnotherProgramIsActive) {
  StepScanStrip();
  StepScanStrip();
  const std::vector<Colour> before = Window();
  const int32_t x = strip_x.load();
  SetStripRunning(false);
  for (int i = 0; i < 5; ++i) StepScanStrip();
  EXPECT_EQ(strip_x.load(), x);
  EXPECT_EQ(Window(), before);
  SetStripRunning(true);
  StepScanStrip();
  EXPECT_EQ(strip_x.load(), x + 8);
}

TEST_F(ScanStrip, TheBandHidesTheTitleAndNeverTouchesTheSurface) {
  DrawTitleCard("\x81\xF4 ABCDEFG");
  const std::vector<Colour> surface = Surface();
  strip_x.store(0);
  StepScanStrip();
  for (int32_t row = 8; row < 24; ++row)
    for (int32_t col = 8; col < 24; ++col)
      ASSERT_EQ(ReadPixel(WindowClientPixels(window_), col, row), Picture(col - 8, row));
  EXPECT_EQ(Surface(), surface);
}

TEST_F(ScanStrip, EachChangeCarriesTheOutputFrameOfItsTick) {
  strip_x.store(40);  // in view: a step off the picture changes no pixel
  clock_link::TickStampOnThisThread() = 123456;
  StepScanStrip();
  clock_link::TickStampOnThisThread() = 0;
  EXPECT_EQ(LatestWindowChangeFrame(window_), 123456u);
  DrawTitleCard("\x81\xF4 A");  // outside a tick: at once
  EXPECT_EQ(LatestWindowChangeFrame(window_), 0u);
}

TEST_F(ScanStrip, DoesNothingBeforeTheMainWindowExists) {
  SetDisplayWindow(nullptr);
  StepScanStrip();
  EXPECT_EQ(strip_x.load(), -16);
}

}  // namespace
