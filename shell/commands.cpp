#include "shell/commands.h"

#include <cstring>

#include "display/scan_strip.h"
#include "editions/edition_profile.h"
#include "engine/engine.h"
#include "platform/system/launch.h"
#include "platform/window/menu.h"
#include "platform/window/message_box.h"
#include "platform/window/message_loop.h"
#include "platform/window/window.h"
#include "shell/command_ids.h"
#include "shell/song_menus.h"
#include "shell/texts.h"

namespace {

constexpr int kTitleBufferBytes = 256;

bool IsSongCommand(uint16_t id) {
  for (const SongCatalogueEntry& row : CurrentEdition().catalogue->Rows())
    if (row.command_id == id) return true;
  return false;
}

}  // namespace

void StartSongById(PlatformWindow* window, int32_t command_id) {
  if (!SelectSong(command_id)) {
    StopPlayback(window);   // nothing plays: the menu and the title say stopped
    return;
  }
  PlatformMenu* bar = GetWindowMenu(window);
  // Only the first start after a stop finds the play item: later songs leave it as "■停止".
  if (ModifyMenuItem(bar, IDM_PLAY, uint16_t(CurrentEdition().stop_command_id), kMenuStopSquare))
    DrawMenuBar(bar);
  SetTitleStatus(window, kStatusPlaying);
}

void StopPlayback(PlatformWindow* window) {
  EngineStop();
  PlatformMenu* bar = GetWindowMenu(window);
  // Already stopped, the menu holds no stop item: then there is nothing to turn back.
  (void)ModifyMenuItem(bar, uint16_t(CurrentEdition().stop_command_id), IDM_PLAY, kMenuPlayBox);
  DrawMenuBar(bar);
  SetTitleStatus(window, kStatusStopped);
}

void SetTitleStatus(PlatformWindow* window, const char* word) {
  char title[kTitleBufferBytes];
  const int length = GetWindowTitle(window, title, sizeof title);
  // Bytewise from the end: a double-byte character whose second byte is "["
  // earlier in the title ("ー" is 81 5B) is never taken for it.
  int at = length;
  while (at > 0 && title[at - 1] != '[') --at;
  if (at == 0) return;   // no status part: leave the title alone
  // The word, "]" and the NUL go after the "["; a title that fills the buffer
  // up to its "[" has no room even for "]": leave it alone too.
  if (size_t(at) + 2 > sizeof title) return;
  const size_t room = sizeof title - size_t(at) - 2;
  const size_t n = std::min(std::strlen(word), room);
  std::memcpy(title + at, word, n);
  title[at + int(n)] = ']';
  title[at + int(n) + 1] = '\0';
  SetWindowTitle(window, title);
}

void ToggleRepeatOne(PlatformWindow* window) {
  PlatformMenu* bar = GetWindowMenu(window);
  const int state = GetMenuItemState(bar, IDM_REPEAT_ONE);
  if (state < 0) return;
  // The check mark is what is read; the flag follows it.
  const bool on = (state & kMenuItemChecked) == 0;
  EngineSetRepeatOne(on ? 1 : 0);
  (void)CheckMenuItem(bar, IDM_REPEAT_ONE, on);   // the item was found just above
}

int LaunchVolumeControl() {
  if (StartVolumeControl()) return 1;
  // The caption is the edition's first title, "[停止中]" even while a song plays.
  ShowMessageBox(kVolumeFailed, CurrentEdition().window_title);
  return 0;
}

void RunCommand(PlatformWindow* window, uint16_t id) {
  const EditionProfile& edition = CurrentEdition();
  if (id == IDM_QUIT) {
    PostQuitMessage(0);
  } else if (id == IDM_STRIP_STEP) {
    StepScanStrip();
  } else if (id == IDM_VERSION) {
    ShowMessageBox(edition.version_text, kVersionCaption);
  } else if (id == IDM_PLAY) {
    StartSongById(window, edition.catalogue->rows[0].command_id);
  } else if (id == IDM_REPEAT_ONE) {
    ToggleRepeatOne(window);
  } else if (id == edition.stop_command_id) {
    StopPlayback(window);
  } else if (id == IDM_VOLUME && edition.has_volume_command) {
    (void)LaunchVolumeControl();   // a failure has shown its box
  } else if (IsSongCommand(id)) {
    StartSongById(window, id);
  }
}
