#pragma once
// Text conversion between the program's Shift-JIS (code page 932) and the
// UTF-8 that terminals and the desktop backend speak. Any thread.
#include <optional>
#include <string>
#include <string_view>

// Bytes that are not valid Shift-JIS become U+FFFD. No value when no
// converter can be had (the system lacks its tables, or no descriptor is
// left to load them): the bytes are then not UTF-8, and must not pass as it.
[[nodiscard]] std::optional<std::string> ShiftJisToUtf8(std::string_view sjis);
// Characters without a Shift-JIS form become '?'. No value when no converter can be had.
[[nodiscard]] std::optional<std::string> Utf8ToShiftJis(std::string_view utf8);

// A Shift-JIS text to show to a person, in UTF-8. Where no converter can be
// had, its ASCII as it is and every other byte as \xNN, so that a terminal or
// a window never gets raw Shift-JIS to misread (some pairs are valid UTF-8).
std::string ShownShiftJis(std::string_view sjis);
