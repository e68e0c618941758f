// zvo decompile SONG.zvo [-o SONG.zvs]: a song file as song text (stdout by default).
#include <cstdio>
#include <cstring>

#include "tools/songlang/song_text.h"
#include "tools/zvo/zvo_commands.h"

int RunDecompile(std::span<char* const> args) {
  std::string in, out = "-";
  for (size_t i = 0; i < args.size(); ++i) {
    if (std::strcmp(args[i], "-o") == 0 && i + 1 < args.size()) out = args[++i];
    else if (in.empty()) in = args[i];
    else in.clear(), i = args.size();
  }
  if (in.empty()) {
    std::fprintf(stderr, "usage: zvo decompile SONG.zvo [-o SONG.zvs]\n");
    return 2;
  }
  std::vector<uint8_t> bytes;
  if (!ReadWholeFile(in, bytes)) return 1;
  SongData song;
  std::string error;
  if (!DecodeSong(bytes, song, error)) {
    std::fprintf(stderr, "zvo: %s: %s\n", ShownPath(in).c_str(), error.c_str());
    return 1;
  }
  const std::string text = "; decompiled from " + in + "\n" + DecompileSong(song);
  return WriteWholeFile(out, text.data(), text.size()) ? 0 : 1;
}
