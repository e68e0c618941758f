// The desktop on Win32: a real main window of the class the program
// registers, its menu bar mirrored from our menu model, the client area
// painted through GDI from the model's pixels, MessageBoxW for message
// boxes, and the system's message loop. Everything here runs on the window
// thread; the model's listeners (any thread) only post a private message.
#include <windows.h>
// The system names a function of its own (desktops of a window station) so;
// ours is platform/window/desktop.h's.
#undef OpenDesktop

#include <algorithm>
#include <atomic>
#include <chrono>
#include <deque>
#include <string>
#include <vector>

#include "platform/window/desktop.h"
#include "platform/win32/win32_bridge.h"
#include "platform/win32/win32_window.h"

namespace {

using win32_model::kHeight;
using win32_model::kWidth;
using win32_model::MenuEntry;

constexpr UINT kModelChanged = WM_APP + 1;   // the changes are in pending_changes
constexpr UINT kQuitAsked = WM_APP + 2;      // wParam: the exit code
constexpr UINT_PTR kDueTimer = 1;
constexpr DWORD kStyle = WS_VISIBLE | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
constexpr uint32_t kGrey = 0x808080;

std::atomic<HWND> shown_window{nullptr};
// Changes posted and not yet taken: one message covers every change made before it runs.
std::atomic<uint32_t> pending_changes{0};

std::wstring Wide(const std::string& sjis) {
  if (sjis.empty()) return {};
  const int size = MultiByteToWideChar(932, 0, sjis.data(), int(sjis.size()), nullptr, 0);
  std::wstring out(size_t(size > 0 ? size : 0), L'\0');
  if (size > 0) MultiByteToWideChar(932, 0, sjis.data(), int(sjis.size()), out.data(), size);
  return out;
}

using Clock = std::chrono::steady_clock;

// A change of the picture, shown once its sound is heard.
struct DueChange {
  Clock::time_point due;
  RECT rect;
  std::vector<uint32_t> patch;   // the new pixels of rect, rows top first
};

struct View {
  PlatformWindow* model = nullptr;
  HWND hwnd = nullptr;
  HMENU bar = nullptr;
  std::vector<MenuEntry> menus;                                    // as the bar shows them
  std::vector<uint32_t> taken = std::vector<uint32_t>(size_t(kWidth) * kHeight, kGrey);
  std::vector<uint32_t> shown = std::vector<uint32_t>(size_t(kWidth) * kHeight, kGrey);
  std::deque<DueChange> due;
};
View* view = nullptr;   // window thread only

// Any thread (the model's listeners): never waits.
void PostChanges(uint32_t what) {
  if ((pending_changes.fetch_or(what) & what) == what) return;   // already asked for
  if (HWND hwnd = shown_window.load()) PostMessageW(hwnd, kModelChanged, 0, 0);
}

void PostQuit(int32_t code) {
  if (HWND hwnd = shown_window.load()) PostMessageW(hwnd, kQuitAsked, WPARAM(code), 0);
}

// Ctrl-C or Ctrl-Break on a console: the quit request, as the quit command makes it.
BOOL WINAPI OnConsoleBreak(DWORD) {
  PostQuit(0);
  return TRUE;
}

// ---- menus ----

MENUITEMINFOW ItemInfo(const MenuEntry& e, std::wstring& text) {
  MENUITEMINFOW info{};
  info.cbSize = sizeof info;
  if (e.kind == MenuEntry::Kind::separator) {
    info.fMask = MIIM_FTYPE;
    info.fType = MFT_SEPARATOR;
    return info;
  }
  text = Wide(e.text);
  info.fMask = MIIM_FTYPE | MIIM_STATE | MIIM_STRING | MIIM_ID;
  info.fType = MFT_STRING;
  info.fState = (e.checked ? MFS_CHECKED : 0u) | (e.is_default ? MFS_DEFAULT : 0u);
  info.wID = e.kind == MenuEntry::Kind::command ? e.id : 0;
  info.dwTypeData = text.data();
  return info;
}

HMENU BuildMenu(const std::vector<MenuEntry>& items, bool bar) {
  HMENU menu = bar ? CreateMenu() : CreatePopupMenu();
  for (const MenuEntry& e : items) {
    std::wstring text;
    MENUITEMINFOW info = ItemInfo(e, text);
    if (e.kind == MenuEntry::Kind::popup) {
      info.fMask |= MIIM_SUBMENU;
      info.hSubMenu = BuildMenu(e.items, false);
    }
    InsertMenuItemW(menu, UINT(GetMenuItemCount(menu)), TRUE, &info);
  }
  return menu;
}

bool SameShape(const std::vector<MenuEntry>& a, const std::vector<MenuEntry>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i].kind != b[i].kind || !SameShape(a[i].items, b[i].items)) return false;
  return true;
}

