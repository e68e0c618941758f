#!/usr/bin/env python3
"""pack_resources.py LIST OUT: packs an edition's resources into one file the
web page fetches (read by platform/web/resource_pack.cpp). LIST has a row a
resource, "<name> <type> <file>". The pack, little-endian:
  "PLKPACK1", u32 count, then for each resource:
  u16 name length, name, u16 type length, type, u32 size, the bytes."""
import os
import struct
import sys


def main() -> None:
    if len(sys.argv) != 3:
        raise SystemExit("usage: pack_resources.py LIST OUT")
    rows = []
    with open(sys.argv[1], encoding="utf-8") as f:
        for line in f:
            line = line.rstrip("\n")
            if not line:
                continue
            name, kind, path = line.split(" ", 2)
            with open(path, "rb") as data:
                rows.append((name.encode("ascii"), kind.encode("ascii"), data.read()))
    out = bytearray(b"PLKPACK1")
    out += struct.pack("<I", len(rows))
    for name, kind, data in rows:
        out += struct.pack("<H", len(name)) + name + struct.pack("<H", len(kind)) + kind
        out += struct.pack("<I", len(data)) + data
    os.makedirs(os.path.dirname(os.path.abspath(sys.argv[2])), exist_ok=True)
    with open(sys.argv[2], "wb") as f:
        f.write(out)


if __name__ == "__main__":
    main()
