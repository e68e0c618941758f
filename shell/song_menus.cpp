#include "shell/song_menus.h"

#include <mutex>

#include "display/title_card.h"
#include "editions/edition_profile.h"
#include "engine/engine.h"
#include "platform/window/menu.h"
#include "platform/window/window.h"
#include "shell/main_window.h"
#include "shell/command_ids.h"
#include "shell/commands.h"

std::atomic<int32_t> current_song_index{0};

namespace {

// Rows 0 to 17 stand in the first song menu of the two-menu layout.
constexpr int32_t kFirstMenuRows = 18;

PlatformMenu* MainMenu() {
  PlatformWindow* w = MainWindow();
  return w ? GetWindowMenu(w) : nullptr;
}

// Makes the row's item the bold item of its menu, the other song menu none.
// The menus were built from the same catalogue, so every row has its item; a
// menu bar that lacks them (none in tools) only shows no bold mark.
void MarkRow(int32_t index) {
  PlatformMenu* bar = MainMenu();
  const EditionProfile& edition = CurrentEdition();
  const int32_t id = edition.catalogue->rows[index].command_id;
  if (edition.song_menu_layout == SongMenuLayout::two_song_menus) {
    const bool first = index < kFirstMenuRows;
    (void)SetMenuDefaultItem(GetSubMenu(bar, first ? 1 : 2), id);
    (void)SetMenuDefaultItem(GetSubMenu(bar, first ? 2 : 1), -1);
  } else {
    (void)SetMenuDefaultItem(GetSubMenu(bar, 1), id);
  }
}

// Steps 4 to 7 of a choice (all but the play), the engine lock held.
void ReadyRowLocked(int32_t index) {
  const SongCatalogueEntry& row = CurrentEdition().catalogue->rows[index];
  current_song_index = index;
  MarkRow(index);
  DrawTitleCard(row.title);
  EngineLoadSong(row.resource_name);
  EngineSetBar(0);
}

}  // namespace

int BuildSongMenus(PlatformMenu* menu_bar) {
  // The menu template and the catalogue are the edition's own, built together:
  // each placeholder and row is there. A template without them (a test's)
  // only gets fewer items.
  const EditionProfile& edition = CurrentEdition();
  const auto rows = edition.catalogue->Rows();
  if (rows.empty()) return 1;
  if (edition.song_menu_layout == SongMenuLayout::two_song_menus) {
    for (size_t i = 0; i < rows.size(); ++i)
      (void)AppendMenuItem(GetSubMenu(menu_bar, i < kFirstMenuRows ? 1 : 2), uint16_t(rows[i].command_id),
                           rows[i].title);
    (void)RemoveMenuItem(menu_bar, IDM_SONGMENU1_DUMMY);
    (void)RemoveMenuItem(menu_bar, IDM_SONGMENU2_DUMMY);
    return 1;
  }
  // The placeholder becomes the last row; the others go in above it, last first.
  const SongCatalogueEntry& last = rows.back();
  (void)ModifyMenuItem(menu_bar, IDM_SONGMENU_DUMMY, uint16_t(last.command_id), last.title);
  for (size_t i = rows.size() - 1; i-- > 0;)
    (void)InsertMenuItem(menu_bar, uint16_t(rows[i + 1].command_id), uint16_t(rows[i].command_id), rows[i].title);
  return 1;
}

int SelectSong(int32_t command_id) {
  // The clock first, without the lock: a tick in flight may be handing over.
  // Once it is stopped no tick (and so no auto-advance) runs until the play below.
  EngineStop();
  {
    std::lock_guard lock(EngineLock());
    const auto rows = CurrentEdition().catalogue->Rows();
    size_t i = 0;
    while (i < rows.size() && rows[i].command_id != command_id) ++i;
    if (i == rows.size()) return 0;
    ReadyRowLocked(int32_t(i));
  }
  // Outside the lock: starting a clock takes the output's locks, which a
  // rendering pass holds while its ticks wait for the engine lock.
  return EnginePlay();
}

void PlayNextSong() {
  EngineStop();   // the very clock whose tick this is: it returns at once
  std::lock_guard lock(EngineLock());   // the tick holds it already
  const int32_t count = int32_t(CurrentEdition().catalogue->count);
  ReadyRowLocked((current_song_index.load() + 1) % count);
  // A song whose clock cannot start leaves the program stopped, and saying so.
  if (!EnginePlay())
    if (PlatformWindow* window = MainWindow()) StopPlayback(window);
}
