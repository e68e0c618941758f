#pragma once
// Text conversion between the program's Shift-JIS (code page 932) and the
// UTF-8 that terminals and the desktop backend speak. Any thread.
#include <string>
#include <string_view>

// Bytes that are not valid Shift-JIS become U+FFFD.
std::string ShiftJisToUtf8(std::string_view sjis);
// Characters without a Shift-JIS form become '?'.
std::string Utf8ToShiftJis(std::string_view utf8);
