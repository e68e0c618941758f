/*
 * Answers size queries from fixed frame, caption and menu values and a replaceable screen size.
 */
#include "platform/window/system_metrics.h"

#include <atomic>

namespace {

std::atomic<int32_t> screen_width{1024};
std::atomic<int32_t> screen_height{768};

}  // namespace

int32_t GetSystemMetric(SystemMetric metric) {
  switch (metric) {
    case SystemMetric::cx_screen: return screen_width.load();
    case SystemMetric::cy_screen: return screen_height.load();
    // MainWindowPlacement needs 3 and 4 to differ by 1: 2 * 3 + 320 and 2 * 4 + 318 both give 326.
    case SystemMetric::cx_dlgframe:
    case SystemMetric::cy_dlgframe: return 3;
    case SystemMetric::cx_frame:
    case SystemMetric::cy_frame: return 4;
    case SystemMetric::cy_caption: return 18;
    case SystemMetric::cy_menu: return 19;
  }
  return 0;
}

void SetScreenSize(int32_t width, int32_t height) {
  screen_width = width;
  screen_height = height;
}
