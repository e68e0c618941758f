#pragma once
// Resource packs: an edition's resources in one file, as the web page fetches
// them (written by tools/web/pack_resources.py). Little-endian:
//   "PLKPACK1", u32 count, then for each resource:
//   u16 name length, name, u16 type length, type, u32 size, the bytes.
// Offers: read a pack into a table the resource lookup can use
// (UseResourceTable). Limits: the names and types are ASCII; the table points
// into the pack's bytes, which must outlive it.
// Thread contract: any thread; one ResourcePack per caller.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/system/resources.h"

struct ResourcePack {
  std::vector<std::string> texts;       // names and types, two a resource
  std::vector<ResourceEntry> entries;   // into `texts` and the pack's bytes
  ResourceTable Table() const { return {entries.data(), entries.size()}; }
};

// What reading a pack found: ok, or why not and at which byte.
struct PackResult {
  bool ok = false;
  size_t offset = 0;       // where the fault lies
  std::string message;     // empty when ok
};

// Reads `bytes` into *pack (left empty on failure). The whole pack must be
// read: bytes after the last resource are a fault, as is any length that
// runs past the end.
[[nodiscard]] PackResult ReadResourcePack(std::span<const uint8_t> bytes, ResourcePack* pack);
