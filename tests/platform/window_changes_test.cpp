// What the window model tells its view: only pixels that changed, and, while
// the view has planned to look by itself, nothing it will find then anyway.
#include <gtest/gtest.h>

#include <vector>

#include "platform/time/clock_link.h"
#include "platform/graphics/drawing.h"
#include "platform/window/window.h"

namespace {

struct Told {
  Rect changed;
  uint64_t due;
};

class WindowChanges : public ::testing::Test {
 protected:
  void SetUp() override {
    window_ = CreatePlatformWindow(32, 24);
    source_ = CreateSurface(32, 24, RgbColour(1, 2, 3));
    TakeWindowChanges(window_, presented_, nullptr);  // the view's first frame
    SetWindowChangeListener(
        window_,
        [](void* told, const Rect& r, uint64_t due) { static_cast<std::vector<Told>*>(told)->push_back({r, due}); },
        &told_);
  }
  void TearDown() override {
    SetWindowChangeListener(window_, nullptr, nullptr);
    DestroyPlatformWindow(window_);
  }
  // Draws one pixel of a new colour as a tick stamped `due` would (0 = outside a tick).
  Rect DrawPixel(int32_t x, int32_t y, uint64_t due) {
    source_->pixels[size_t(y * 32 + x)] += 1;
    clock_link::TickStampOnThisThread() = due;
    const Rect r = BlitToWindow(window_, x, y, *source_, {x, y, x + 1, y + 1});
    clock_link::TickStampOnThisThread() = 0;
    return r;
  }

  PlatformWindow* window_ = nullptr;
  std::unique_ptr<Surface> source_;
  std::vector<Told> told_;
  std::vector<Colour> presented_;
};

TEST_F(WindowChanges, ABlitTellsOnlyThePixelsThatDiffer) {
  const Rect whole{0, 0, 32, 24};
  EXPECT_EQ(BlitToWindow(window_, 0, 0, *source_, whole), whole);  // grey to the source's colour
  ASSERT_EQ(told_.size(), 1u);
  EXPECT_EQ(told_[0].changed, whole);
  TakeWindowChanges(window_, presented_, nullptr);
  // The same picture again, as a strip step redraws the whole surface: nothing to tell or take.
  EXPECT_TRUE(BlitToWindow(window_, 0, 0, *source_, whole).Empty());
  EXPECT_EQ(told_.size(), 1u);
  EXPECT_TRUE(TakeWindowChanges(window_, presented_, nullptr).Empty());
  EXPECT_EQ(DrawPixel(5, 7, 0), (Rect{5, 7, 6, 8}));
  ASSERT_EQ(told_.size(), 2u);
  EXPECT_EQ(told_[1].changed, (Rect{5, 7, 6, 8}));
}

TEST_F(WindowChanges, APlannedLookSilencesOnlyWhatItWillFindInTime) {
  PlanWindowLook(window_, 1000);
  DrawPixel(1, 1, 1000);  // due when the view looks
  DrawPixel(2, 2, 1500);  // due after it: the look finds it waiting
  EXPECT_TRUE(told_.empty());
  DrawPixel(3, 3, 999);   // due before the look: the view must come sooner
  DrawPixel(4, 4, 0);     // outside a tick: at once
  ASSERT_EQ(told_.size(), 2u);
  EXPECT_EQ(told_[0].due, 999u);
  EXPECT_EQ(told_[1].due, 0u);
  // The look takes the silenced changes too, and ends the plan.
  uint64_t due = 0;
  EXPECT_EQ(TakeWindowChanges(window_, presented_, &due), (Rect{1, 1, 5, 5}));
  EXPECT_EQ(due, 1500u);
  DrawPixel(6, 6, 2000);
  EXPECT_EQ(told_.size(), 3u);
}

}  // namespace