bool SameItem(const MenuEntry& a, const MenuEntry& b) {
  return a.id == b.id && a.text == b.text && a.checked == b.checked && a.is_default == b.is_default;
}

// Changes in place only the items that differ, so a popup the user holds
// open stays open when auto-advance moves the default item. True when an
// item of this menu itself changed.
bool UpdateMenu(HMENU menu, const std::vector<MenuEntry>& now, const std::vector<MenuEntry>& before) {
  bool changed = false;
  for (size_t i = 0; i < now.size(); ++i) {
    if (now[i].kind == MenuEntry::Kind::popup) UpdateMenu(GetSubMenu(menu, int(i)), now[i].items, before[i].items);
    if (now[i].kind == MenuEntry::Kind::separator || SameItem(now[i], before[i])) continue;
    std::wstring text;
    MENUITEMINFOW info = ItemInfo(now[i], text);
    if (now[i].kind == MenuEntry::Kind::popup) info.fMask &= ~UINT(MIIM_ID);
    SetMenuItemInfoW(menu, UINT(i), TRUE, &info);
    changed = true;
  }
  return changed;
}

void ShowMenus() {
  std::vector<MenuEntry> now = win32_model::Menus(view->model);
  if (view->bar && SameShape(now, view->menus)) {
    if (UpdateMenu(view->bar, now, view->menus)) DrawMenuBar(view->hwnd);
  } else {
    HMENU old = view->bar;
    view->bar = BuildMenu(now, true);
    SetMenu(view->hwnd, view->bar);
    if (old) DestroyMenu(old);
  }
  view->menus = std::move(now);
}

// ---- title and pixels ----

void ShowTitle() { SetWindowTextW(view->hwnd, Wide(win32_model::Title(view->model)).c_str()); }

// Shows every change that is due, in order, and waits for the next.
void PresentDue() {
  KillTimer(view->hwnd, kDueTimer);
  const Clock::time_point now = Clock::now();
  RECT changed{};
  while (!view->due.empty() && view->due.front().due <= now + std::chrono::microseconds(500)) {
    const DueChange& c = view->due.front();
    const int32_t w = c.rect.right - c.rect.left;
    for (int32_t y = c.rect.top; y < c.rect.bottom; ++y)
      std::copy_n(&c.patch[size_t(y - c.rect.top) * w], w, &view->shown[size_t(y) * kWidth + c.rect.left]);
    UnionRect(&changed, &changed, &c.rect);
    view->due.pop_front();
  }
  if (!IsRectEmpty(&changed)) InvalidateRect(view->hwnd, &changed, FALSE);
  if (!view->due.empty()) {
    const auto wait = std::chrono::ceil<std::chrono::milliseconds>(view->due.front().due - now).count();
    SetTimer(view->hwnd, kDueTimer, UINT(std::max<int64_t>(1, wait)), nullptr);
  }
}

void TakePixels() {
  const win32_model::PixelChange c = win32_model::TakePixels(view->model, view->taken);
  if (c.right <= c.left || c.bottom <= c.top) return;
  // Only the changed rectangle is kept: a strip step changes a narrow band.
  DueChange change{Clock::now() + std::chrono::milliseconds(win32_model::MillisecondsUntil(c.due_frame)),
                   RECT{c.left, c.top, c.right, c.bottom}, {}};
  change.patch.reserve(size_t(c.right - c.left) * (c.bottom - c.top));
  for (int32_t y = c.top; y < c.bottom; ++y) {
    const uint32_t* row = &view->taken[size_t(y) * kWidth];
    change.patch.insert(change.patch.end(), row + c.left, row + c.right);
  }
  view->due.push_back(std::move(change));
  PresentDue();
}

void Paint(HWND hwnd) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = kWidth;
  info.bmiHeader.biHeight = -kHeight;   // rows top first
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;       // 0x00RRGGBB is a 32-bit DIB pixel as it is
  info.bmiHeader.biCompression = BI_RGB;
  SetDIBitsToDevice(dc, 0, 0, kWidth, kHeight, 0, 0, 0, kHeight, view->shown.data(), &info, DIB_RGB_COLORS);
  EndPaint(hwnd, &ps);
}

