#pragma once
// The window model: a window's client-area pixels (what the window shows),
// its pending repaint, and the view that presents it. Offers: copies and
// fills into the client area, each telling the view which rectangle changed
// and from which output frame it applies; repaint requests handled by the
// window's paint handler.
// Limits: the client area has a fixed size; no child windows.
//
// A view (headless in tests and tools, the desktop window in the program)
// is told of changes through its listener and takes them with
// TakeWindowChanges on its own thread; no drawing thread waits for it.
// Thread contract: any thread unless a function says otherwise.
#include <atomic>
#include <cstdint>
#include <vector>

#include "platform/graphics/drawing.h"
#include "platform/window/message_loop.h"

struct PlatformWindow;
struct PlatformMenu;

// The client area of the main window, in px.
constexpr int32_t kClientWidth = 320;
constexpr int32_t kClientHeight = 240;

// A window whose client area is width x height px of the grey background.
PlatformWindow* CreatePlatformWindow(int32_t client_width, int32_t client_height);
// Releases a window no thread draws into or views any more.
void DestroyPlatformWindow(PlatformWindow* window);

// The client-area pixels (read them under their lock, or through TakeWindowChanges).
const Surface& WindowClientPixels(const PlatformWindow* window);

// Copies `source_rect` of `source` into the client area at (x, y), clipped,
// and tells the view of the pixels that differ. Returns the rectangle that
// changed (empty when the client area showed all of it already).
Rect BlitToWindow(PlatformWindow* window, int32_t x, int32_t y, const Surface& source, Rect source_rect);
// Fills `rect` of the client area (clipped) and tells the view.
Rect FillWindowRect(PlatformWindow* window, Rect rect, Colour colour);

// Told of every change (but see PlanWindowLook), on the changing thread after its lock is released:
// `changed` in client coordinates, `due_frame` the output frame from which
// the change belongs on screen (the tick's frame when a tick drew it, 0 =
// at once). Must return quickly and never wait.
using WindowChangeListener = void (*)(void* context, const Rect& changed, uint64_t due_frame);
// Installs the view's listener (null removes it).
void SetWindowChangeListener(PlatformWindow* window, WindowChangeListener listener, void* context);

// For views: copies every pixel changed since the last call into `presented`
// (width x height, rows top first), in one step under the client lock, so a
// view never shows part of a copy. Returns the changed rectangle (empty when
// none) and the latest due frame of the changes in *due_frame.
Rect TakeWindowChanges(PlatformWindow* window, std::vector<Colour>& presented, uint64_t* due_frame);
// For views that look by themselves: the view will take the changes when the
// output reaches `frame` (0 = no plan), so until its next TakeWindowChanges a
// change due at or after that frame is not told to the listener. A strip that
// steps once a tick then costs the view one wake-up a step, not two.
void PlanWindowLook(PlatformWindow* window, uint64_t frame);
// Frame stamp of the latest change (0 when it was not made inside a tick).
uint64_t LatestWindowChangeFrame(const PlatformWindow* window);

// The repaint of an invalid rectangle, in client coordinates.
using WindowPaintHandler = void (*)(PlatformWindow* window, const Rect& invalid);
// Installs the paint handler (the main window procedure's paint message).
void SetWindowPaintHandler(PlatformWindow* window, WindowPaintHandler handler);
// Adds `rect` to the part of the client area that needs repainting.
void InvalidateWindowRect(PlatformWindow* window, Rect rect);
// Repaints the pending invalid part at once, on the calling thread, through
// the paint handler; nothing when none is pending.
void UpdateWindow(PlatformWindow* window);

// Showing the window. A desktop installs a presenter: `show` makes the view
// visible; `painted`, after UpdateWindow has painted, shows the picture before
// UpdateWindow returns, as a real window's first paint does. Both run on the
// thread that shows or updates; a presenter that can present only on its own
// thread ignores the others (its change listener covers them) and never waits
// for another thread. Without one (tests, tools) showing only sets the flag.
struct WindowPresenter {
  void (*show)(PlatformWindow* window) = nullptr;
  void (*painted)(PlatformWindow* window) = nullptr;
};
// Installs the presenter for every window; null removes it. Window thread.
void SetWindowPresenter(const WindowPresenter* presenter);
// Makes the window visible (start-up does it once, before the first paint).
void ShowWindow(PlatformWindow* window);
bool IsWindowShown(const PlatformWindow* window);

// The window title, Shift-JIS. Views are told through the state listener.
void SetWindowTitle(PlatformWindow* window, const char* title);
// Copies the title into `buffer` (at most size - 1 bytes, then a NUL); its length.
int GetWindowTitle(const PlatformWindow* window, char* buffer, int size);
// The window's menu bar (the window does not own it); null = none.
void SetWindowMenu(PlatformWindow* window, PlatformMenu* menu);
PlatformMenu* GetWindowMenu(const PlatformWindow* window);
// Told after the title or the menu bar changes, on the changing thread,
// outside every lock; must return quickly and never wait. Null removes it.
using WindowStateListener = void (*)(void* context);
void SetWindowStateListener(PlatformWindow* window, WindowStateListener listener, void* context);

// The window's procedure (platform/window/message_loop.h); messages sent to the
// window run it on the sending thread. Set before the first message.
void SetWindowProcedure(PlatformWindow* window, WindowProcedure procedure);
// Runs the window's procedure with the message now; its result (0 without a procedure).
intptr_t SendWindowMessage(PlatformWindow* window, uint32_t message, uintptr_t wparam, intptr_t lparam);
// What a window does with a message its procedure leaves: closing destroys
// it (WM_DESTROY is sent); everything else is ignored. 0.
intptr_t DefWindowProc(PlatformWindow* window, uint32_t message, uintptr_t wparam, intptr_t lparam);
// Where the window frame stands on the screen and its outer size, in px, as start-up placed it.
struct WindowPlacement {
  int32_t x = 0, y = 0, width = 0, height = 0;
};
void SetWindowPlacement(PlatformWindow* window, const WindowPlacement& placement);
WindowPlacement GetWindowPlacement(const PlatformWindow* window);
