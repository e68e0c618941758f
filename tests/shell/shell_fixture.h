#pragma once
// The program started as a person starts it, without a desktop: an edition
// and its resources, offline audio on the virtual clock, message boxes
// recorded instead of shown. Menus, title, song and pixels are read back as
// text a test compares.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/window/window.h"
#include "tests/support/test_resources.h"

class ShellFixture : public ::testing::Test {
 protected:
  void TearDown() override;
  // Starts `edition` (its own resources, plus whatever the test adds after).
  void Start(const char* edition);
  // The menu bar, one line per item, texts in UTF-8: "popup TEXT", "item ID TEXT"
  // (popup items indented), "separator"; " [checked]" and " [default]" appended.
  std::string Menu() const;
  // The window title in UTF-8.
  std::string Title() const;
  // Sends WM_COMMAND with `id`.
  void Command(uint16_t id);
  // Renders `ms` of audio: the clock ticks as it would in that time.
  void Play(uint32_t ms);
  // The message boxes shown since the last call, as "caption | text" in UTF-8.
  std::vector<std::string> TakeBoxes();

  TestResources resources;
  PlatformWindow* window = nullptr;
};
