// zvo compile SONG.zvs [-o SONG.zvo]: song text to a song file.
#include <cstdio>
#include <cstring>

#include "tools/songlang/song_text.h"
#include "tools/zvo/zvo_commands.h"

namespace {

// SONG.zvs -> SONG.zvo beside it.
std::string DefaultOutput(const std::string& in) {
  const size_t dot = in.find_last_of('.');
  const size_t slash = in.find_last_of('/');
  const bool has_ext = dot != std::string::npos && (slash == std::string::npos || dot > slash);
  return (has_ext ? in.substr(0, dot) : in) + ".zvo";
}

}  // namespace

int RunCompile(std::span<char* const> args) {
  std::string in, out;
  for (size_t i = 0; i < args.size(); ++i) {
    if (std::strcmp(args[i], "-o") == 0 && i + 1 < args.size()) out = args[++i];
    else if (in.empty()) in = args[i];
    else {
      std::fprintf(stderr, "usage: zvo compile SONG.zvs [-o SONG.zvo]\n");
      return 2;
    }
  }
  if (in.empty()) {
    std::fprintf(stderr, "usage: zvo compile SONG.zvs [-o SONG.zvo]\n");
    return 2;
  }
  std::vector<uint8_t> text;
  if (!ReadWholeFile(in, text)) return 1;
  SongData song;
  SongTextError error;
  if (!CompileSongText(std::string_view(reinterpret_cast<const char*>(text.data()), text.size()),
                       song, error)) {
    std::fprintf(stderr, "%s\n", FormatSongTextError(in, error).c_str());
    return 1;
  }
  const std::vector<uint8_t> bytes = EncodeSong(song);
  return WriteWholeFile(out.empty() ? DefaultOutput(in) : out, bytes.data(), bytes.size()) ? 0 : 1;
}
