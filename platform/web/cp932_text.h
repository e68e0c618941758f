#pragma once
// Text conversion between Shift-JIS (code page 932) and UTF-8 from our own
// table, where the C library has no converter for it (the web build).
// Any thread.
#include <string>
#include <string_view>

// Bytes that are not valid Shift-JIS become U+FFFD, one byte at a time (a
// lead byte with a trail that does not pair with it is one bad byte).
std::string Cp932ToUtf8(std::string_view sjis);
// Characters without a Shift-JIS form, and bytes that are no UTF-8, become '?'.
std::string Utf8ToCp932(std::string_view utf8);
