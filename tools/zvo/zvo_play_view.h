#pragma once
// The terminal side of `zvo play`: raw keys from stdin and a status block
// redrawn in place. Main thread only.
#include <cstdint>
#include <string>

#include "platform/audio/stem_mix.h"

// What the status block shows.
struct PlayerView {
  std::string song;           // name and title
  bool playing = false;
  bool repeat_one = false;
  int32_t step = 0, pass = 1, fade = 127;
  std::string bar = "0";      // from 0; "bar.beat" from 1 for a watched song, as its text counts bars
  bool watching = false;      // --watch: no other songs to go to, and a line of news
  std::string news;           // the watched file's last reload, or its error until a save compiles
  uint32_t muted = 0;         // tracks left out, bit t for track t
  uint32_t soloed = 0;
  float peaks[kMaxStems] = {};  // linear, 1.0 full scale
};

// Puts the terminal on stdin into single-key mode without echo; false when
// stdin is no terminal. The old mode comes back at exit (and on RestoreKeyboard).
bool TakeKeyboard();
void RestoreKeyboard();
// The next key pressed, or '\0' when none is waiting.
char ReadKey();

// Draws the status block, over the previous one after the first call.
void DrawPlayerView(const PlayerView& view);
// Leaves the cursor below the block, visible again.
void EndPlayerView();
