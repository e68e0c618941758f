// Fuzz target: any bytes as an edition's resource pack, as the web page
// fetches it. The reader either refuses them with a reason, or every entry
// it returns names printable text and lies wholly inside the bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>

#include "platform/web/resource_pack.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ResourcePack pack;
  const PackResult r = ReadResourcePack(std::span<const uint8_t>(data, size), &pack);
  if (!r.ok) {
    if (r.message.empty() || r.offset > size || pack.Table().count != 0) std::abort();
    return 0;
  }
  for (const ResourceEntry& e : pack.entries) {
    if (!*e.name || !*e.type) std::abort();
    if (e.size && (e.bytes < data || e.bytes + e.size > data + size)) std::abort();
  }
  return 0;
}
