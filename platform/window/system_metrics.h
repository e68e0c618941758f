#pragma once
// System metrics the window's size and place are computed from, in px.
// Our frames are those of the usual desktop: the sizing frame 1 px wider
// than the dialog frame, so both frame rules give the same outer size.
// Thread contract: any thread.
#include <cstdint>

enum class SystemMetric { cx_screen, cy_screen, cx_dlgframe, cy_dlgframe, cx_frame, cy_frame, cy_caption, cy_menu };

int32_t GetSystemMetric(SystemMetric metric);
// The screen size the window backend reports (1024 x 768 until it does).
void SetScreenSize(int32_t width, int32_t height);
