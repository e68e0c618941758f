#include "tests/support/test_resources.h"

TestResources::TestResources() : previous_(CurrentResourceTable()) {
  UseResourceTable({nullptr, 0});
}

TestResources::~TestResources() { UseResourceTable(previous_); }

void TestResources::Add(const std::string& name, const std::string& type, std::vector<uint8_t> bytes) {
  stored_.push_front({name, type, std::move(bytes)});   // newest first: it shadows older ones
  entries_.clear();
  for (const Stored& s : stored_)
    entries_.push_back({s.name.c_str(), s.type.c_str(), s.bytes.data(), s.bytes.size()});
  UseResourceTable({entries_.data(), entries_.size()});
}
