#include "shell/main_window.h"

#include <atomic>
#include <string>

#include "display/display_target.h"
#include "display/scan_strip.h"
#include "display/screen_surface.h"
#include "display/title_card.h"
#include "engine/engine.h"
#include "engine/engine_hooks.h"
#include "platform/system/instance.h"
#include "platform/window/menu.h"
#include "platform/system/resources.h"
#include "platform/system/text.h"
#include "platform/window/system_metrics.h"
#include "shell/commands.h"
#include "shell/song_menus.h"
#include "sound/sound_output.h"

namespace {

std::atomic<PlatformWindow*> main_window{nullptr};  // written by the window thread, read by ticks

void Paint(PlatformWindow* window, const Rect& invalid) {
  SendWindowMessage(window, WM_PAINT, 0, reinterpret_cast<intptr_t>(&invalid));
}

PlatformWindow* CreateMainWindow(const EditionProfile& edition) {
  PlatformWindow* window = CreatePlatformWindow(kClientWidth, kClientHeight);
  SetWindowTitle(window, edition.window_title);
  if (auto menu = FindResource("MAINMENU", "MENU")) SetWindowMenu(window, LoadMenuTemplate(*menu));
  SetWindowPlacement(window, MainWindowPlacement(edition.frame_metrics));
  SetWindowProcedure(window, &MainWindowProc);
  SetWindowPaintHandler(window, &Paint);
  SendWindowMessage(window, WM_CREATE, 0, 0);
  return window;
}

}  // namespace

PlatformWindow* MainWindow() { return main_window.load(); }

std::string EditionTitle() {
  std::string title = ShownShiftJis(CurrentEdition().window_title);
  if (const size_t bracket = title.rfind('['); bracket != std::string::npos) title.erase(bracket);
  while (!title.empty() && title.back() == ' ') title.pop_back();
  return title;
}

WindowPlacement MainWindowPlacement(FrameMetrics frame) {
  using enum SystemMetric;
  WindowPlacement p;
  if (frame == FrameMetrics::dialog_frame) {
    p.width = 2 * GetSystemMetric(cx_dlgframe) + kClientWidth;
    p.height = GetSystemMetric(cy_caption) + 2 * GetSystemMetric(cy_dlgframe) + GetSystemMetric(cy_menu) +
               kClientHeight;
  } else {
    // The sizing frame is 1 px wider than the dialog frame, hence 318 and 238.
    p.width = 2 * GetSystemMetric(cx_frame) + kClientWidth - 2;
    p.height = GetSystemMetric(cy_caption) + 2 * GetSystemMetric(cy_frame) + GetSystemMetric(cy_menu) +
               kClientHeight - 2;
  }
  p.x = (GetSystemMetric(cx_screen) - p.width) / 2;
  p.y = (GetSystemMetric(cy_screen) - p.height) / 2;
  return p;
}

intptr_t MainWindowProc(PlatformWindow* window, uint32_t message, uintptr_t wparam, intptr_t lparam) {
  switch (message) {
    case WM_CREATE:
      BuildSongMenus(GetWindowMenu(window));
      return 0;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    case WM_PAINT:
      BlitSurfaceToWindow(window, *reinterpret_cast<const Rect*>(lparam));
      return 0;
    case WM_ACTIVATEAPP:
      SetStripRunning(wparam != 0);
      return 0;
    case WM_COMMAND:
      RunCommand(window, uint16_t(wparam & 0xFFFF));
      return 0;
    default:
      return DefWindowProc(window, message, wparam, lparam);
  }
}

PlatformWindow* StartPlinkat(const char* instance_name) {
  const EditionProfile& edition = CurrentEdition();
  if (!AcquireSingleInstance(instance_name)) return nullptr;
  DescribeSingleInstance(instance_name, (EditionTitle() + ", edition " + edition.edition_name).c_str());
  PlatformWindow* window = CreateMainWindow(edition);
  ShowWindow(window);
  PrepareScreen(window);  // its update shows the picture before the sound starts
  // The engine's calls up into the shell and the display.
  JoinEngineToSoundDevice();
  JoinEngineToProgram({.StepScanStrip = &StepScanStrip, .PlayNextSong = &PlayNextSong});
  // Without sound (no device, or an engine that did not start) the program
  // runs on silently: the menus, the title card and the strip's clock stay.
  (void)OpenSoundDevice();
  if (edition.has_keep_alive_sample) {
    // A missing keep-alive sample leaves the slot empty, and playing it does nothing.
    (void)LoadSlotSample("DUMMY", 0);
    PlaySlot(0, kSlotLoop);
  }
  CreateTitleFont(16);
  main_window = window;
  SetDisplayWindow(window);
  return window;
}

void StopPlinkat(PlatformWindow* window) {
  // No tick may run on into a process that is tearing down.
  EngineStop();
  CloseSoundDevice();
  DeleteTitleFont();
  main_window = nullptr;
  SetDisplayWindow(nullptr);
  JoinEngineToProgram({});
  PlatformMenu* menu = GetWindowMenu(window);
  SetWindowMenu(window, nullptr);
  DestroyMenu(menu);
  DestroyPlatformWindow(window);
}
