#include "platform/web/cp932_text.h"

#include <algorithm>
#include <cstdint>

#include "platform/web/cp932_table.h"

namespace {

// The character of a single-byte katakana or double-byte code; 0 when the table has none.
uint32_t Lookup(uint16_t code) {
  const Cp932Pair* end = kCp932Table + kCp932Count;
  const Cp932Pair* hit =
      std::lower_bound(kCp932Table, end, code, [](const Cp932Pair& p, uint16_t c) { return p.code < c; });
  return hit != end && hit->code == code ? hit->unicode : 0;
}

void AppendUtf8(std::string& out, uint32_t u) {
  if (u < 0x80) {
    out += char(u);
  } else if (u < 0x800) {
    out += char(0xC0 | u >> 6);
    out += char(0x80 | (u & 0x3F));
  } else {
    out += char(0xE0 | u >> 12);
    out += char(0x80 | (u >> 6 & 0x3F));
    out += char(0x80 | (u & 0x3F));
  }
}

bool IsLeadByte(uint8_t b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

// Decodes the UTF-8 character at `s`; its length in *n, or 0 when the bytes are no whole character.
uint32_t DecodeUtf8(std::string_view s, size_t* n) {
  const auto b = [&](size_t i) { return static_cast<uint8_t>(s[i]); };
  const uint8_t lead = b(0);
  size_t len = 0;
  uint32_t u = 0;
  if (lead < 0x80) return *n = 1, lead;
  if (lead >= 0xC2 && lead < 0xE0) len = 2, u = lead & 0x1F;
  else if (lead >= 0xE0 && lead < 0xF0) len = 3, u = lead & 0x0F;
  else if (lead >= 0xF0 && lead < 0xF5) len = 4, u = lead & 0x07;
  if (len == 0 || len > s.size()) return *n = 1, 0;
  for (size_t i = 1; i < len; ++i) {
    if ((b(i) & 0xC0) != 0x80) return *n = 1, 0;
    u = u << 6 | (b(i) & 0x3F);
  }
  const uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
  if (u < least[len] || u > 0x10FFFF || (u >= 0xD800 && u < 0xE000)) return *n = 1, 0;
  *n = len;
  return u;
}

// The code a character is written as. A few characters have two or three
// codes: the first one stands, except that the IBM extensions (FA40 on) are
// written rather than their copies in rows ED and EE, as Windows does.
const Cp932Pair* Preferred(uint32_t u) {
  const Cp932Pair* end = kCp932Table + kCp932Count;
  const Cp932Pair* first = nullptr;
  for (const Cp932Pair* p = kCp932Table; u != 0 && p != end; ++p) {
    if (p->unicode != u) continue;
    if (p->code < 0xED40 || p->code > 0xEEFC) return p;
    if (!first) first = p;
  }
  return first ? first : end;
}

}  // namespace

std::string Cp932ToUtf8(std::string_view sjis) {
  std::string out;
  out.reserve(sjis.size() * 3 / 2);
  for (size_t i = 0; i < sjis.size();) {
    const auto b = static_cast<uint8_t>(sjis[i]);
    uint32_t u = 0;
    size_t used = 1;
    if (b < 0x80) {
      u = b;
    } else if (IsLeadByte(b) && i + 1 < sjis.size()) {
      u = Lookup(static_cast<uint16_t>(b << 8 | static_cast<uint8_t>(sjis[i + 1])));
      if (u != 0) used = 2;
    } else if (b >= 0xA1 && b <= 0xDF) {
      u = Lookup(b);
    }
    if (u == 0 && b != 0) u = 0xFFFD;
    AppendUtf8(out, u);
    i += used;
  }
  return out;
}

std::string Utf8ToCp932(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (size_t i = 0; i < utf8.size();) {
    size_t n = 1;
    const uint32_t u = DecodeUtf8(utf8.substr(i), &n);
    i += n;
    if (u < 0x80 && n == 1 && static_cast<uint8_t>(utf8[i - 1]) < 0x80) {
      out += char(u);
      continue;
    }
    const Cp932Pair* hit = Preferred(u);
    if (hit == kCp932Table + kCp932Count) {
      out += '?';
    } else if (hit->code < 0x100) {
      out += char(hit->code);
    } else {
      out += char(hit->code >> 8);
      out += char(hit->code & 0xFF);
    }
  }
  return out;
}
