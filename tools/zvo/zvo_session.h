#pragma once
// What the listening subcommands of zvo share: options, the edition, the song
// named on the command line, and the engine set up as the program sets it up.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/song_format.h"
#include "platform/audio/sound_buffers.h"

// Options common to info, list, trace, render and play.
struct ZvoOptions {
  std::string edition;                 // --edition NAME; default the newest
  std::string song_resource;           // --song NAME: a song resource of the edition
  std::string song_path;               // the SONG argument
  std::vector<std::string> rest;       // other arguments, in order
};

// Splits `args`; false (with a message) on an unknown edition or a missing value.
bool ParseZvoOptions(std::span<char* const> args, ZvoOptions& options);
// Makes the options' edition current, with its resources. False when unknown.
bool SelectZvoEdition(const ZvoOptions& options);
// The bytes of the song the options name (file or resource); prints
// "zvo: <name>: <reason>" and returns false when it is not a usable song.
bool ReadZvoSong(const ZvoOptions& options, std::vector<uint8_t>& bytes, SongImage& image);
// The name to show for the song the options name.
std::string ZvoSongName(const ZvoOptions& options);

// Opens the edition's device on the current output and starts the engine,
// then loads the song (resource or file), rewinds to bar 0 and plays. False
// with a message when any of it fails (a song whose clock cannot start
// included); the caller then closes the device and writes nothing.
bool StartZvoSong(const ZvoOptions& options);

// The format of the output a started song plays on (StartZvoSong opened a device on it).
PcmFormat ZvoOutputFormat();

// Length of the first pass and of one loop, in steps.
int64_t FirstPassSteps(const SongHeader& head);
int64_t LoopSteps(const SongHeader& head);

// Takes the value after option `name` from `rest` (removing both); false when
// absent, or when it comes last with no value (TakeSongOperand then refuses).
bool TakeOption(std::vector<std::string>& rest, const std::string& name, std::string& value);
// After every option a command knows was taken from `options.rest`: the one
// SONG operand into `options.song_path` when `song_allowed` (and needed
// then, unless --song named one). False (with "zvo: REASON" and `usage`) for
// an unknown option, an extra operand, a missing song or an option given last without its value.
bool TakeSongOperand(ZvoOptions& options, const std::string& usage, bool song_allowed = true);
// Takes a flag from `rest`; true when it was there.
bool TakeFlag(std::vector<std::string>& rest, const std::string& name);
