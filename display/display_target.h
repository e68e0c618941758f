#pragma once
// Where the display draws: the program's main window, and whether the strip
// moves (only while the program is the active application). The shell keeps
// the program's state (shell/main_window.h) and hands both down; a tool that
// presents frames sets them itself. Any thread (atomic).
struct PlatformWindow;

// The window the title card and the strip draw into; null: none (the title
// card then draws into the surface only and the strip does nothing).
void SetDisplayWindow(PlatformWindow* window);
PlatformWindow* DisplayWindow();
// Whether the strip moves at its steps; off at start.
void SetStripRunning(bool running);
bool StripRunning();
