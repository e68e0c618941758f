#pragma once
// Frames a view has taken from the window but must not show before their
// sound is heard. A change drawn by a tick carries the output frame at which
// that tick's sound begins; the view holds the picture taken then and shows
// it once the output plays that frame (EstimatedPlayingFrame), so the strip
// moves with the music heard, not with the tick that runs ahead of it. A
// change made outside a tick (due frame 0) shows at once.
// Thread contract: one view thread per queue.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

#include "platform/graphics/drawing.h"

struct PendingFrame {
  std::vector<Colour> pixels;   // the whole client area as taken
  Rect changed;                 // what changed since the frame before
  uint64_t due_frame = 0;       // output frame from which it belongs on screen; 0 = at once
};

class PresentationQueue {
 public:
  // Adds a frame just taken; frames are due in the order they were taken.
  void Push(PendingFrame frame);
  // The newest frame due by `playing` (the ones before it are dropped, they
  // would show for no time); false when none is due. `changed` spans them all.
  bool TakeDue(uint64_t playing, PendingFrame* out);
  // Output frames until the oldest waiting frame is due: 0 when one is due now,
  // UINT64_MAX when none waits.
  uint64_t FramesUntilNext(uint64_t playing) const;
  bool Empty() const { return frames_.empty(); }
  // Frames waiting.
  size_t Size() const { return frames_.size(); }

 private:
  std::deque<PendingFrame> frames_;
};
