// Texts here are compiled to Shift-JIS, as the program shows them.
#include "tools/menu/menu_template.h"

namespace {

void Item(std::string& out, int id, const char* text) {
  out += "item\t" + std::to_string(id) + "\t" + text + "\n";
}

void Popup(std::string& out, const char* text) { out += std::string("popup\t") + text + "\n"; }

void TwoSongMenus(std::string& out, bool volume) {
  Popup(out, "アプリｹｰション");
  Item(out, 40007, "■再生");
  Item(out, 40009, "一曲だけ繰り返し");
  if (volume) Item(out, 40066, "ボリューム");
  out += "separator\n";
  Item(out, 40001, "終了");
  out += "end\n";
  Popup(out, "曲選択１");
  Item(out, 40062, "dummy");
  out += "end\n";
  Popup(out, "曲選択２");
  Item(out, 40064, "dummy");
  out += "end\n";
  Item(out, 40003, "@");
}

void OneSongMenu(std::string& out) {
  Item(out, 40007, "□演奏");
  Popup(out, "曲選択");
  Item(out, 40017, "dummy");
  out += "separator\n";
  Item(out, 40009, "一曲だけ");
  out += "end\n";
  Item(out, 40001, "終了");
  Item(out, 40003, "@");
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
