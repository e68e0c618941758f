// Where the display draws, as the shell or a tool sets it.
#include "display/display_target.h"

#include <atomic>

namespace {

std::atomic<PlatformWindow*> display_window{nullptr};  // written by the window thread, read by ticks
std::atomic<bool> strip_running{false};

}  // namespace

void SetDisplayWindow(PlatformWindow* window) { display_window.store(window); }

PlatformWindow* DisplayWindow() { return display_window.load(); }

void SetStripRunning(bool running) { strip_running.store(running); }

bool StripRunning() { return strip_running.load(); }
