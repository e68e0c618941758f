// The texts and ids are the shell's own, so the menu the program builds and
// the commands it handles cannot drift apart.
#include "tools/menu/menu_template.h"

#include "shell/command_ids.h"
#include "shell/texts.h"

namespace {

void Item(std::string& out, int id, const char* text) {
  out += "item\t" + std::to_string(id) + "\t" + text + "\n";
}

void Popup(std::string& out, const char* text) { out += std::string("popup\t") + text + "\n"; }

void TwoSongMenus(std::string& out, bool volume) {
  Popup(out, kMenuApplication);
  Item(out, IDM_PLAY, kMenuPlaySquare);
  Item(out, IDM_REPEAT_ONE, kMenuRepeatOne);
  if (volume) Item(out, IDM_VOLUME, kMenuVolume);
  out += "separator\n";
  Item(out, IDM_QUIT, kMenuQuit);
  out += "end\n";
  Popup(out, kMenuSongs1);
  Item(out, IDM_SONGMENU1_DUMMY, kMenuPlaceholder);
  out += "end\n";
  Popup(out, kMenuSongs2);
  Item(out, IDM_SONGMENU2_DUMMY, kMenuPlaceholder);
  out += "end\n";
  Item(out, IDM_VERSION, kMenuVersion);
}

void OneSongMenu(std::string& out) {
  Item(out, IDM_PLAY, kMenuPlayBox);
  Popup(out, kMenuSongs);
  Item(out, IDM_SONGMENU_DUMMY, kMenuPlaceholder);
  out += "separator\n";
  Item(out, IDM_REPEAT_ONE, kMenuRepeatOneShort);
  out += "end\n";
  Item(out, IDM_QUIT, kMenuQuit);
  Item(out, IDM_VERSION, kMenuVersion);
}

}  // namespace

std::string MakeMenuTemplate(const EditionProfile& profile) {
  std::string out = std::string(kMenuTemplateMagic) + "\n";
  if (profile.song_menu_layout == SongMenuLayout::two_song_menus)
    TwoSongMenus(out, profile.has_volume_command);
  else
    OneSongMenu(out);
  return out;
}
