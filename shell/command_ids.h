#pragma once
// Menu command ids. The play item carries IDM_PLAY, or the edition's
// stop_command_id (IDM_STOP) while a song plays; the songs carry their
// catalogue ids (40005, 40013 upward).
#include <cstdint>

constexpr uint16_t IDM_QUIT = 40001;
constexpr uint16_t IDM_STRIP_STEP = 40002;        // no item carries it: one strip step
constexpr uint16_t IDM_VERSION = 40003;
constexpr uint16_t IDM_PLAY = 40007;
constexpr uint16_t IDM_REPEAT_ONE = 40009;
constexpr uint16_t IDM_SONGMENU_DUMMY = 40017;    // the one song menu's placeholder
constexpr uint16_t IDM_SONGMENU1_DUMMY = 40062;   // placeholders of the two song menus
constexpr uint16_t IDM_SONGMENU2_DUMMY = 40064;
constexpr uint16_t IDM_VOLUME = 40066;
