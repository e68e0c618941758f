#include "display/scan_strip.h"

#include <algorithm>
#include <mutex>

#include "display/display_target.h"
#include "display/screen_surface.h"
#include "platform/window/window.h"

std::atomic<int32_t> strip_x{-16};
const int32_t strip_step = 8;

namespace {

constexpr int32_t kStripWidth = 16;
constexpr int32_t kStripShift = 8;   // the band shows the picture this far to the right
constexpr int32_t kLastStripX = 304;
constexpr int32_t kWrappedStripX = -8;

// Serialises steps: the tick and the step command must not both move strip_x.
std::mutex strip_lock;

}  // namespace

void StepScanStrip() {
  if (!StripRunning()) return;
  PlatformWindow* window = DisplayWindow();
  if (!window) return;
  std::lock_guard hold(strip_lock);
  const int32_t x = strip_x.load();
  Rect band{std::clamp(x, 0, kSurfaceWidth), 0, 0, kSurfaceHeight};
  band.right = std::clamp(x + kStripWidth, 0, kSurfaceWidth);
  BlitSurfaceToWindow(window, {0, 0, kSurfaceWidth, kSurfaceHeight});
  UpdateWindow(window);
  BlitPictureToWindow(window, x + kStripShift, 0, band, 0);
  const int32_t next = x + strip_step;
  strip_x.store(next > kLastStripX ? kWrappedStripX : next);
}
