/*
 * Holds taken frames in due order and collapses those already due into the newest picture.
 */
#include "platform/window/presentation.h"

#include <utility>

void PresentationQueue::Push(PendingFrame frame) { frames_.push_back(std::move(frame)); }

bool PresentationQueue::TakeDue(uint64_t playing, PendingFrame* out) {
  if (frames_.empty() || frames_.front().due_frame > playing) return false;
  Rect changed = {};
  while (!frames_.empty() && frames_.front().due_frame <= playing) {
    changed = UnionRect(changed, frames_.front().changed);
    *out = std::move(frames_.front());
    frames_.pop_front();
  }
  // Frames due at 10 and 20 with `playing` at 25 give the second one's pixels and the union of
  // both rectangles.
  out->changed = changed;
  return true;
}

uint64_t PresentationQueue::FramesUntilNext(uint64_t playing) const {
  if (frames_.empty()) return UINT64_MAX;
  const uint64_t due = frames_.front().due_frame;
  return due <= playing ? 0 : due - playing;
}
