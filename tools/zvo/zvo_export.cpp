// zvo export --midi OUT.mid SONG|--song NAME [--passes N]: a song (file,
// song text or the edition's) as a Standard MIDI File.
#include <cstdio>
#include <cstring>

#include "tools/import/midi_export.h"
#include "tools/songlang/song_text.h"
#include "tools/zvo/zvo_commands.h"
#include "tools/zvo/zvo_output_file.h"
#include "tools/zvo/zvo_session.h"

namespace {

// Enough to listen to; a full song at this many passes is already some 400 MB of events.
constexpr int kMostPasses = 99;

// The song the options name: an edition's, a song file, or song text compiled.
bool LoadSong(const ZvoOptions& options, SongData& song) {
  std::vector<uint8_t> bytes;
  std::string why;
  if (!options.song_resource.empty()) {
    SongImage image;
    if (!ReadZvoSong(options, bytes, image)) return false;
  } else if (!ReadWholeFile(options.song_path, bytes)) {
    return false;
  }
  if (!options.song_resource.empty() || SongMagicVersion(bytes) != 0) {
    if (DecodeSong(bytes, song, why)) return true;
    std::fprintf(stderr, "zvo: %s: %s\n", ZvoSongName(options).c_str(), why.c_str());
    return false;
  }
  SongTextError error;
  if (CompileSongText(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), song, error))
    return true;
  error.message = ShownText(error.message, 400);
  std::fprintf(stderr, "%s\n", FormatSongTextError(ShownPath(options.song_path), error).c_str());
  return false;
}

}  // namespace

int RunExport(std::span<char* const> args) {
  ZvoOptions options;
  if (!ParseZvoOptions(args, options)) return 2;
  std::string out, passes_text = "1";
  const bool has_out = TakeOption(options.rest, "--midi", out);
  (void)TakeOption(options.rest, "--passes", passes_text);   // absent: one pass
  if (!TakeSongOperand(options, ZvoUsage("export"))) return 2;
  if (!has_out) return RefuseArguments("--midi OUT.mid is needed (the one format export writes)", ZvoUsage("export"));
  char* end = nullptr;
  const long passes = std::strtol(passes_text.c_str(), &end, 10);
  if (passes_text.empty() || *end != '\0' || passes < 1 || passes > kMostPasses)
    return RefuseArguments("--passes takes 1 to " + std::to_string(kMostPasses) + ", not '" +
                               ShownText(passes_text) + "'", ZvoUsage("export"));
  if (!options.song_path.empty() && !OutputIsNotInput(options.song_path, out)) return 1;
  SongData song;
  if (!LoadSong(options, song)) return 1;
  std::vector<uint8_t> midi;
  std::string why;
  if (!SongToMidi(song, int(passes), midi, why)) {
    std::fprintf(stderr, "zvo: %s: %s\n", ZvoSongName(options).c_str(), why.c_str());
    return 1;
  }
  if (!WriteOutputFile(out, midi.data(), midi.size())) return 1;
  if (out != "-")
    std::fprintf(SummaryStream(out), "wrote %s: step %u ms as %.4g beats a minute, %ld pass%s\n",
                 ShownPath(out).c_str(), song.step_ms, 60000.0 / (4.0 * song.step_ms), passes,
                 passes == 1 ? "" : "es");
  return 0;
}
