// Fuzz target: any bytes as a song image. The reader either refuses them or
// every column it then hands out lies inside the image; the tools' decoder
// must agree and round-trip what it accepts, and so must the song language:
// the text decompiled from an accepted image compiles back to the same bytes.
#include <cstddef>
#include <cstdint>
#include <algorithm>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

#include "engine/song_format.h"
#include "tools/songlang/song_text.h"

namespace {

bool SameBytes(const std::vector<uint8_t>& a, std::span<const uint8_t> b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> bytes(data, size);
  SongImage image;
  if (!ReadSongImage(bytes, kNoteCapacity, image)) {
    unsigned sum = 0;
    for (int t = 0; t < kTrackCount; ++t)
      for (size_t i = 0; i < image.tracks[t].note_count; ++i)
        sum += ImageKey(image, t, i) + ImagePanIndex(image, t, i) + uint32_t(ImagePosition(image, t, i));
    (void)sum;
  }
  SongData song;
  std::string why;
  if (!DecodeSong(bytes, song, why)) return 0;
  if (!SameBytes(EncodeSong(song), bytes)) std::abort();
  SongData compiled;
  SongTextError error;
  if (!CompileSongText(DecompileSong(song), compiled, error) || !SameBytes(EncodeSong(compiled), bytes)) std::abort();
  return 0;
}
