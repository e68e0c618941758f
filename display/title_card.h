#pragma once
// The song's title over the picture: the title font, text with a 1 px shadow
// to its right, and the title card that replaces the previous title.
// Colours are the current edition's title_shadow_colour and title_text_colour.
// Thread contract: CreateTitleFont and DeleteTitleFont on the window thread
// (start-up and exit); DrawShadowText and DrawTitleCard from the window
// thread (a chosen song) or the timer thread (an auto-advanced one).
#include <atomic>
#include <cstdint>

#include "platform/graphics/font.h"
#include "platform/window/window.h"

// The title's font; null before CreateTitleFont and after DeleteTitleFont
// (text then draws in the same 16 px face). Atomic: both threads draw with it.
extern std::atomic<Font*> title_font;

// Creates the title font, `height` px high (16 at start-up), half as wide.
void CreateTitleFont(int32_t height);
// Deletes the title font.
void DeleteTitleFont();
// Draws the NUL-terminated Shift-JIS `text` into the screen surface (not the
// window): the shadow at (x + 1, y), then the text at (x, y); cut at the edges.
void DrawShadowText(int32_t x, int32_t y, const char* text);
// Shows `title` (NUL-terminated Shift-JIS) at (8, 8) over the bare picture,
// erasing the previous title, and puts the result in the display window
// (display/display_target.h).
void DrawTitleCard(const char* title);
