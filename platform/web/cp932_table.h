#pragma once
// The code page 932 table (made by tools/web/make_cp932_table.py): every
// single-byte katakana and double-byte code with its Unicode character,
// sorted by code. Constant data; any thread.
#include <cstddef>
#include <cstdint>

struct Cp932Pair {
  uint16_t code;      // 0xA1..0xDF, or lead << 8 | trail
  uint16_t unicode;   // its character (all lie in the basic plane)
};

extern const size_t kCp932Count;
extern const Cp932Pair kCp932Table[];
