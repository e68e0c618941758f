#include "shell/media_link.h"

#include <cstring>
#include <string_view>

#include "editions/edition_profile.h"
#include "engine/engine.h"
#include "platform/system/text.h"
#include "platform/window/message_loop.h"
#include "platform/window/window.h"
#include "shell/command_ids.h"
#include "shell/commands.h"
#include "shell/main_window.h"
#include "shell/song_menus.h"
#include "shell/texts.h"

namespace {

MediaPlayerLink program_link;   // window thread

// Playing as the title says: an auto-advance stops one clock and starts the
// next while the title stays "演奏中", and the media controls must not see
// a stop in between. Without a window, the engine's clock.
bool ShownPlaying() {
  PlatformWindow* window = MainWindow();
  if (window == nullptr) return EngineIsPlaying();
  char title[256];
  const int length = GetWindowTitle(window, title, sizeof title);
  const std::string status = std::string("[") + kStatusPlaying + "]";
  return length >= int(status.size()) && std::string_view(title, size_t(length)).ends_with(status);
}

// The row `steps` away from the current one plays, as the next song of auto-advance does.
void PlayRowFromCurrent(int32_t steps) {
  PlatformWindow* window = MainWindow();
  const SongCatalogue& catalogue = *CurrentEdition().catalogue;
  if (window == nullptr || catalogue.count == 0) return;
  const int32_t row = CatalogueRowFrom(current_song_index.load(), steps, int32_t(catalogue.count));
  StartSongById(window, catalogue.rows[row].command_id);
}

void Play() {
  if (PlatformWindow* window = MainWindow(); window != nullptr && !ShownPlaying()) RunCommand(window, IDM_PLAY);
}

void Stop() {
  if (PlatformWindow* window = MainWindow(); window != nullptr && ShownPlaying())
    RunCommand(window, uint16_t(CurrentEdition().stop_command_id));
}

void Next() { PlayRowFromCurrent(+1); }
void Previous() { PlayRowFromCurrent(-1); }
void Quit() { PostQuitMessage(0); }   // as the quit command

// A title without its leading note sign and the space after it.
std::string ShownTitle(const char* sjis) {
  const size_t sign = std::strlen(kNoteSign);
  if (std::strncmp(sjis, kNoteSign, sign) == 0) {
    sjis += sign;
    while (*sjis == ' ') ++sjis;
  }
  return ShownShiftJis(sjis);
}

}  // namespace

int32_t CatalogueRowFrom(int32_t from, int32_t steps, int32_t count) {
  if (count <= 0) return 0;
  const int64_t row = (int64_t(from) + steps) % count;
  return int32_t(row < 0 ? row + count : row);
}

int64_t HolderProcess(const std::string& holder_line) {
  const std::string mark = "(process ";
  const size_t at = holder_line.rfind(mark);
  if (at == std::string::npos) return 0;
  int64_t pid = 0;
  size_t i = at + mark.size();
  for (; i < holder_line.size() && holder_line[i] >= '0' && holder_line[i] <= '9' && pid < (int64_t(1) << 40); ++i)
    pid = pid * 10 + (holder_line[i] - '0');
  return i < holder_line.size() && holder_line[i] == ')' ? pid : 0;
}

MediaPlayerState CurrentMediaState() {
  MediaPlayerState state;
  const SongCatalogue& catalogue = *CurrentEdition().catalogue;
  state.playing = ShownPlaying();
  // Stopped, the play command starts the first row.
  state.track = state.playing ? current_song_index.load() : 0;
  if (state.track < 0 || size_t(state.track) >= catalogue.count) return state;
  const SongCatalogueEntry& row = catalogue.rows[state.track];
  state.title = ShownTitle(row.title);
  state.length_us = SongPlayingMs(row.resource_name) * 1000;
  return state;
}

void JoinMediaControls(const std::string& program_name) {
  program_link.identity = EditionTitle();
  program_link.desktop_entry = program_name;
  program_link.album = CurrentEdition().edition_name;
  program_link.play = &Play;
  program_link.stop = &Stop;
  program_link.next = &Next;
  program_link.previous = &Previous;
  program_link.quit = &Quit;
  program_link.state = &CurrentMediaState;
  SetMediaPlayerLink(&program_link);
}

void LeaveMediaControls() { SetMediaPlayerLink(nullptr); }
