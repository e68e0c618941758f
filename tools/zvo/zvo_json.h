#pragma once
// JSON for `zvo info --json` and `zvo list --json`: one object on one line,
// texts as UTF-8 strings, for scripts.
#include <cstdio>
#include <string>
#include <string_view>

// `text` as a JSON string literal, quotes included; control characters escaped.
inline std::string JsonString(std::string_view text) {
  std::string out = "\"";
  for (const char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned char>(c));
      out += escaped;
    } else {
      out += c;
    }
  }
  return out + "\"";
}
