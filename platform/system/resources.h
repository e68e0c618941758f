#pragma once
// Resource lookup: the bytes of a named resource of a given type, built into
// the program. Offers: find by name and type (names and types match without
// regard to ASCII case). Limits: read-only; one table in use at a time.
// Thread contract: UseResourceTable at start-up (or in a test) before any
// lookup; FindResource from any thread.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

struct ResourceEntry {
  const char* name;     // e.g. "BASS01", "PICTURE00", "0"
  const char* type;     // "ZVO", "WAVE", "BITMAP", "MENU", "ICON"
  const uint8_t* bytes;
  size_t size;
};

struct ResourceTable {
  const ResourceEntry* entries;
  size_t count;
};

// Makes `table` the one the program's lookups search. The table must outlive its use.
void UseResourceTable(ResourceTable table);

// The table in use (empty until UseResourceTable).
ResourceTable CurrentResourceTable();

// The bytes of the resource of that name and type, or nothing.
std::optional<std::span<const uint8_t>> FindResource(std::string_view name, std::string_view type);
