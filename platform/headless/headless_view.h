#pragma once
// The headless view: presents a window's pixels on a thread of its own, as a
// desktop view would, into a buffer that tests and tools read. Each change
// the window reports is taken whole (TakeWindowChanges), so every presented
// frame is a picture the window really held, and shown once the output plays
// the frame of the tick that drew it (platform/window/presentation.h).
// Limits: one view at a time; nothing is shown on a screen.
// Thread contract: Start/Stop on one thread (the test's or tool's main
// thread); the readers from any thread.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/graphics/drawing.h"
#include "platform/window/window.h"

// Called on the view thread after each presentation with the whole presented
// frame, the rectangle that changed and the frame's due output frame.
using PresentObserver = void (*)(const std::vector<Colour>& frame, const Rect& changed, uint64_t due_frame);

// Starts presenting `window` (the whole client area at once, then each change).
void StartHeadlessView(PlatformWindow* window);
// Presents what is still pending, then stops the view thread and removes its listener.
void StopHeadlessView();
// Installs an observer (null removes it); set it before the changes it should see.
void SetPresentObserver(PresentObserver observer);
// Waits until every change made before the call has been presented.
void WaitHeadlessViewIdle();
// The presented pixels (client width x height, rows top first).
std::vector<Colour> PresentedPixels();
// Presentations so far.
uint64_t PresentedFrameCount();
// Writes the presented pixels as a PNG file; false when it cannot be written.
[[nodiscard]] bool SavePresentedPng(const std::string& path);
