// Frames held until their sound plays: a frame shows once the playing frame
// reaches its tick's frame, frames due together show as the newest with their
// changes joined, and frames made outside a tick show at once.
#include <gtest/gtest.h>

#include "platform/window/presentation.h"

namespace {

PendingFrame Frame(Colour colour, Rect changed, uint64_t due) {
  return {std::vector<Colour>(4, colour), changed, due};
}

TEST(PresentationQueue, ShowsEachFrameWhenItsSoundPlays) {
  PresentationQueue queue;
  PendingFrame out;
  EXPECT_FALSE(queue.TakeDue(0, &out));
  EXPECT_EQ(queue.FramesUntilNext(0), UINT64_MAX);
  queue.Push(Frame(1, {0, 0, 1, 1}, 1000));
  queue.Push(Frame(2, {5, 5, 6, 6}, 1500));
  queue.Push(Frame(3, {9, 9, 10, 10}, 1500));
  EXPECT_EQ(queue.FramesUntilNext(400), 600u);
  EXPECT_FALSE(queue.TakeDue(999, &out)) << "its sound has not begun";
  ASSERT_TRUE(queue.TakeDue(1000, &out));
  EXPECT_EQ(out.pixels[0], 1u);
  ASSERT_TRUE(queue.TakeDue(2000, &out)) << "late: the two due frames at once";
  EXPECT_EQ(out.pixels[0], 3u) << "the newest of them";
  EXPECT_EQ(out.changed.left, 5);
  EXPECT_EQ(out.changed.bottom, 10) << "what both changed";
  EXPECT_TRUE(queue.Empty());
  queue.Push(Frame(4, {0, 0, 2, 2}, 0));
  EXPECT_EQ(queue.FramesUntilNext(0), 0u) << "made outside a tick: at once";
  ASSERT_TRUE(queue.TakeDue(0, &out));
  EXPECT_EQ(out.pixels[0], 4u);
}

}  // namespace
