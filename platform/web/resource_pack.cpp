#include "platform/web/resource_pack.h"

#include <cstring>

#include "platform/system/byte_order.h"

namespace {

constexpr char kMagic[8] = {'P', 'L', 'K', 'P', 'A', 'C', 'K', '1'};
constexpr uint32_t kMostResources = 4096;   // an edition carries a few dozen

struct Reader {
  std::span<const uint8_t> bytes;
  size_t at = 0;
  PackResult fault;

  bool Fail(const char* what) {
    fault = {false, at, what};
    return false;
  }
  bool Take(size_t n, const uint8_t** out, const char* what) {
    if (n > bytes.size() - at) return Fail(what);
    *out = bytes.data() + at;
    at += n;
    return true;
  }
  bool U16(uint16_t* v, const char* what) {
    const uint8_t* p;
    if (!Take(2, &p, what)) return false;
    *v = ReadU16(p);
    return true;
  }
  bool U32(uint32_t* v, const char* what) {
    const uint8_t* p;
    if (!Take(4, &p, what)) return false;
    *v = ReadU32(p);
    return true;
  }
  // A name or type: a u16 length, then printable ASCII.
  bool Text(std::string* text, const char* what) {
    uint16_t n;
    const uint8_t* p;
    if (!U16(&n, what) || !Take(n, &p, what)) return false;
    if (n == 0) return Fail("empty name or type");
    for (uint16_t i = 0; i < n; ++i)
      if (p[i] < 0x21 || p[i] > 0x7E) return Fail("name or type is not printable ASCII");
    text->assign(reinterpret_cast<const char*>(p), n);
    return true;
  }
};

}  // namespace

PackResult ReadResourcePack(std::span<const uint8_t> bytes, ResourcePack* pack) {
  *pack = {};
  Reader r{bytes, 0, {}};
  const uint8_t* magic;
  if (!r.Take(sizeof kMagic, &magic, "no resource pack (too short)")) return r.fault;
  if (std::memcmp(magic, kMagic, sizeof kMagic) != 0) return {false, 0, "no resource pack (wrong magic)"};
  uint32_t count;
  if (!r.U32(&count, "resource count cut short")) return r.fault;
  if (count > kMostResources) return {false, 8, "too many resources"};
  ResourcePack read;
  read.texts.reserve(size_t{count} * 2);   // entries point into these strings: no reallocation after
  std::vector<std::pair<const uint8_t*, uint32_t>> data;
  for (uint32_t i = 0; i < count; ++i) {
    std::string name, type;
    uint32_t size;
    const uint8_t* p;
    if (!r.Text(&name, "name cut short") || !r.Text(&type, "type cut short") ||
        !r.U32(&size, "size cut short") || !r.Take(size, &p, "resource bytes cut short"))
      return r.fault;
    read.texts.push_back(std::move(name));
    read.texts.push_back(std::move(type));
    data.emplace_back(p, size);
  }
  if (r.at != bytes.size()) return {false, r.at, "bytes after the last resource"};
  for (uint32_t i = 0; i < count; ++i)
    read.entries.push_back({read.texts[2 * i].c_str(), read.texts[2 * i + 1].c_str(), data[i].first, data[i].second});
  *pack = std::move(read);
  return {true, 0, ""};
}
