#pragma once
// The desktop: the toolkit that shows the main window with its menus and
// message boxes and runs the message loop. Offers: open the toolkit, present
// one window until the loop ends, close. Limits: one window, one run at a
// time. The Qt backend (platform/qt) implements it; a build without Qt gets
// platform/no_desktop, which says so and opens nothing.
// Thread contract: the window thread (the thread that calls OpenDesktop).

struct PlatformWindow;

// Opens the toolkit with the program's arguments (it may take its own out of
// them), shows message boxes through it, reports the screen size, and turns
// SIGINT and SIGTERM into the quit request (code 0). 1 done, 0 when no
// display can be opened (the reason on stderr).
[[nodiscard]] int OpenDesktop(int* argc, char** argv);
// Shows `window` and runs the message loop until the quit request (the quit
// command, closing the window, a signal); returns the request's exit code.
[[nodiscard]] int RunDesktop(PlatformWindow* window);
// Closes the toolkit; no window is shown any more.
void CloseDesktop();
