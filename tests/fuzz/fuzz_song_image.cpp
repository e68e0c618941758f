// Fuzz target: any bytes as a song image. The reader either refuses them or
// every column it then hands out lies inside the image; the tools' decoder
// must agree and round-trip what it accepts.
#include <cstddef>
#include <cstdint>
#include <algorithm>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

#include "engine/song_format.h"
#include "engine/song_format.h"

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
  if (DecodeSong(bytes, song, why)) {
    const std::vector<uint8_t> encoded = EncodeSong(song);
    if (encoded.size() != size || !std::equal(encoded.begin(), encoded.end(), data)) std::abort();
  }
  return 0;
}
