// Text conversion in the web build: the C library there knows no code page
// 932, so our own table converts (platform/web/cp932_text.h).
#include "platform/system/text.h"

#include "platform/web/cp932_text.h"

std::optional<std::string> ShiftJisToUtf8(std::string_view sjis) { return Cp932ToUtf8(sjis); }

std::optional<std::string> Utf8ToShiftJis(std::string_view utf8) { return Utf8ToCp932(utf8); }
