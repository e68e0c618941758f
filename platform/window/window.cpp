/*
 * Keeps a window's pixels and state and carries changes to the view that shows them. A blit or
 * fill alters the pixels and merges its rectangle into the untaken changes under the client lock,
 * then tells the listener once the lock is released; the view later collects and clears that
 * record with TakeWindowChanges. Repaints start from the other end: InvalidateWindowRect gathers
 * an area and UpdateWindow passes it to the paint handler on the calling thread. Callbacks are
 * called here with neither the client lock nor `state` held.
 */
#include "platform/window/window.h"

#include <atomic>
#include <algorithm>
#include <cassert>
#include <memory>
#include <mutex>
#include <string>

#include "platform/time/clock_link.h"


struct PlatformWindow {
  std::unique_ptr<Surface> client;
  // Guarded by client->lock: what the view has not taken yet.
  Rect unpresented;
  uint64_t unpresented_due = 0;
  // The last change's stamp, not the largest; unlike unpresented_due it survives
  // TakeWindowChanges.
  uint64_t latest_due = 0;
  uint64_t planned_look = 0;   // the view looks by itself when the output reaches it (0 = no plan)
  // Guarded by `state`.
  mutable std::mutex state;
  WindowChangeListener listener = nullptr;
  void* listener_context = nullptr;
  WindowPaintHandler paint = nullptr;
  Rect invalid;
  std::string title;
  PlatformMenu* menu = nullptr;
  WindowStateListener state_listener = nullptr;
  void* state_context = nullptr;
  std::atomic<WindowProcedure> procedure{nullptr};
  WindowPlacement placement;
  std::atomic<bool> shown{false};
};

namespace {

std::atomic<const WindowPresenter*> presenter{nullptr};  // any thread reads it

// Marks a change for the view; the client lock is held. False when the view
// need not be told: it looks by itself no later than the change is due.
bool NoteChangeLocked(PlatformWindow* w, const Rect& changed, uint64_t due) {
  w->unpresented = UnionRect(w->unpresented, changed);
  // The merged rectangle is taken as one, so changes due at 300 and 500 are reported together as
  // due at 500.
  w->unpresented_due = std::max(w->unpresented_due, due);
  w->latest_due = due;
  // With a look planned at 500, a change due at 500 or 700 waits for it; one due at 400, or at
  // once (0), must be told.
  return !(w->planned_look != 0 && due != 0 && w->planned_look <= due);
}

void TellView(PlatformWindow* w, const Rect& changed, uint64_t due) {
  if (changed.Empty()) return;
  WindowChangeListener listener;
  void* context;
  {
    // Copied as a pair under the lock so the context belongs to the listener, and called outside
    // it so the listener may use functions that take `state`.
    std::lock_guard hold(w->state);
    listener = w->listener;
    context = w->listener_context;
  }
  if (listener) listener(context, changed, due);
}

}  // namespace

PlatformWindow* CreatePlatformWindow(int32_t client_width, int32_t client_height) {
  auto* w = new PlatformWindow;
  w->client = CreateSurface(client_width, client_height, kWindowGrey);
  w->unpresented = {0, 0, client_width, client_height};  // a new view shows the background first
  return w;
}

void DestroyPlatformWindow(PlatformWindow* window) { delete window; }

const Surface& WindowClientPixels(const PlatformWindow* window) { return *window->client; }

Rect BlitToWindow(PlatformWindow* window, int32_t x, int32_t y, const Surface& source, Rect source_rect) {
  assert(&source != window->client.get() && "copy from a surface, not from the window itself");
  const uint64_t due = clock_link::TickStampOnThisThread();
  Rect changed;
  bool tell = false;
  {
    // Taking both locks in one step avoids a deadlock with a thread that takes the same two in the
    // opposite order.
    std::scoped_lock hold(window->client->lock, source.lock);
    changed = CopyChangesLocked(*window->client, x, y, source, source_rect);
    // A copy that alters no pixel leaves the record and its stamps alone and wakes nobody.
    if (!changed.Empty()) tell = NoteChangeLocked(window, changed, due);
  }
  if (tell) TellView(window, changed, due);
  return changed;
}

Rect FillWindowRect(PlatformWindow* window, Rect rect, Colour colour) {
  const uint64_t due = clock_link::TickStampOnThisThread();
  Surface& client = *window->client;
  // Clipping first keeps the row indexes inside the pixels. Unlike a blit, a fill reports the
  // whole clipped area even where the colour was already there.
  rect = IntersectRect(rect, {0, 0, client.width, client.height});
  if (rect.Empty()) return {};
  bool tell;
  {
    std::lock_guard hold(client.lock);
    for (int32_t row = rect.top; row < rect.bottom; ++row)
      std::fill_n(&client.pixels[size_t(row) * size_t(client.width) + size_t(rect.left)], rect.Width(), colour);
    tell = NoteChangeLocked(window, rect, due);
  }
  if (tell) TellView(window, rect, due);
  return rect;
}

void SetWindowChangeListener(PlatformWindow* window, WindowChangeListener listener, void* context) {
  std::lock_guard hold(window->state);
  window->listener = listener;
  window->listener_context = context;
}

