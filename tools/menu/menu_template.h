#pragma once
// The menu template "MAINMENU": the menu bar an edition's menu layer builds,
// as Shift-JIS text lines (see docs/menu-template.md):
//   PLINKAT-MENU 1
//   popup<TAB>text        ... items ...   end
//   item<TAB>id<TAB>text
//   separator
#include <string>

#include "editions/edition_profile.h"

// First line of every template.
inline constexpr const char* kMenuTemplateMagic = "PLINKAT-MENU 1";

// The template of `profile`'s song_menu_layout, with the volume item only
// where has_volume_command is set. Lines end in LF; texts are Shift-JIS.
std::string MakeMenuTemplate(const EditionProfile& profile);
