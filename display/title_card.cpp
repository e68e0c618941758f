#include "display/title_card.h"

#include <cstring>
#include <mutex>

#include "display/display_target.h"
#include "display/screen_surface.h"
#include "editions/edition_profile.h"

std::atomic<Font*> title_font{nullptr};

namespace {

constexpr int32_t kTitleX = 8;
constexpr int32_t kTitleY = 8;

Colour ColourOf(const Rgb& rgb) { return RgbColour(rgb.red, rgb.green, rgb.blue); }

}  // namespace

void CreateTitleFont(int32_t height) { DeleteFont(title_font.exchange(CreateFixedPitchFont(height))); }

// The font is never read through its pointer while drawing (one face), so
// deleting it while the timer thread draws a title does no harm.
void DeleteTitleFont() { DeleteFont(title_font.exchange(nullptr)); }

void DrawShadowText(int32_t x, int32_t y, const char* text) {
  Surface* surface = screen_surface.load();
  if (!surface || !text) return;
  const EditionProfile& edition = CurrentEdition();
  const size_t length = std::strlen(text);
  const Font* font = title_font.load();
  // Both passes under one hold, so no copy from the surface sees a shadow without its text.
  std::lock_guard hold(surface->lock);
  DrawTextTransparentLocked(*surface, x + 1, y, text, length, ColourOf(edition.title_shadow_colour), font);
  DrawTextTransparentLocked(*surface, x, y, text, length, ColourOf(edition.title_text_colour), font);
}

void DrawTitleCard(const char* title) {
  PlatformWindow* window = DisplayWindow();
  BlitPictureToSurface(0, 0, {0, 0, kSurfaceWidth, kSurfaceHeight}, 0);
  DrawShadowText(kTitleX, kTitleY, title);
  if (!window) return;
  BlitSurfaceToWindow(window, {0, 0, kSurfaceWidth, kSurfaceHeight});
  UpdateWindow(window);
}