Rect TakeWindowChanges(PlatformWindow* window, std::vector<Colour>& presented, uint64_t* due_frame) {
  const Surface& client = *window->client;
  std::lock_guard hold(client.lock);
  Rect r = window->unpresented;
  if (due_frame) *due_frame = window->unpresented_due;
  // A view's first frame is the whole client area.
  if (presented.size() != client.pixels.size()) {
    // A resized buffer holds no earlier picture to build on, so the recorded rectangle alone would
    // leave the rest wrong.
    presented.resize(client.pixels.size());
    r = {0, 0, client.width, client.height};
  }
  for (int32_t row = r.top; row < r.bottom; ++row) {
    const size_t at = size_t(row) * size_t(client.width) + size_t(r.left);
    std::copy_n(&client.pixels[at], r.Width(), &presented[at]);
  }
  // Cleared under the same lock as the copy; a change landing between the two would otherwise
  // never reach the view.
  window->unpresented = {};
  window->unpresented_due = 0;
  window->planned_look = 0;  // looking now: the next change is told unless a new plan says otherwise
  return r;
}

// Call it after TakeWindowChanges, which drops the plan; a change made between the two calls is
// told as usual.
void PlanWindowLook(PlatformWindow* window, uint64_t frame) {
  std::lock_guard hold(window->client->lock);
  window->planned_look = frame;
}

uint64_t LatestWindowChangeFrame(const PlatformWindow* window) {
  std::lock_guard hold(window->client->lock);
  return window->latest_due;
}

void SetWindowPaintHandler(PlatformWindow* window, WindowPaintHandler handler) {
  std::lock_guard hold(window->state);
  window->paint = handler;
}

void InvalidateWindowRect(PlatformWindow* window, Rect rect) {
  std::lock_guard hold(window->state);
  rect = IntersectRect(rect, {0, 0, window->client->width, window->client->height});
  // Separate areas become one spanning rectangle: (0,0)-(10,10) and (50,50)-(60,60) give
  // (0,0)-(60,60).
  window->invalid = UnionRect(window->invalid, rect);
}

void UpdateWindow(PlatformWindow* window) {
  WindowPaintHandler paint;
  Rect invalid;
  {
    std::lock_guard hold(window->state);
    paint = window->paint;
    invalid = window->invalid;
    // Cleared before painting, so an area invalidated during the paint stays pending for the next
    // update.
    window->invalid = {};
  }
  if (paint && !invalid.Empty()) paint(window, invalid);
  const WindowPresenter* p = presenter.load();
  // Runs after the paint handler so the presenter finds the new pixels; a missing handler does not
  // prevent it.
  if (p && p->painted && window->shown && !invalid.Empty()) p->painted(window);
}

// Only the pointer is kept, so the presenter must stay alive while installed.
void SetWindowPresenter(const WindowPresenter* p) { presenter = p; }

void ShowWindow(PlatformWindow* window) {
  // The exchange lets one caller through even when two threads show the window together; the flag
  // is already set when `show` runs.
  if (window->shown.exchange(true)) return;
  const WindowPresenter* p = presenter.load();
  if (p && p->show) p->show(window);
}

bool IsWindowShown(const PlatformWindow* window) { return window->shown; }

namespace {

void TellStateListener(PlatformWindow* w) {
  WindowStateListener listener;
  void* context;
  {
    std::lock_guard hold(w->state);
    listener = w->state_listener;
    context = w->state_context;
  }
  if (listener) listener(context);
}

}  // namespace

void SetWindowTitle(PlatformWindow* window, const char* title) {
  {
    std::lock_guard hold(window->state);
    window->title = title ? title : "";
  }
  // Outside the scope above, so the listener can call GetWindowTitle, which locks `state` itself.
  TellStateListener(window);
}

int GetWindowTitle(const PlatformWindow* window, char* buffer, int size) {
  if (!buffer || size <= 0) return 0;
  std::lock_guard hold(window->state);
  // Size 256 allows 255 title bytes; size 1 gives just the NUL, which string::copy does not write
  // itself.
  const size_t n = std::min(window->title.size(), size_t(size - 1));
  window->title.copy(buffer, n);
  buffer[n] = '\0';
  return int(n);
}

void SetWindowMenu(PlatformWindow* window, PlatformMenu* menu) {
  {
    std::lock_guard hold(window->state);
    // The former menu is not destroyed here; StopPlinkat fetches it, detaches it and then destroys
    // it.
    window->menu = menu;
  }
  TellStateListener(window);
}

PlatformMenu* GetWindowMenu(const PlatformWindow* window) {
  std::lock_guard hold(window->state);
  return window->menu;
}

void SetWindowStateListener(PlatformWindow* window, WindowStateListener listener, void* context) {
  std::lock_guard hold(window->state);
  window->state_listener = listener;
  window->state_context = context;
}

void SetWindowProcedure(PlatformWindow* window, WindowProcedure procedure) { window->procedure = procedure; }

intptr_t SendWindowMessage(PlatformWindow* window, uint32_t message, uintptr_t wparam, intptr_t lparam) {
  // Loaded once, so the null test and the call use the same procedure.
  WindowProcedure procedure = window->procedure.load();
  return procedure ? procedure(window, message, wparam, lparam) : 0;
}

intptr_t DefWindowProc(PlatformWindow* window, uint32_t message, uintptr_t, intptr_t) {
  // Goes back through the window's own procedure: MainWindowProc leaves WM_CLOSE to this function
  // and answers WM_DESTROY by posting the quit. The PlatformWindow itself lives on until
  // DestroyPlatformWindow.
  if (message == WM_CLOSE) SendWindowMessage(window, WM_DESTROY, 0, 0);
  return 0;
}

void SetWindowPlacement(PlatformWindow* window, const WindowPlacement& placement) {
  std::lock_guard hold(window->state);
  // Stored whole under the lock, so a reader never gets one placement's x with another's width.
  window->placement = placement;
}

WindowPlacement GetWindowPlacement(const PlatformWindow* window) {
  std::lock_guard hold(window->state);
  return window->placement;
}
