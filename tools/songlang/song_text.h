#pragma once
// The song language: songs written as text, compiled to the song format and
// printed back from it. See docs/song-language.md for the language itself.
//
// CompileSongText(DecompileSong(s)) gives back `s` exactly, for every song
// DecodeSong accepts, so any song can be read and edited as text.
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/song_format.h"

// The largest number an event line takes (a length, a rest, a step); the
// decompiler splits longer gaps so that its text always compiles.
constexpr int64_t kLargestSongTextNumber = 2147483647;

// Where a compile stopped: 1-based line and column, and what was expected.
struct SongTextError {
  int line = 0;
  int column = 0;
  std::string message;
};

// Compiles `text`. On failure returns false and fills `error`; `song` is then
// left unchanged.
bool CompileSongText(std::string_view text, SongData& song, SongTextError& error);

// "file:line:column: message", the form every tool prints.
std::string FormatSongTextError(std::string_view file_name, const SongTextError& error);

// The text of `song`; compiling it gives the same song.
std::string DecompileSong(const SongData& song);
