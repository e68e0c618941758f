#include "tests/support/sample_builder.h"

#include <cmath>

namespace {

void Put(std::vector<uint8_t>& out, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(uint8_t(v >> (8 * i)));
}
void PutTag(std::vector<uint8_t>& out, const char* tag) {
  for (int i = 0; i < 4; ++i) out.push_back(uint8_t(tag[i]));
}

}  // namespace

std::vector<uint8_t> SampleResourceBytes(const std::vector<uint8_t>& data, uint32_t rate,
                                         uint16_t format_length, int64_t claimed) {
  std::vector<uint8_t> out;
  PutTag(out, "RIFF");
  Put(out, uint32_t(50 + data.size()), 4);
  PutTag(out, "WAVE");
  PutTag(out, "fmt ");
  Put(out, format_length, 4);
  Put(out, 1, 2);       // PCM
  Put(out, 1, 2);       // mono
  Put(out, rate, 4);
  Put(out, rate, 4);    // bytes per second
  Put(out, 1, 2);       // block align
  Put(out, 8, 2);       // bits
  Put(out, 0, 2);       // extra size
  PutTag(out, "fact");
  Put(out, 4, 4);
  Put(out, uint32_t(data.size()), 4);
  PutTag(out, "data");
  Put(out, uint32_t(claimed >= 0 ? claimed : int64_t(data.size())), 4);
  out.insert(out.end(), data.begin(), data.end());
  return out;
}

std::vector<uint8_t> SineWaveformTable() {
  std::vector<uint8_t> table(100 * 256);
  for (int w = 0; w < 100; ++w)
    for (int i = 0; i < 256; ++i)
      table[w * 256 + i] = uint8_t(int8_t(std::lround(60 * std::sin(2 * M_PI * (w % 4 + 1) * i / 256.0))));
  return table;
}
