#pragma once
// The song catalogue in the menus: the song menus built from it, a song
// chosen by the user, and the next song when a faded song has gone silent.
//
// Threads: BuildSongMenus and SelectSong on the window thread; PlayNextSong
// on the timer thread, inside the tick of the song that is ending. Both stop
// the clock first and then mark, draw and load under the engine lock, so a
// user's choice and an auto-advance at the same moment leave one song
// playing, its item bold and its title drawn.
#include <atomic>
#include <cstdint>

struct PlatformMenu;

// Index of the catalogue row started last (selection or auto-advance); 0 at
// start. Written by both threads: atomic.
extern std::atomic<int32_t> current_song_index;

// Fills the song menus of `menu_bar` from the current edition's catalogue and
// removes the placeholders; 1. Window thread (window creation).
int BuildSongMenus(PlatformMenu* menu_bar);
// Stops what plays; for the row with `command_id`: marks it, draws its title
// card, loads, rewinds and plays it; 1 playing. An id of no row only stops,
// and a song whose clock cannot start stays stopped: 0. Window thread.
[[nodiscard]] int SelectSong(int32_t command_id);
// The next row after current_song_index (after the last, row 0), as SelectSong;
// when it cannot play, the program shows itself stopped (StopPlayback).
// Timer thread, inside a tick (engine_hooks.PlayNextSong).
void PlayNextSong();
