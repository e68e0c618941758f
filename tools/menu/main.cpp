// make_menu EDITION OUT.txt: the edition's menu template "MAINMENU".
#include <cstdio>
#include <fstream>

#include "tools/menu/menu_template.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: make_menu EDITION OUT.txt\n");
    return 2;
  }
  const EditionProfile* profile = FindEditionProfile(argv[1]);
  if (!profile) {
    std::fprintf(stderr, "make_menu: no edition %s\n", argv[1]);
    return 1;
  }
  const std::string text = MakeMenuTemplate(*profile);
  std::ofstream out(argv[2], std::ios::binary);
  out.write(text.data(), std::streamsize(text.size()));
  if (out) return 0;
  std::fprintf(stderr, "make_menu: cannot write %s\n", argv[2]);
  return 1;
}
