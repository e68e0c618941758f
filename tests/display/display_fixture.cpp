/*
 * Builds a working display for each test, takes it down afterwards, and copies out pixels for
 * comparison. The edition and its resources are chosen before the window and screen are prepared
 * from them. A test may call the start again for another edition.
 */
#include "tests/display/display_fixture.h"

#include "display/display_target.h"
#include "display/scan_strip.h"
#include "display/screen_surface.h"
#include "display/title_card.h"
#include "editions/edition_profile.h"
#include "editions/edition_resources.h"
#include "platform/graphics/font.h"
#include "platform/headless/headless_view.h"

void DisplayFixture::StartDisplay(const char* edition) {
  // The name must belong to a known edition, as the profile found is dereferenced at once.
  SelectEdition(*FindEditionProfile(edition));
  UseResourceTable(EditionResources(edition));
  window_ = CreatePlatformWindow(kClientWidth, kClientHeight);
  SetWindowPaintHandler(window_, &PaintScreen);
  PrepareScreen(window_);
  CreateTitleFont(16);
  SetDisplayWindow(window_);
  SetStripRunning(true);
  // The sweep begins left of the picture, so the first step draws no band.
  strip_x.store(-16);
}

void DisplayFixture::SetUp() { StartDisplay(kNewestEditionName); }

void DisplayFixture::TearDown() {
  StopHeadlessView();  // a test that failed half-way may have left it running
  // The display lets go of the window before it is destroyed below.
  SetDisplayWindow(nullptr);
  SetStripRunning(false);
  DeleteTitleFont();
  DestroyPlatformWindow(window_);
}

std::vector<Colour> DisplayFixture::Window() const { return CopyPixels(WindowClientPixels(window_)); }

std::vector<Colour> DisplayFixture::Surface() const { return CopyPixels(*screen_surface.load()); }

Colour DisplayFixture::Picture(int32_t x, int32_t y) const { return ReadPixel(*picture_slots[0].load(), x, y); }

std::vector<uint8_t> InkMask(const std::string& text, int32_t x, int32_t y) {
  auto s = CreateSurface(kClientWidth, kClientHeight, 0);
  // Drawing with 1 on a surface made with 0 lets each pixel serve directly as its mask value.
  DrawTextTransparent(*s, x, y, text.data(), text.size(), 1, nullptr);
  std::vector<uint8_t> mask(s->pixels.size());
  for (size_t i = 0; i < mask.size(); ++i) mask[i] = uint8_t(s->pixels[i]);
  return mask;
}
