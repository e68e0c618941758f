// zvo import SCORE [-o SONG.zvs]: a MIDI file or a MusicXML score made into
// song text, with what the import chose and gave up said on the way.
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "tools/import/score.h"
#include "tools/songlang/song_text.h"
#include "tools/zvo/zvo_commands.h"
#include "tools/zvo/zvo_output_file.h"

namespace {

constexpr const char* kImportUsage = "zvo import SCORE.mid|.musicxml|.xml|.mxl [-o SONG.zvs]";

enum class ScoreKind { midi, musicxml, mxl };

bool EndsWith(const std::string& s, const char* tail) {
  const size_t n = std::strlen(tail);
  if (s.size() < n) return false;
  for (size_t i = 0; i < n; ++i)
    if (std::tolower(static_cast<unsigned char>(s[s.size() - n + i])) != tail[i]) return false;
  return true;
}

// By the first bytes where they tell, else by the name.
ScoreKind KindOf(const std::string& path, const std::vector<uint8_t>& bytes) {
  if (bytes.size() >= 4 && std::memcmp(bytes.data(), "MThd", 4) == 0) return ScoreKind::midi;
  if (bytes.size() >= 4 && std::memcmp(bytes.data(), "PK\3\4", 4) == 0) return ScoreKind::mxl;
  if (EndsWith(path, ".mid") || EndsWith(path, ".midi") || EndsWith(path, ".smf")) return ScoreKind::midi;
  if (EndsWith(path, ".mxl")) return ScoreKind::mxl;
  return ScoreKind::musicxml;
}

// SCORE.mid -> SCORE.zvs beside it.
std::string DefaultOutput(const std::string& in) {
  const size_t dot = in.find_last_of('.');
  const size_t slash = in.find_last_of('/');
  const bool has_ext = dot != std::string::npos && (slash == std::string::npos || dot > slash);
  return (has_ext ? in.substr(0, dot) : in) + ".zvs";
}

}  // namespace

int RunImport(std::span<char* const> args) {
  std::string in, out;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string arg = args[i];
    if (arg == "-o" && i + 1 < args.size()) out = args[++i];
    else if (arg == "-o") return RefuseArguments("-o needs a value", kImportUsage);
    else if (arg.size() > 1 && arg[0] == '-') return RefuseArguments("unknown option '" + ShownText(arg) + "'", kImportUsage);
    else if (in.empty()) in = arg;
    else return RefuseArguments("unexpected argument '" + ShownText(arg) + "'", kImportUsage);
  }
  if (in.empty()) return RefuseArguments("no score given", kImportUsage);
  if (out.empty()) out = DefaultOutput(in);
  if (out != "-" && !OutputIsNotInput(in, out)) return 1;
  std::vector<uint8_t> bytes;
  if (!ReadWholeFile(in, bytes, kLargestScoreInput, "import")) return 1;
  Score score;
  ImportError error;
  const ScoreKind kind = KindOf(in, bytes);
  const bool read = kind == ScoreKind::midi ? ReadMidiScore(bytes, score, error)
                                            : ReadMusicXmlScore(bytes, kind == ScoreKind::mxl, score, error);
  std::vector<uint8_t>().swap(bytes);
  SongData song;
  ImportReport report;
  if (!read || !ScoreToSong(score, song, report, error)) {
    std::fprintf(stderr, "zvo: %s: %s\n", ShownPath(in).c_str(), ShownText(error.message, 400).c_str());
    return 1;
  }
  // The report goes into the text too, where the author edits on; names from
  // the score are shown escaped, so none can break a line of it.
  std::string text = "; imported from " + ShownPath(in) + " by zvo import\n";
  for (const std::string& line : report.lines) text += "; " + ShownText(line, 400) + "\n";
  text += DecompileSong(song);
  if (!WriteOutputFile(out, text.data(), text.size())) return 1;
  std::FILE* say = SummaryStream(out);
  for (const std::string& line : report.lines) std::fprintf(say, "%s\n", ShownText(line, 400).c_str());
  if (out != "-") std::fprintf(say, "wrote %s\n", ShownPath(out).c_str());
  return 0;
}
