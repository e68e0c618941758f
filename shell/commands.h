#pragma once
// The menu commands: the command table the window procedure hands WM_COMMAND
// to, play and stop with the play item's id and text, the title's status
// word, repeat one song, the version box and the volume control.
// Thread contract: window thread; StopPlayback also from the timer thread
// inside a tick (a next song that cannot play).
#include <cstdint>

struct PlatformWindow;

// Runs the command `id` (the low 16 bits of WM_COMMAND's wParam); an id not
// in the table does nothing.
void RunCommand(PlatformWindow* window, uint16_t id);
// A song chosen by the user: SelectSong, then the play item becomes stop and the title "演奏中";
// a song that cannot play leaves them as StopPlayback does.
void StartSongById(PlatformWindow* window, int32_t command_id);
// Stops the song; the play item becomes "□演奏" and the title "停止中".
void StopPlayback(PlatformWindow* window);
// Replaces what follows the title's last "[" (scanned bytewise from the end) with `word` and "]",
// the word cut to fit 255 bytes; a title with no "[", or none before its 255th byte, stays as it is.
void SetTitleStatus(PlatformWindow* window, const char* word);
// Flips the repeat item's check mark and the engine's repeat-one flag with it.
void ToggleRepeatOne(PlatformWindow* window);
// Starts the desktop's volume control; 1 started, 0 (with a message box) not.
[[nodiscard]] int LaunchVolumeControl();
