// make_waveforms RECIPE.txt OUT.bin: the 25,600-byte waveform table.
#include <cstdio>
#include <fstream>
#include <iterator>

#include "tools/waveforms/waveforms.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: make_waveforms RECIPE.txt OUT.bin\n");
    return 2;
  }
  std::ifstream in(argv[1]);
  if (!in) {
    std::fprintf(stderr, "make_waveforms: cannot open %s\n", argv[1]);
    return 1;
  }
  const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  std::vector<WaveRecipe> recipes;
  std::vector<int8_t> table;
  std::string error;
  if (!ParseWaveRecipes(text, recipes, error) || !MakeWaveformTable(recipes, table, error)) {
    const bool at_line = error.rfind("line ", 0) == 0;  // "line N: ..." becomes "FILE:N: ..."
    std::fprintf(stderr, "%s:%s%s\n", argv[1], at_line ? "" : " ", error.c_str() + (at_line ? 5 : 0));
    return 1;
  }
  std::ofstream out(argv[2], std::ios::binary);
  out.write(reinterpret_cast<const char*>(table.data()), std::streamsize(table.size()));
  if (!out) {
    std::fprintf(stderr, "make_waveforms: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
