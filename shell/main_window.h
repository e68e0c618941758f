#pragma once
// The main window: where it stands and how big it is, its procedure, and the
// start-up and shutdown of the program around it.
#include <cstdint>
#include <string>

#include "editions/edition_profile.h"
#include "platform/window/window.h"

// The outer size and place for a 320 x 240 client area under the menu bar,
// by the edition's frame rule and the system metrics, centred (not clamped:
// on a small screen x or y is negative). Any thread.
WindowPlacement MainWindowPlacement(FrameMetrics frame);

// The program's main window: null until the end of start-up and after
// shutdown. Written by the window thread, read by ticks (the next song's menu
// marks). Any thread.
PlatformWindow* MainWindow();

// The edition's window title without its status ("Plinkat 44khz"), in
// UTF-8, for texts outside the window. Any thread.
std::string EditionTitle();

// The window procedure: menus on creation, the quit message on destruction,
// the surface on paint, the strip running while the program is the active
// application, commands; the rest to DefWindowProc.
// Window thread (the paint message also from whoever updates the window).
intptr_t MainWindowProc(PlatformWindow* window, uint32_t message, uintptr_t wparam, intptr_t lparam);

// The single-instance guard's name, one for every edition.
inline constexpr const char* kPlinkatInstance = "Plinkat";

// Start-up, in order: the single-instance guard "Plinkat", the window with
// its title, menu bar and song menus, the picture on the surface and in the
// window, the sound device (which starts the engine) and the keep-alive
// sample, the title font, and the main window, which the display then draws
// into (display/display_target.h). Null when another copy holds the
// guard: the program then ends at once with code 0. `instance_name` is the
// guard's name ("Plinkat"; tests give their own). Window thread; the edition
// and its resources are selected before.
PlatformWindow* StartPlinkat(const char* instance_name = kPlinkatInstance);
// Shutdown: stops the clock and the sound before the process tears down,
// deletes the title font, then the window and its menus. Window thread,
// after the loop, once no view shows the window any more.
void StopPlinkat(PlatformWindow* window);
