#include "tests/display/display_fixture.h"

#include "display/scan_strip.h"
#include "display/screen_surface.h"
#include "display/title_card.h"
#include "editions/edition_profile.h"
#include "editions/edition_resources.h"
#include "platform/graphics/font.h"
#include "platform/headless/headless_view.h"

void DisplayFixture::StartDisplay(const char* edition) {
  SelectEdition(*FindEditionProfile(edition));
  UseResourceTable(EditionResources(edition));
  window_ = CreatePlatformWindow(kClientWidth, kClientHeight);
  SetWindowPaintHandler(window_, &PaintScreen);
  PrepareScreen(window_);
  CreateTitleFont(16);
  main_window.store(window_);
  app_active.store(1);
  strip_x.store(-16);
}

void DisplayFixture::SetUp() { StartDisplay(kNewestEditionName); }

void DisplayFixture::TearDown() {
  StopHeadlessView();  // a test that failed half-way may have left it running
  main_window.store(nullptr);
  app_active.store(0);
  DeleteTitleFont();
  DestroyPlatformWindow(window_);
}

std::vector<Colour> DisplayFixture::Window() const { return CopyPixels(WindowClientPixels(window_)); }

std::vector<Colour> DisplayFixture::Surface() const { return CopyPixels(*screen_surface.load()); }

Colour DisplayFixture::Picture(int32_t x, int32_t y) const { return ReadPixel(*picture_slots[0].load(), x, y); }

std::vector<uint8_t> InkMask(const std::string& text, int32_t x, int32_t y) {
  auto s = CreateSurface(kClientWidth, kClientHeight, 0);
  DrawTextTransparent(*s, x, y, text.data(), text.size(), 1, nullptr);
  std::vector<uint8_t> mask(s->pixels.size());
  for (size_t i = 0; i < mask.size(); ++i) mask[i] = uint8_t(s->pixels[i]);
  return mask;
}
