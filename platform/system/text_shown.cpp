// Shift-JIS texts as they are shown, on every system.
#include <cstdio>

#include "platform/system/text.h"

std::string ShownShiftJis(std::string_view sjis) {
  if (std::optional<std::string> utf8 = ShiftJisToUtf8(sjis)) return *std::move(utf8);
  std::string out;
  for (const char c : sjis) {
    if (static_cast<unsigned char>(c) < 0x80) {
      out += c;
      continue;
    }
    char escaped[5];
    // Four characters and the terminating zero fill the five bytes; without the cast, a signed
    // char holding 0x83 would widen to FFFFFF83.
    std::snprintf(escaped, sizeof escaped, "\\x%02X", static_cast<unsigned char>(c));
    out += escaped;
  }
  return out;
}
