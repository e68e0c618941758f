#pragma once
// The scanning strip: a 16 px band of the bare picture, shifted 8 px right,
// that moves 8 px across the window at every song step while the program is
// the active application. It is drawn into the window only, never into the
// screen surface, so any repaint removes it.
//
// When a tick draws the band, the window model stamps the change with the
// tick's output frame, so a view can show the step when its sound is heard.
// Thread contract: StepScanStrip from the timer thread (every tick) or the
// window thread (the step command); two steps never overlap.
#include <atomic>
#include <cstdint>

// Left edge, in picture columns, of the band the next step draws: -16 at
// start (a first step that draws nothing), then -8, 0, 8 ... 304, -8 ... (atomic).
extern std::atomic<int32_t> strip_x;
// Columns the band moves per step: 8; nothing changes it.
extern const int32_t strip_step;

// One step: restore the window from the surface, draw the band at strip_x + 8,
// move strip_x on. Does nothing while the strip is not running or there is no
// display window (display/display_target.h).
void StepScanStrip();
