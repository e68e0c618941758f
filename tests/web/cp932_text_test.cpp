// The web build's code page 932 conversion (our own table) against the
// system's converter, code by code, and its handling of bytes that are no text.
#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "platform/system/text.h"
#include "platform/web/cp932_table.h"
#include "platform/web/cp932_text.h"

namespace {

std::string CodeBytes(uint16_t code) {
  return code < 0x100 ? std::string(1, char(code)) : std::string{char(code >> 8), char(code & 0xFF)};
}

TEST(Cp932Text, EveryCodeOfTheTableConvertsAsTheSystemConverts) {
  ASSERT_GT(kCp932Count, 7000u);
  int mismatches = 0;
  for (size_t i = 0; i < kCp932Count; ++i) {
    const std::string sjis = CodeBytes(kCp932Table[i].code);
    const std::optional<std::string> system = ShiftJisToUtf8(sjis);
    ASSERT_TRUE(system.has_value());
    if (Cp932ToUtf8(sjis) != *system && ++mismatches <= 5)
      ADD_FAILURE() << "code " << std::hex << kCp932Table[i].code;
  }
  EXPECT_EQ(mismatches, 0);
}

TEST(Cp932Text, EveryCharacterGoesBackToTheCodeTheSystemGives) {
  int mismatches = 0;
  for (size_t i = 0; i < kCp932Count; ++i) {
    const std::string utf8 = Cp932ToUtf8(CodeBytes(kCp932Table[i].code));
    if (Utf8ToCp932(utf8) != Utf8ToShiftJis(utf8).value_or("") && ++mismatches <= 5)
      ADD_FAILURE() << "code " << std::hex << kCp932Table[i].code;
  }
  EXPECT_EQ(mismatches, 0);
}

TEST(Cp932Text, BytesThatAreNoTextBecomeReplacements) {
  struct Case {
    const char* name;
    std::string sjis, utf8;
  } cases[] = {
      {"the program's texts", "Plinkat 44khz [\x89\x89\x91\x74\x92\x86]",
       "Plinkat 44khz [\xE6\xBC\x94\xE5\xA5\x8F\xE4\xB8\xAD]"},
      {"a trail byte that is a backslash", "\x83\x5C", "\xE3\x82\xBD"},   // ソ
      {"half-width katakana", "\xB1", "\xEF\xBD\xB1"},
      {"a lead byte at the end", "A\x81", "A\xEF\xBF\xBD"},
      {"a lead byte without its trail", "\x81 B", "\xEF\xBF\xBD B"},
      {"bytes no code begins with", "\x80\xA0\xFD", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"a pair the table lacks", "\x85\x40", "\xEF\xBF\xBD@"},
      {"a NUL inside", std::string("a\0b", 3), std::string("a\0b", 3)},
  };
  for (const Case& c : cases) EXPECT_EQ(Cp932ToUtf8(c.sjis), c.utf8) << c.name;
}

TEST(Cp932Text, CharactersWithoutAFormBecomeQuestionMarks) {
  struct Case {
    const char* name;
    std::string utf8, sjis;
  } cases[] = {
      {"the program's texts", "\xE2\x99\xAA \xE3\x81\xB2", "\x81\xF4 \x82\xD0"},   // ♪ ひ
      {"a character outside the code page", "a\xF0\x9F\x98\x80" "b", "a?b"},
      {"a cut character", "a\xE3\x81", "a??"},
      {"a stray continuation byte", "\x80x", "?x"},
      {"an overlong form", "\xC0\xAF", "??"},
      {"a surrogate", "\xED\xA0\x80", "???"},
  };
  for (const Case& c : cases) EXPECT_EQ(Utf8ToCp932(c.utf8), c.sjis) << c.name;
}

}  // namespace
