// Text conversion checked against one table on every system: the iconv form
// on Linux (a ctest) and the code page 932 form on Windows (run under wine by
// smoke.sh), so both turn the program's texts into the same characters.
// Prints each case that fails; exit status 0 when all pass.
#include <cstdio>
#include <string>

#include "platform/system/text.h"

namespace {

struct Case {
  const char* what;
  std::string sjis;
  std::string utf8;
};

// Shift-JIS to UTF-8; a bad byte costs one U+FFFD and the rest survives.
const Case kToUtf8[] = {
    {"ASCII", "Plinkat", "Plinkat"},
    {"the playing status", "[\x89\x89\x91\x74\x92\x86]", "[\xE6\xBC\x94\xE5\xA5\x8F\xE4\xB8\xAD]"},
    {"a song title", "\x81\xF4 \x82\xD0\x82\xBE\x82\xDC\x82\xE8",
     "\xE2\x99\xAA \xE3\x81\xB2\xE3\x81\xA0\xE3\x81\xBE\xE3\x82\x8A"},
    {"half-width katakana", "\xB1", "\xEF\xBD\xB1"},
    {"the code page's own tilde", "\x81\x60", "\xEF\xBD\x9E"},
    {"a circled digit (NEC row 13)", "\x87\x40", "\xE2\x91\xA0"},
    {"CR LF", "a\r\nb", "a\r\nb"},
    {"a lead byte before a space", "\x81 x", "\xEF\xBF\xBD x"},
    {"a lead byte at the end", "ab\x82", "ab\xEF\xBF\xBD"},
    {"empty", "", ""},
};

// UTF-8 to Shift-JIS; what has no Shift-JIS form becomes one '?'.
const Case kToShiftJis[] = {
    {"the stopped status", "[\x92\xE2\x8E\x7E\x92\x86]", "[\xE5\x81\x9C\xE6\xAD\xA2\xE4\xB8\xAD]"},
    {"a note sign", "\x81\xF4", "\xE2\x99\xAA"},
    {"outside the basic plane", "a?b", "a\xF0\x9F\x98\x80" "b"},
    {"no Shift-JIS form", "?", "\xC3\xA6"},
    {"empty", "", ""},
};

std::string Hex(const std::string& bytes) {
  std::string out;
  char b[4];
  for (unsigned char c : bytes) {
    std::snprintf(b, sizeof b, "%02X ", c);
    out += b;
  }
  return out;
}

}  // namespace

int main() {
  int failed = 0;
  for (const Case& c : kToUtf8) {
    const std::string got = ShiftJisToUtf8(c.sjis).value_or("(no converter)");
    if (got != c.utf8) {
      std::printf("FAIL ShiftJisToUtf8 %s: got %s, want %s\n", c.what, Hex(got).c_str(), Hex(c.utf8).c_str());
      ++failed;
    }
  }
  for (const Case& c : kToShiftJis) {
    const std::string got = Utf8ToShiftJis(c.utf8).value_or("(no converter)");
    if (got != c.sjis) {
      std::printf("FAIL Utf8ToShiftJis %s: got %s, want %s\n", c.what, Hex(got).c_str(), Hex(c.sjis).c_str());
      ++failed;
    }
  }
  std::printf("%s: %d of %zu cases\n", failed ? "FAIL" : "PASS",
              int(std::size(kToUtf8) + std::size(kToShiftJis)) - failed, std::size(kToUtf8) + std::size(kToShiftJis));
  return failed ? 1 : 0;
}
