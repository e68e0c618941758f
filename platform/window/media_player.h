#pragma once
// The program as the desktop's media controls see and drive it (on Linux
// through MPRIS: media keys, the panel's player, playerctl). Offers: the
// link the program fills (what it is, what it plays, its commands), and a
// way to ask a copy already running to bring its window to the front.
// Limits: one player per process; a backend without media controls (the
// Windows window, tests) reads nothing and raises no other copy.
// Thread contract: window thread, unless a declaration says otherwise.
#include <cstdint>
#include <string>

// What plays, read at one instant.
struct MediaPlayerState {
  bool playing = false;
  int32_t track = 0;       // the catalogue row: the one playing, or the one play starts
  std::string title;       // that row's title in UTF-8, without the leading note sign
  int64_t length_us = 0;   // its first pass and fade in µs, 0 when unknown
};

// The program's side, filled by name; every command runs on the window thread.
struct MediaPlayerLink {
  std::string identity;       // the player's name in UTF-8 ("Plinkat 44khz")
  std::string desktop_entry;  // the launcher's base name, without ".desktop"
  std::string album;          // the edition's name
  void (*play)() = nullptr;       // as the play command (nothing while playing)
  void (*stop)() = nullptr;       // as the stop command (nothing while stopped)
  void (*next)() = nullptr;       // the next catalogue row plays (after the last, the first)
  void (*previous)() = nullptr;   // the previous row plays (before the first, the last)
  void (*quit)() = nullptr;       // as the quit command
  MediaPlayerState (*state)() = nullptr;
};

// Sets the link (null: none); the link must outlive its use.
void SetMediaPlayerLink(const MediaPlayerLink* link);
// The link, or null.
const MediaPlayerLink* CurrentMediaPlayerLink();

// What a desktop backend with media controls offers; installed by the backend.
struct MediaControlsBackend {
  // Asks the copy of the program running as `process_id` to bring its window
  // to the front; 1 asked and answered, 0 not.
  int (*raise_running_copy)(int64_t process_id) = nullptr;
};
// Installs the backend (null: none). Window thread, while the desktop is open.
void InstallMediaControls(const MediaControlsBackend* backend);
// Asks the running copy `process_id` to show its window in front; 1 done, 0
// when it could not be reached (no media controls, no session bus, no such
// player): the caller goes on without.
int RaiseRunningCopy(int64_t process_id);