LRESULT CALLBACK MainWindowProcedure(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  if (!view || !view->hwnd) return DefWindowProcW(hwnd, message, wparam, lparam);
  switch (message) {
    case kModelChanged: {
      const uint32_t what = pending_changes.exchange(0);
      if (what & win32_model::kPixels) TakePixels();
      if (what & win32_model::kTitle) ShowTitle();
      if (what & win32_model::kMenus) ShowMenus();
      return 0;
    }
    case kQuitAsked:
      PostQuitMessage(int(wparam));
      return 0;
    case WM_TIMER:
      if (wparam == kDueTimer) PresentDue();
      return 0;
    case WM_COMMAND:
      if (HIWORD(wparam) == 0 && lparam == 0) win32_model::Command(view->model, LOWORD(wparam));
      return 0;
    case WM_ACTIVATEAPP:
      win32_model::Activate(view->model, wparam != 0);
      return 0;
    case WM_CLOSE:
      // The program's procedure decides; the loop ends on its quit request.
      win32_model::Close(view->model);
      return 0;
    case WM_ERASEBKGND:
      return 1;   // the picture covers the whole client area
    case WM_PAINT:
      Paint(hwnd);
      return 0;
    default:
      return DefWindowProcW(hwnd, message, wparam, lparam);
  }
}

void ShowBox(const char* text, const char* caption) {
  MessageBoxW(shown_window.load(), Wide(text).c_str(), Wide(caption).c_str(), MB_OK);
}

// Outer size for a client area of 320 x 240 under the menu bar, centred on the screen.
RECT Placement() {
  RECT r{0, 0, kWidth, kHeight};
  AdjustWindowRectEx(&r, kStyle, TRUE, 0);
  const LONG w = r.right - r.left, h = r.bottom - r.top;
  const LONG x = (GetSystemMetrics(SM_CXSCREEN) - w) / 2, y = (GetSystemMetrics(SM_CYSCREEN) - h) / 2;
  return RECT{x, y, x + w, y + h};
}

}  // namespace

int OpenDesktop(int*, char**) {
  win32_model::NoteScreenSize(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
  win32_model::ShowMessageBoxesWith(&ShowBox);
  SetConsoleCtrlHandler(&OnConsoleBreak, TRUE);
  return 1;
}

int RunDesktop(PlatformWindow* window) {
  HINSTANCE instance = GetModuleHandleW(nullptr);
  // The class is named by the first title, status and all.
  const std::wstring title = Wide(win32_model::Title(window));
  WNDCLASSEXW cls{};
  cls.cbSize = sizeof cls;
  cls.lpfnWndProc = &MainWindowProcedure;
  cls.hInstance = instance;
  cls.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(1));   // the edition's icon (plinkat.rc)
  if (!cls.hIcon) cls.hIcon = LoadIconW(nullptr, MAKEINTRESOURCEW(32512));   // IDI_APPLICATION
  cls.hIconSm = cls.hIcon;
  cls.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));              // IDC_ARROW
  cls.hbrBackground = static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH));
  cls.lpszClassName = title.c_str();
  if (!RegisterClassExW(&cls)) return 0;

  View v;
  v.model = window;
  v.menus = win32_model::Menus(window);
  v.bar = BuildMenu(v.menus, true);
  view = &v;
  const RECT at = Placement();
  HWND hwnd = CreateWindowExW(0, title.c_str(), title.c_str(), kStyle, at.left, at.top, at.right - at.left,
                              at.bottom - at.top, nullptr, v.bar, instance, nullptr);
  if (!hwnd) {
    view = nullptr;
    DestroyMenu(v.bar);
    UnregisterClassW(title.c_str(), instance);
    return 0;
  }
  // A menu bar that wraps onto a second row takes client height: grow the window by it.
  RECT client;
  GetClientRect(hwnd, &client);
  if (client.bottom != kHeight)
    SetWindowPos(hwnd, nullptr, 0, 0, at.right - at.left, at.bottom - at.top + kHeight - client.bottom,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  v.hwnd = hwnd;
  shown_window = hwnd;
  SetWin32MainWindowHandle(hwnd);
  pending_changes = 0;
  win32_model::Listen(window, &PostChanges, &PostQuit);
  TakePixels();
  ShowTitle();
  ShowMenus();
  win32_model::Activate(window, GetActiveWindow() == hwnd);
  UpdateWindow(hwnd);

  int32_t code = 0;
  if (!win32_model::QuitAsked(&code)) {
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
    win32_model::QuitAsked(&code);
  }
  win32_model::Listen(window, nullptr, nullptr);
  shown_window = nullptr;
  SetWin32MainWindowHandle(nullptr);
  v.hwnd = nullptr;
  DestroyWindow(hwnd);   // also destroys the menu bar it holds
  view = nullptr;
  UnregisterClassW(title.c_str(), instance);
  return code;
}

void CloseDesktop() {
  SetConsoleCtrlHandler(&OnConsoleBreak, FALSE);
  win32_model::ShowMessageBoxesWith(nullptr);
}
