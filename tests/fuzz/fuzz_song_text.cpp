// Fuzz target: any text through the song compiler; whatever compiles must
// encode, decode and decompile to the same song again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "tools/songlang/song_text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  SongData song;
  SongTextError error;
  if (!CompileSongText(text, song, error)) return 0;
  SongData again;
  std::string why;
  if (!DecodeSong(EncodeSong(song), again, why) || !(again == song)) std::abort();
  SongData from_text;
  if (!CompileSongText(DecompileSong(song), from_text, error) || !(from_text == song)) std::abort();
  return 0;
}
