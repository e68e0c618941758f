/*
 * Holds one window handle in an atomic, so threads read it without a lock.
 */
#include "platform/win32/win32_window.h"

#include <atomic>

namespace {
std::atomic<HWND> main_handle{nullptr};
}  // namespace

HWND Win32MainWindowHandle() { return main_handle.load(); }
void SetWin32MainWindowHandle(HWND window) { main_handle = window; }
