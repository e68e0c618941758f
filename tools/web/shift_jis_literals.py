#!/usr/bin/env python3
"""shift_jis_literals.py IN OUT: copies a C++ source with every non-ASCII
character inside a string or character literal written as its Shift-JIS
(code page 932) bytes in octal escapes, for compilers that take no execution
character set. Comments and everything else are copied as they are. Octal
escapes are three digits at most, so a digit after one stays a character."""
import os
import sys


def escape_literals(text: str, where: str) -> str:
    out = []
    i, n = 0, len(text)
    while i < n:
        c = text[i]
        if text.startswith("//", i):
            end = text.find("\n", i)
            end = n if end < 0 else end
            out.append(text[i:end])
            i = end
        elif text.startswith("/*", i):
            end = text.find("*/", i + 2)
            end = n if end < 0 else end + 2
            out.append(text[i:end])
            i = end
        elif c in "\"'":
            if c == '"' and i > 0 and text[i - 1] == "R":
                raise SystemExit(f"{where}: raw string literals are not handled")
            out.append(c)
            i += 1
            while i < n and text[i] != c:
                if text[i] == "\\":
                    out.append(text[i:i + 2])
                    i += 2
                    continue
                if ord(text[i]) < 0x80:
                    out.append(text[i])
                else:
                    try:
                        encoded = text[i].encode("cp932")
                    except UnicodeEncodeError:
                        raise SystemExit(f"{where}: {text[i]!r} has no Shift-JIS form")
                    out.append("".join(f"\\{b:03o}" for b in encoded))
                i += 1
            if i < n:
                out.append(c)
                i += 1
        else:
            out.append(c)
            i += 1
    return "".join(out)


def main() -> None:
    if len(sys.argv) != 3:
        raise SystemExit("usage: shift_jis_literals.py IN OUT")
    with open(sys.argv[1], encoding="utf-8") as f:
        text = f.read()
    result = escape_literals(text, sys.argv[1])
    os.makedirs(os.path.dirname(os.path.abspath(sys.argv[2])), exist_ok=True)
    # Written only when it changes, so an unchanged copy is not compiled again.
    try:
        with open(sys.argv[2], encoding="utf-8") as f:
            if f.read() == result:
                return
    except OSError:
        pass
    with open(sys.argv[2], "w", encoding="utf-8") as f:
        f.write(result)


if __name__ == "__main__":
    main()
