#include "platform/system/resources.h"

#include <mutex>

namespace {

// Set at start-up or by a test; guarded so a swap never pairs one table's
// entries with another's count. Lookups never run in the audio callback.
std::mutex table_mutex;
ResourceTable table_in_use{nullptr, 0};

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

}  // namespace

void UseResourceTable(ResourceTable table) {
  std::lock_guard lock(table_mutex);
  table_in_use = table.entries ? table : ResourceTable{nullptr, 0};
}

ResourceTable CurrentResourceTable() {
  std::lock_guard lock(table_mutex);
  return table_in_use;
}

std::optional<std::span<const uint8_t>> FindResource(std::string_view name, std::string_view type) {
  ResourceTable table = CurrentResourceTable();
  for (size_t i = 0; i < table.count; ++i) {
    const ResourceEntry& e = table.entries[i];
    if (SameIgnoringCase(e.name, name) && SameIgnoringCase(e.type, type))
      return std::span<const uint8_t>(e.bytes, e.size);
  }
  return std::nullopt;
}
