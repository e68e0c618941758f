#pragma once
// The program as the desktop's media controls see it
// (platform/window/media_player.h): its name, launcher and edition; play and
// stop as the menu commands; next and previous rows of the catalogue as
// auto-advance moves; quit; and what plays, with its title and length.
// Thread contract: window thread.
#include <cstdint>
#include <string>

#include "platform/window/media_player.h"

// Sets the program's media player link; `program_name` is the name it was
// started by, which is its launcher's base name. Once the main window exists.
void JoinMediaControls(const std::string& program_name);
// Takes the link away again, before the main window goes.
void LeaveMediaControls();
// What plays now: the row playing, or the one the play command starts. Any thread.
MediaPlayerState CurrentMediaState();
// The row `steps` rows from `from` in a catalogue of `count` rows, around the ends.
int32_t CatalogueRowFrom(int32_t from, int32_t steps, int32_t count);
// The process id in a single-instance holder's line ("... (process N)"), 0 when none.
int64_t HolderProcess(const std::string& holder_line);
