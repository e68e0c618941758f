/*
 * Surfaces are kept in one owning list, while atomic pointers publish them to whichever thread
 * draws. Start-up makes the surface, fills a slot and copies the picture onto it; later repaints
 * read the surface alone. Each copy loads its pointer once and works on what it got, filling grey
 * where its source is null.
 */
#include "display/screen_surface.h"

#include <memory>
#include <mutex>
#include <vector>

#include "platform/graphics/dib.h"
#include "platform/system/resources.h"

std::atomic<Surface*> screen_surface{nullptr};
std::array<std::atomic<Surface*>, kPictureSlotCount> picture_slots{};

namespace {

// Owners of everything the pointers above name. A replaced picture is kept,
// not freed, since another thread may still be copying from it.
std::mutex owned_lock;
std::vector<std::unique_ptr<Surface>> owned;

// Growing the vector moves the unique_ptrs, not the surfaces, so the returned address stays good.
Surface* Keep(std::unique_ptr<Surface> surface) {
  std::lock_guard hold(owned_lock);
  owned.push_back(std::move(surface));
  return owned.back().get();
}

// A slot out of range reads as empty, so a copy from it draws grey.
Surface* SlotPicture(int slot) {
  return slot >= 0 && slot < kPictureSlotCount ? picture_slots[size_t(slot)].load() : nullptr;
}

// The destination a copy of `rect` to (x, y) would cover.
Rect Destination(int32_t x, int32_t y, const Rect& rect) {
  // Only the size of `rect` counts: columns 8 to 24, rows 0 to 240, sent to (16, 0) give {16, 0,
  // 32, 240}.
  return {x, y, x + rect.Width(), y + rect.Height()};
}

}  // namespace

void CreateScreenSurface() {
  if (Surface* existing = screen_surface.load()) {
    // Greyed in place, so pointers already read from screen_surface still name the live surface.
    FillRect(*existing, {0, 0, kSurfaceWidth, kSurfaceHeight}, kWindowGrey);
    return;
  }
  screen_surface.store(Keep(CreateSurface(kSurfaceWidth, kSurfaceHeight, kWindowGrey)));
}

Surface* LoadPicture(const char* name, int slot) {
  if (slot < 0 || slot >= kPictureSlotCount) return nullptr;
  std::unique_ptr<Surface> picture;
  if (auto bytes = FindResource(name, "BITMAP")) picture = LoadDib(*bytes);
  Surface* kept = picture ? Keep(std::move(picture)) : nullptr;
  picture_slots[size_t(slot)].store(kept);
  return kept;
}

void BlitSurfaceToWindow(PlatformWindow* window, const Rect& rect) {
  Surface* surface = screen_surface.load();
  if (!window) return;
  if (!surface) {
    FillWindowRect(window, rect, kWindowGrey);
    return;
  }
  BlitToWindow(window, rect.left, rect.top, *surface, rect);
}

void BlitPictureToSurface(int32_t x, int32_t y, const Rect& rect, int slot) {
  Surface* surface = screen_surface.load();
  if (!surface) return;
  if (Surface* picture = SlotPicture(slot))
    BlockCopy(*surface, x, y, *picture, rect);
  else
    FillRect(*surface, Destination(x, y, rect), kWindowGrey);
}

void BlitPictureToWindow(PlatformWindow* window, int32_t x, int32_t y, const Rect& rect, int slot) {
  if (!window) return;
  if (Surface* picture = SlotPicture(slot))
    BlitToWindow(window, x, y, *picture, rect);
  else
    FillWindowRect(window, Destination(x, y, rect), kWindowGrey);
}

void PaintScreen(PlatformWindow* window, const Rect& invalid) { BlitSurfaceToWindow(window, invalid); }

void PrepareScreen(PlatformWindow* window) {
  const Rect whole{0, 0, kSurfaceWidth, kSurfaceHeight};
  CreateScreenSurface();
  (void)LoadPicture("PICTURE00", 0);   // without it the slot is empty and the surface grey
  // Needs both steps above: with no surface this copy returns without drawing. It also precedes
  // the repaint, whose handler copies from the surface.
  BlitPictureToSurface(0, 0, whole, 0);
  InvalidateWindowRect(window, whole);
  UpdateWindow(window);
}
