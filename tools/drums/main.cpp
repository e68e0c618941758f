// make_drums KIT.txt NAME OUT.wav: one drum of a kit recipe as a sample file.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <strings.h>

#include "tools/drums/drum_synth.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: make_drums KIT.txt NAME OUT.wav\n");
    return 2;
  }
  std::ifstream in(argv[1]);
  if (!in) {
    std::fprintf(stderr, "make_drums: cannot open %s\n", argv[1]);
    return 1;
  }
  const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  std::vector<DrumRecipe> kit;
  std::string error;
  // The whole kit is read first, so a bad line under one drum also stops the making of another.
  if (!ParseDrumKit(text, kit, error)) {
    std::fprintf(stderr, "%s: %s\n", argv[1], error.c_str());
    return 1;
  }
  for (const DrumRecipe& d : kit) {
    // Names match whatever their case, so bass01 finds BASS01. The first match ends the run,
    // written or not; a later drum of the same name is not reached.
    if (strcasecmp(d.name.c_str(), argv[2]) != 0) continue;
    std::vector<uint8_t> samples;
    if (!SynthesizeDrum(d, samples, error)) {
      std::fprintf(stderr, "%s: %s\n", argv[1], error.c_str());
      return 1;
    }
    const std::vector<uint8_t> bytes = MakeSampleResource(samples);
    // Binary mode keeps sample bytes equal to 10 from being turned into line ends on platforms
    // that translate them.
    std::ofstream out(argv[3], std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    if (out) return 0;
    std::fprintf(stderr, "make_drums: cannot write %s\n", argv[3]);
    return 1;
  }
  std::fprintf(stderr, "make_drums: %s has no drum %s\n", argv[1], argv[2]);
  return 1;
}
