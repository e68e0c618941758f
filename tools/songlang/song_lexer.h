#pragma once
// Internal to the song language: the tokens of one line of events.
#include <cstdint>
#include <string_view>
#include <vector>

#include "tools/songlang/song_text.h"

enum class EventTokenKind {
  note,      // value = key from a note name
  raw_key,   // k<key>
  hit,       // h: the track's own key
  control,   // x: no note, only volume and pan
  rest,      // r
  length,    // :<steps>
  gate,      // /<steps until release>
  tie,       // ~<steps>
  default_length,  // l<steps>
  volume,    // v<level>
  pan,       // p<index>
  place,     // @<step>
  open,      // [
  close,     // ]<count>, value = count
  bar,       // |
};

struct EventToken {
  EventTokenKind kind;
  int64_t value = 0;
  int line = 0;
  int column = 0;
};

// Appends the tokens of `line` (without its comment) to `tokens`. Returns
// false with `error` set at the first character it cannot read.
bool LexEventLine(std::string_view line, int line_number, std::vector<EventToken>& tokens,
                  SongTextError& error);
