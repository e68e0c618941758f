#pragma once
// A resource table that a test fills, in use for the test's lifetime.
#include <deque>
#include <string>
#include <vector>

#include "platform/system/resources.h"

class TestResources {
 public:
  TestResources();
  ~TestResources();   // puts the previous table back
  TestResources(const TestResources&) = delete;
  TestResources& operator=(const TestResources&) = delete;
  // Adds (or shadows) a resource and makes the table current again.
  void Add(const std::string& name, const std::string& type, std::vector<uint8_t> bytes);

 private:
  struct Stored {
    std::string name, type;
    std::vector<uint8_t> bytes;
  };
  std::deque<Stored> stored_;
  std::vector<ResourceEntry> entries_;
  ResourceTable previous_;
};
