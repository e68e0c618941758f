// Resource packs, as the web page fetches them: a pack reads into a table the
// lookup finds its resources in, and every damaged pack is refused with the
// byte where it went wrong, never read past its end.
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/system/resources.h"
#include "platform/web/resource_pack.h"

namespace {

// Writes a pack as tools/web/pack_resources.py does.
struct PackBuilder {
  std::vector<uint8_t> bytes{'P', 'L', 'K', 'P', 'A', 'C', 'K', '1', 0, 0, 0, 0};
  uint32_t count = 0;

  void U16(uint16_t v) { bytes.insert(bytes.end(), {uint8_t(v), uint8_t(v >> 8)}); }
  void U32(uint32_t v) { bytes.insert(bytes.end(), {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)}); }
  PackBuilder& Add(const std::string& name, const std::string& type, const std::vector<uint8_t>& data) {
    U16(uint16_t(name.size()));
    bytes.insert(bytes.end(), name.begin(), name.end());
    U16(uint16_t(type.size()));
    bytes.insert(bytes.end(), type.begin(), type.end());
    U32(uint32_t(data.size()));
    bytes.insert(bytes.end(), data.begin(), data.end());
    ++count;
    for (int i = 0; i < 4; ++i) bytes[8 + i] = uint8_t(count >> (8 * i));
    return *this;
  }
};

TEST(ResourcePack, APackIsTheTableTheLookupSearches) {
  const std::vector<uint8_t> song{1, 2, 3}, empty;
  PackBuilder b;
  b.Add("SAKURA", "ZVO", song).Add("PICTURE00", "BITMAP", empty);
  ResourcePack pack;
  const PackResult r = ReadResourcePack(b.bytes, &pack);
  ASSERT_TRUE(r.ok) << r.message;
  const ResourceTable before = CurrentResourceTable();
  UseResourceTable(pack.Table());
  const auto found = FindResource("sakura", "zvo");
  const auto picture = FindResource("PICTURE00", "BITMAP");
  const bool missing = !FindResource("SAKURA", "BITMAP");
  UseResourceTable(before);
  ASSERT_TRUE(found.has_value());
  EXPECT_EQ(std::vector<uint8_t>(found->begin(), found->end()), song);
  ASSERT_TRUE(picture.has_value());
  EXPECT_TRUE(picture->empty());
  EXPECT_TRUE(missing);
}

TEST(ResourcePack, AnEmptyPackHasNoResources) {
  ResourcePack pack;
  ASSERT_TRUE(ReadResourcePack(PackBuilder().bytes, &pack).ok);
  EXPECT_EQ(pack.Table().count, 0u);
}

TEST(ResourcePack, DamagedPacksAreRefusedWhereTheyGoWrong) {
  const std::vector<uint8_t> data{9, 9, 9, 9};
  const std::vector<uint8_t> good = PackBuilder().Add("BASS01", "WAVE", data).bytes;   // 12 + 2+6 + 2+4 + 4 + 4 = 34 bytes
  auto with = [&](size_t at, uint8_t value) {
    std::vector<uint8_t> b = good;
    b[at] = value;
    return b;
  };
  auto cut = [&](size_t size) { return std::vector<uint8_t>(good.begin(), good.begin() + long(size)); };
  std::vector<uint8_t> trailing = good;
  trailing.push_back(0);
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    size_t offset;
    std::string message;
  } cases[] = {
      {"no bytes", {}, 0, "no resource pack (too short)"},
      {"another file", with(0, 'X'), 0, "no resource pack (wrong magic)"},
      {"the count cut short", cut(10), 8, "resource count cut short"},
      {"more resources than any edition", with(11, 0x40), 8, "too many resources"},
      {"a count past the resources", with(8, 2), 34, "name cut short"},
      {"a name running past the end", with(12, 0xFF), 14, "name cut short"},
      {"an empty name", with(12, 0), 14, "empty name or type"},
      {"a name with a control byte", with(15, 0x01), 20, "name or type is not printable ASCII"},
      {"the type cut short", cut(21), 20, "type cut short"},
      {"a size past the end", with(26, 5), 30, "resource bytes cut short"},
      {"a size of four gigabytes", with(29, 0xFF), 30, "resource bytes cut short"},
      {"the data cut short", cut(33), 30, "resource bytes cut short"},
      {"bytes after the last resource", trailing, 34, "bytes after the last resource"},
  };
  ASSERT_EQ(good.size(), 34u);
  for (const Case& c : cases) {
    ResourcePack pack;
    pack.entries.push_back({});   // a refused read leaves the pack empty
    const PackResult r = ReadResourcePack(c.bytes, &pack);
    EXPECT_FALSE(r.ok) << c.name;
    EXPECT_EQ(r.offset, c.offset) << c.name;
    EXPECT_EQ(r.message, c.message) << c.name;
    EXPECT_EQ(pack.Table().count, 0u) << c.name;
  }
}

}  // namespace
