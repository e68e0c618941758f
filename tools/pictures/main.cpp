// Build step: draws an edition's picture "PICTURE00" and its icon "0" from
// the edition's recipe in content/pictures/, and the icon for the desktop's
// icon theme.
//
//   plinkat_picture --edition EDITION --bmp OUT.bmp --ico OUT.ico
//                   [--theme-icons PREFIX] [--content DIR]
//
// --theme-icons writes PREFIX-16.png .. PREFIX-256.png, the icon at each size
// of the theme. Any output may be left out, but not all. Exit status 0 on success, 1 with a message
// on standard error otherwise.
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "tools/pictures/icon_png.h"
#include "tools/pictures/recipe.h"

#ifndef PLINKAT_PICTURE_CONTENT_DIR
#define PLINKAT_PICTURE_CONTENT_DIR "content/pictures"
#endif

namespace {

struct Options {
  std::string edition;
  std::string bmp;
  std::string ico;
  std::string theme_icons;
  std::string content = PLINKAT_PICTURE_CONTENT_DIR;
};

bool ParseOptions(int argc, char** argv, Options* o) {
  for (int i = 1; i + 1 < argc; i += 2) {
    std::string key = argv[i], value = argv[i + 1];
    if (key == "--edition") o->edition = value;
    else if (key == "--bmp") o->bmp = value;
    else if (key == "--ico") o->ico = value;
    else if (key == "--theme-icons") o->theme_icons = value;
    else if (key == "--content") o->content = value;
    else return false;
  }
  // An edition name is a date with an optional letter: it only ever names a
  // recipe file inside the content folder, never a path of its own.
  if (argc % 2 == 0 || o->edition.empty()) return false;
  for (char c : o->edition)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || c == '-')) return false;
  return !o->bmp.empty() || !o->ico.empty() || !o->theme_icons.empty();
}

bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  out.close();
  if (out) return true;
  std::fprintf(stderr, "plinkat_picture: cannot write %s\n", path.c_str());
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  if (!ParseOptions(argc, argv, &o)) {
    std::fprintf(stderr,
                 "usage: plinkat_picture --edition EDITION [--bmp OUT.bmp] [--ico OUT.ico] "
                 "[--theme-icons PREFIX] [--content DIR]\n");
    return 1;
  }
  pictures::Recipe recipe;
  std::string error;
  if (!pictures::LoadRecipe(o.content, o.edition, &recipe, &error)) {
    std::fprintf(stderr, "plinkat_picture: %s\n", error.c_str());
    return 1;
  }
  if (!o.bmp.empty() && !WriteFile(o.bmp, pictures::EncodeBitmap(recipe.picture))) return 1;
  if (!o.ico.empty() && !WriteFile(o.ico, pictures::EncodeIcon(recipe.icon))) return 1;
  if (!o.theme_icons.empty()) {
    for (int size : pictures::kThemeIconSizes) {
      const std::string path = o.theme_icons + "-" + std::to_string(size) + ".png";
      if (!WriteFile(path, pictures::EncodeIndexedPng(pictures::ScaleNearest(recipe.icon, size)))) return 1;
    }
  }
  return 0;
}
