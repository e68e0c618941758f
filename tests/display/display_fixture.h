#pragma once
// The display as the program's start-up leaves it, for one edition: a window
// of our model with the paint handler joined, the surface holding the
// picture, the title font, main_window set and the program active.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/graphics/drawing.h"
#include "platform/window/window.h"

class DisplayFixture : public ::testing::Test {
 protected:
  // Starts the display of `edition` with its resources (the default: the newest).
  void StartDisplay(const char* edition);
  void SetUp() override;
  void TearDown() override;

  // The window's pixels now.
  std::vector<Colour> Window() const;
  // The screen surface's pixels now.
  std::vector<Colour> Surface() const;
  // The picture in slot 0 at (x, y).
  Colour Picture(int32_t x, int32_t y) const;

  PlatformWindow* window_ = nullptr;
};

// Where `text` puts ink when drawn at (x, y) on a 320 x 240 client area: 1 per inked pixel.
std::vector<uint8_t> InkMask(const std::string& text, int32_t x, int32_t y);
