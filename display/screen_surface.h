#pragma once
// What the main window shows: the screen surface (picture plus the current
// title), the picture slot, and the copies between them and the window.
// A slot without a picture copies the window's grey background.
//
// Thread contract: CreateScreenSurface and LoadPicture on the window thread
// at start-up, before any timer runs; the copies from any thread (the window
// thread paints and draws title cards, the timer thread draws title cards of
// auto-advanced songs and every strip step). Each copy holds the locks of
// its two surfaces for the copy alone.
#include <array>
#include <atomic>
#include <cstdint>

#include "platform/graphics/drawing.h"
#include "platform/window/window.h"

// Picture slots: one, for the one picture every edition shows ("PICTURE00").
constexpr int kPictureSlotCount = 1;
// Size of the screen surface in px.
constexpr int32_t kSurfaceWidth = 320;
constexpr int32_t kSurfaceHeight = 240;

// The surface; null until CreateScreenSurface (atomic: the timer thread reads it).
extern std::atomic<Surface*> screen_surface;
// Pictures at their stored size; null where none is loaded (atomic, as above).
extern std::array<std::atomic<Surface*>, kPictureSlotCount> picture_slots;

// Creates the 320 x 240 surface in the window's background grey (a second
// call keeps the surface and greys it).
void CreateScreenSurface();
// Loads the "BITMAP" resource `name` into `slot` (0 only); returns the picture,
// or null (the slot emptied) when the resource is missing or unreadable.
[[nodiscard]] Surface* LoadPicture(const char* name, int slot);
// Copies `rect` of the surface to the same place of the window's client area.
void BlitSurfaceToWindow(PlatformWindow* window, const Rect& rect);
// Copies `rect` of the slot's picture into the surface with its top-left at (x, y).
void BlitPictureToSurface(int32_t x, int32_t y, const Rect& rect, int slot);
// Copies `rect` of the slot's picture straight into the window at (x, y), bypassing the surface.
void BlitPictureToWindow(PlatformWindow* window, int32_t x, int32_t y, const Rect& rect, int slot);
// The paint message's handler: the invalid rectangle from the surface.
void PaintScreen(PlatformWindow* window, const Rect& invalid);

// Start-up's first picture: creates the surface, loads "PICTURE00" into slot
// 0, copies it whole onto the surface and repaints the window through its
// paint handler. Window thread, at start-up.
void PrepareScreen(PlatformWindow* window);
