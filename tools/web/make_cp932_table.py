#!/usr/bin/env python3
"""make_cp932_table.py OUT.cpp: the code page 932 table the web build converts
texts with (platform/web/cp932_table.h): every double-byte code and the
single-byte katakana, with their Unicode characters, sorted by code."""
import os
import sys


def pairs():
    rows = []
    for b in range(0xA1, 0xE0):                      # half-width katakana
        rows.append((b, ord(bytes([b]).decode("cp932"))))
    for lead in list(range(0x81, 0xA0)) + list(range(0xE0, 0xFD)):
        for trail in list(range(0x40, 0x7F)) + list(range(0x80, 0xFD)):
            try:
                ch = bytes([lead, trail]).decode("cp932")
            except UnicodeDecodeError:
                continue
            if len(ch) == 1:
                rows.append((lead << 8 | trail, ord(ch)))
    return rows


def main() -> None:
    if len(sys.argv) != 2:
        raise SystemExit("usage: make_cp932_table.py OUT.cpp")
    rows = pairs()
    lines = ["// Made by tools/web/make_cp932_table.py; the code page 932 table.",
             '#include "platform/web/cp932_table.h"', "",
             f"const size_t kCp932Count = {len(rows)};",
             "const Cp932Pair kCp932Table[] = {"]
    for i in range(0, len(rows), 6):
        lines.append("    " + " ".join(f"{{0x{c:04X}, 0x{u:04X}}}," for c, u in rows[i:i + 6]))
    lines += ["};", ""]
    os.makedirs(os.path.dirname(os.path.abspath(sys.argv[1])), exist_ok=True)
    with open(sys.argv[1], "w", encoding="ascii") as f:
        f.write("\n".join(lines))


if __name__ == "__main__":
    main()
