// Build step: the title font's glyph table from GNU Unifont.
//
//   make_font UNIFONT_JP.hex UNIFONT.hex OUT.cpp
//
// For every character of code page 932 (single bytes and lead/trail pairs)
// the glyph of its Unicode character is taken from the first file that has
// it (the Japanese shapes first). Glyphs are 16 rows of 8 or 16 px, stored
// once each however many codes share them. OUT.cpp defines the arrays that
// platform/graphics/font_table.h declares.
#include <iconv.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/graphics/font_table.h"

namespace {

// Unicode code point -> glyph bytes (16 for 8 px wide, 32 for 16 px wide).
using GlyphMap = std::unordered_map<uint32_t, std::vector<uint8_t>>;

bool ReadHexFont(const char* path, GlyphMap& glyphs) {
  std::ifstream in(path);
  if (!in) {
    std::fprintf(stderr, "make_font: cannot read %s\n", path);
    return false;
  }
  std::string line;
  while (std::getline(in, line)) {
    const size_t colon = line.find(':');
    if (colon == std::string::npos) continue;
    const uint32_t code = uint32_t(std::stoul(line.substr(0, colon), nullptr, 16));
    const std::string hex = line.substr(colon + 1);
    if ((hex.size() != 32 && hex.size() != 64) || glyphs.count(code)) continue;
    std::vector<uint8_t> bytes(hex.size() / 2);
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = uint8_t(std::stoul(hex.substr(2 * i, 2), nullptr, 16));
    glyphs.emplace(code, std::move(bytes));
  }
  return true;
}

// The Unicode character of a code page 932 byte sequence, or 0 when it has none.
uint32_t ToUnicode(iconv_t cd, const uint8_t* bytes, size_t size) {
  char* in = reinterpret_cast<char*>(const_cast<uint8_t*>(bytes));
  uint8_t out[8] = {};
  char* outp = reinterpret_cast<char*>(out);
  size_t in_left = size, out_left = sizeof out;
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  if (iconv(cd, &in, &in_left, &outp, &out_left) == size_t(-1) || in_left != 0 || out_left != 4) return 0;
  return uint32_t(out[0]) | uint32_t(out[1]) << 8 | uint32_t(out[2]) << 16 | uint32_t(out[3]) << 24;
}

struct Table {
  std::vector<uint8_t> bits;                        // units of 16 bytes
  std::map<std::vector<uint8_t>, uint16_t> stored;  // glyph -> index entry
  std::vector<uint16_t> single_byte = std::vector<uint16_t>(256, kFontNoGlyph);
  std::vector<uint16_t> double_byte = std::vector<uint16_t>(kFontLeadCount * kFontTrailCount, kFontNoGlyph);
  int characters = 0, narrow_in_wide_cells = 0;
};

uint16_t Store(Table& table, const std::vector<uint8_t>& glyph) {
  auto it = table.stored.find(glyph);
  if (it != table.stored.end()) return it->second;
  const size_t unit = table.bits.size() / 16;
  const uint16_t entry = uint16_t(unit | (glyph.size() == 32 ? kFontWideBit : 0));
  table.bits.insert(table.bits.end(), glyph.begin(), glyph.end());
  table.stored.emplace(glyph, entry);
  return entry;
}

// The index entry of one code, or kFontNoGlyph.
uint16_t Entry(Table& table, iconv_t cd, const GlyphMap& glyphs, const uint8_t* bytes, size_t size) {
  const uint32_t code = ToUnicode(cd, bytes, size);
  if (code == 0) return kFontNoGlyph;
  auto it = glyphs.find(code);
  if (it == glyphs.end()) return kFontNoGlyph;
  // A single-byte cell is 8 px: a wide glyph cannot stand there.
  if (size == 1 && it->second.size() != 16) return kFontNoGlyph;
  ++table.characters;
  if (size == 2 && it->second.size() == 16) ++table.narrow_in_wide_cells;
  return Store(table, it->second);
}

void Build(Table& table, iconv_t cd, const GlyphMap& glyphs) {
  for (int b = 0x20; b < 0x100; ++b) {
    const uint8_t byte = uint8_t(b);
    if (FontLeadIndex(byte) < 0) table.single_byte[b] = Entry(table, cd, glyphs, &byte, 1);
  }
  for (int lead = 0x81; lead <= 0xFC; ++lead) {
    for (int trail = 0x40; trail <= 0xFC; ++trail) {
      const int slot = FontDoubleByteSlot(uint8_t(lead), uint8_t(trail));
      if (slot < 0) continue;
      const uint8_t pair[2] = {uint8_t(lead), uint8_t(trail)};
      table.double_byte[size_t(slot)] = Entry(table, cd, glyphs, pair, 2);
    }
  }
}

template <typename T>
void WriteArray(FILE* out, const char* decl, const std::vector<T>& values) {
  std::fprintf(out, "%s[%zu] = {", decl, values.size());
  for (size_t i = 0; i < values.size(); ++i)
    std::fprintf(out, "%s%u,", i % 24 == 0 ? "\n" : "", unsigned(values[i]));
  std::fprintf(out, "\n};\n");
}

bool Write(const Table& table, const char* path) {
  FILE* out = std::fopen(path, "w");
  if (!out) {
    std::fprintf(stderr, "make_font: cannot write %s\n", path);
    return false;
  }
  std::fprintf(out, "// Made by tools/font/make_font from GNU Unifont; do not edit.\n"
                    "// %d characters, %zu distinct glyphs, %d narrow glyphs in double-byte cells.\n"
                    "#include \"platform/graphics/font_table.h\"\n\n",
               table.characters, table.stored.size(), table.narrow_in_wide_cells);
  WriteArray(out, "const uint8_t kFontGlyphBits", table.bits);
  WriteArray(out, "const uint16_t kFontSingleByteIndex", table.single_byte);
  WriteArray(out, "const uint16_t kFontDoubleByteIndex", table.double_byte);
  std::fprintf(out, "const size_t kFontTableBytes = %zu;\n",
               table.bits.size() + 2 * (table.single_byte.size() + table.double_byte.size()));
  return std::fclose(out) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: make_font UNIFONT_JP.hex UNIFONT.hex OUT.cpp\n");
    return 2;
  }
  GlyphMap glyphs;
  if (!ReadHexFont(argv[1], glyphs) || !ReadHexFont(argv[2], glyphs)) return 1;
  iconv_t cd = iconv_open("UTF-32LE", "CP932");
  if (cd == reinterpret_cast<iconv_t>(-1)) {
    std::fprintf(stderr, "make_font: this system cannot convert code page 932\n");
    return 1;
  }
  Table table;
  Build(table, cd, glyphs);
  iconv_close(cd);
  if (table.bits.size() / 16 >= kFontWideBit) {
    std::fprintf(stderr, "make_font: too many glyphs for a 15-bit index\n");
    return 1;
  }
  return Write(table, argv[3]) ? 0 : 1;
}
