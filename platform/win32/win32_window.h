#pragma once
// The shown main window of the Win32 desktop, for the other Win32 services
// (DirectSound's cooperative level). Includes windows.h: platform/win32 only.
#include <windows.h>

// The main window while the desktop shows it; null before and after. Any thread.
HWND Win32MainWindowHandle();
// The desktop notes its window when it shows it, and null when it goes. Window thread.
void SetWin32MainWindowHandle(HWND window);
