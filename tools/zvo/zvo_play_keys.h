#pragma once
// The keys of `zvo play` on a terminal and what they do to the mute and solo
// masks (bit t for track t: melody tracks 0-7, drum tracks 8-15). Kept apart
// from the terminal so the tests can read the keyboard as a table.
#include <cstdint>
#include <cstring>

enum class PlayerAction { none, play_stop, next_song, previous_song, repeat_one, mute, solo };

struct PlayerKey {
  PlayerAction action = PlayerAction::none;
  int track = -1;   // 0..15 for mute and solo
};

// Keys for tracks 0..15: 1-8 the melody tracks, q-i the drum tracks; with
// Shift (US layout) the same keys solo.
inline constexpr char kMuteKeys[] = "12345678qwertyui";
inline constexpr char kSoloKeys[] = "!@#$%^&*QWERTYUI";

// What a key pressed on the terminal asks for.
inline PlayerKey DecodePlayerKey(char c) {
  if (c == '\0') return {};
  if (c == ' ') return {PlayerAction::play_stop};
  if (c == 'n') return {PlayerAction::next_song};
  if (c == 'p') return {PlayerAction::previous_song};
  if (c == 'r') return {PlayerAction::repeat_one};
  if (const char* at = std::strchr(kMuteKeys, c)) return {PlayerAction::mute, int(at - kMuteKeys)};
  if (const char* at = std::strchr(kSoloKeys, c)) return {PlayerAction::solo, int(at - kSoloKeys)};
  return {};
}

// Which tracks are heard: muted ones are left out; while any track is soloed,
// only the soloed ones play, whatever their mute.
struct TrackMutes {
  uint32_t muted = 0;
  uint32_t soloed = 0;

  // Toggles the track's mute (action mute) or solo (action solo).
  void Apply(const PlayerKey& key) {
    if (key.track < 0 || key.track >= 16) return;
    if (key.action == PlayerAction::mute) muted ^= 1u << key.track;
    if (key.action == PlayerAction::solo) soloed ^= 1u << key.track;
  }
  // Tracks left out of the mix, bit t for track t.
  uint32_t Silent() const { return soloed != 0 ? ~soloed & 0xFFFFu : muted; }
};
