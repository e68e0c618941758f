// The model side of the Win32 window (see win32_bridge.h).
#include <chrono>
#include <mutex>

#include "platform/time/clock_link.h"
#include "platform/window/menu.h"
#include "platform/window/message_box.h"
#include "platform/window/message_loop.h"
#include "platform/window/system_metrics.h"
#include "platform/win32/win32_bridge.h"
#include "platform/window/window.h"

namespace win32_model {

static_assert(kWidth == kClientWidth && kHeight == kClientHeight);

namespace {

// The notices the listeners pass on, under a lock held only to read or
// change them, so a listener racing with the view's end posts nothing after it.
struct Link {
  std::mutex lock;
  ChangeNotice changes = nullptr;   // guarded by lock
  QuitNotice quit = nullptr;        // guarded by lock
};
Link link;

// The notice runs while the lock is held, so once Listen has replaced it, no call to the old one
// is still under way. std::mutex is not recursive: a notice that called Listen on the same thread
// would deadlock.
void Notify(uint32_t what) {
  std::lock_guard hold(link.lock);
  if (link.changes) link.changes(what);
}
void OnPixels(void*, const Rect&, uint64_t) { Notify(kPixels); }
void OnState(void*) { Notify(kTitle | kMenus); }
void OnMenus(void*) { Notify(kMenus); }
void OnQuit(void*, int32_t code) {
  std::lock_guard hold(link.lock);
  if (link.quit) link.quit(code);
}

// Copies one item and, by recursion, the items below it, so the result keeps no reference into the
// menu snapshot. A kind other than popup or separator becomes a command.
MenuEntry Entry(const MenuItemView& item) {
  MenuEntry e;
  e.kind = item.kind == MenuItemView::Kind::popup       ? MenuEntry::Kind::popup
           : item.kind == MenuItemView::Kind::separator ? MenuEntry::Kind::separator
                                                         : MenuEntry::Kind::command;
  e.id = item.id;
  e.text = item.text;
  e.checked = item.checked;
  e.is_default = item.is_default;
  for (const MenuItemView& sub : item.items) e.items.push_back(Entry(sub));
  return e;
}

}  // namespace

// The notices are stored before the listeners go in, so the first listener call already finds
// them. On removal the same order clears them first: a listener still running then sees null and
// passes nothing on.
void Listen(PlatformWindow* window, ChangeNotice changes, QuitNotice quit) {
  {
    std::lock_guard hold(link.lock);
    link.changes = changes;
    link.quit = quit;
  }
  // The pixel, state and menu listeners go in and out with `changes`; the quit listener depends on
  // `quit` alone.
  const bool on = changes != nullptr;
  SetWindowChangeListener(window, on ? &OnPixels : nullptr, nullptr);
  SetWindowStateListener(window, on ? &OnState : nullptr, nullptr);
  SetMenuChangeListener(on ? &OnMenus : nullptr, nullptr);
  SetQuitListener(quit ? &OnQuit : nullptr, nullptr);
}

bool QuitAsked(int32_t* code) { return QuitRequested(code); }

std::string Title(PlatformWindow* window) {
  char title[512];
  GetWindowTitle(window, title, sizeof title);
  return title;
}

std::vector<MenuEntry> Menus(PlatformWindow* window) {
  std::vector<MenuEntry> entries;
  for (const MenuItemView& item : SnapshotMenu(GetWindowMenu(window))) entries.push_back(Entry(item));
  return entries;
}

PixelChange TakePixels(PlatformWindow* window, std::vector<uint32_t>& pixels) {
  uint64_t due = 0;
  const Rect r = TakeWindowChanges(window, pixels, &due);   // Colour is 0x00RRGGBB
  // An empty rectangle gives a default PixelChange, and the frame in `due` is dropped with it.
  if (r.Empty()) return {};
  return PixelChange{r.left, r.top, r.right, r.bottom, due};
}

// The cast cuts toward zero: 16.9 ms ahead gives 16, and 0.9 ms gives 0. A time already past gives
// 0, as does a frame for which LiveFrameTime has no time.
int32_t MillisecondsUntil(uint64_t due_frame) {
  std::chrono::steady_clock::time_point at;
  if (!clock_link::LiveFrameTime(due_frame, &at)) return 0;
  const auto ahead = std::chrono::duration_cast<std::chrono::milliseconds>(at - std::chrono::steady_clock::now());
  return ahead.count() > 0 ? int32_t(ahead.count()) : 0;
}

void Command(PlatformWindow* window, uint16_t id) { SendWindowMessage(window, WM_COMMAND, id, 0); }
void Activate(PlatformWindow* window, bool active) { SendWindowMessage(window, WM_ACTIVATEAPP, active ? 1 : 0, 0); }
void Close(PlatformWindow* window) { SendWindowMessage(window, WM_CLOSE, 0, 0); }

void ShowMessageBoxesWith(MessageBoxShower shower) { SetMessageBoxHandler(shower); }
void NoteScreenSize(int32_t width, int32_t height) { SetScreenSize(width, height); }

}  // namespace win32_model
