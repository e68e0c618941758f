/*
 * Takes a zvo subcommand from its arguments to a playing song. ParseZvoOptions takes out the
 * edition and song options and leaves the others in `rest`; the command removes its own with
 * TakeOption and TakeFlag, and TakeSongOperand, called last, judges what remains. ReadZvoSong then
 * checks the song without opening the sound device, and StartZvoSong opens the device and loads
 * the song into the engine. A missing value found by TakeOption is kept in a file-level string
 * until TakeSongOperand reports it.
 */
#include "tools/zvo/zvo_session.h"

#include <algorithm>
#include <cstdio>

#include "editions/edition_profile.h"
#include "editions/edition_resources.h"
#include "engine/engine.h"
#include "engine/sequencer.h"
#include "platform/audio/audio_output.h"
#include "platform/system/file_read.h"
#include "platform/system/resources.h"
#include "sound/sound_output.h"
#include "tools/zvo/zvo_commands.h"

namespace {

// An option given last, with no value after it; reported by TakeSongOperand. Main thread.
std::string option_without_value;

// Shared by ReadZvoSong's check and the engine loader's refusal, so a bad file reads the same
// whichever of them finds it.
void SayNotAUsableSong(const std::string& name, const SongFormatError& e) {
  std::fprintf(stderr, "zvo: %s: not a usable song: %s (byte %zu)\n", name.c_str(), e.message, e.offset);
}

// The one line for a song file the engine's loader refused, from its reason.
void SaySongNotLoaded(const ZvoOptions& options, const SongLoadFailure& why) {
  const std::string name = ZvoSongName(options);
  switch (why.kind) {
    case SongLoadFailure::Kind::cannot_read:
      std::fprintf(stderr, "zvo: cannot read %s: %s\n", name.c_str(),
                   FileReadErrorText(why.file_error, why.file_errno));
      return;
    case SongLoadFailure::Kind::not_a_song: SayNotAUsableSong(name, why.format); return;
    case SongLoadFailure::Kind::no_such_resource:
      std::fprintf(stderr, "zvo: %s: no such song in the edition (see 'zvo list')\n", name.c_str());
      return;
    // These two break to the message after the switch; the other cases return, so one line is
    // printed for each failure.
    case SongLoadFailure::Kind::no_pools:
    case SongLoadFailure::Kind::none: break;
  }
  std::fprintf(stderr, "zvo: %s: the engine has no room for a song\n", name.c_str());
}

}  // namespace

// Takes the first occurrence only. A repeat stays in `rest`: `--passes 2 --passes 3` gives 2, and
// TakeSongOperand then refuses the second `--passes` as unknown. The value is taken as it stands,
// even when it starts with a dash.
bool TakeOption(std::vector<std::string>& rest, const std::string& name, std::string& value) {
  auto it = std::find(rest.begin(), rest.end(), name);
  if (it == rest.end()) return false;
  if (it + 1 == rest.end()) {
    // The false returned here looks like an absent option to the caller, which carries on with its
    // default; this record is what makes TakeSongOperand refuse the command later.
    option_without_value = name;
    rest.erase(it);
    return false;
  }
  // Copied before the erase, which invalidates `it` and removes the string it points to.
  value = *(it + 1);
  rest.erase(it, it + 2);
  return true;
}

bool TakeFlag(std::vector<std::string>& rest, const std::string& name) {
  auto it = std::find(rest.begin(), rest.end(), name);
  if (it == rest.end()) return false;
  rest.erase(it);
  return true;
}

bool ParseZvoOptions(std::span<char* const> args, ZvoOptions& options) {
  options.rest.assign(args.begin(), args.end());
  for (const char* needs_value : {"--edition", "--song"}) {
    auto it = std::find(options.rest.begin(), options.rest.end(), needs_value);
    if (it != options.rest.end() && it + 1 == options.rest.end()) {
      std::fprintf(stderr, "zvo: %s needs a value\n", needs_value);
      return false;
    }
    // An empty song_resource means that no resource was named, so an empty --song would otherwise
    // pass for a song file or none.
    if (it != options.rest.end() && (it + 1)->empty()) {
      std::fprintf(stderr, "zvo: %s needs a value, not an empty one\n", needs_value);
      return false;
    }
  }
  if (!TakeOption(options.rest, "--edition", options.edition)) options.edition = kNewestEditionName;
  // Can still find no value after the checks above: in `--song --edition X`, taking the edition
  // leaves `--song` last, and TakeSongOperand refuses it.
  TakeOption(options.rest, "--song", options.song_resource);
  if (!FindEditionProfile(options.edition)) {
    std::fprintf(stderr, "zvo: unknown edition '%s' (editions:", ShownText(options.edition).c_str());
    for (const EditionProfile* p : AllEditionProfiles()) std::fprintf(stderr, " %s", p->edition_name);
    std::fprintf(stderr, ")\n");
    return false;
  }
  return true;
}

// The edition and its resource table change together, and an unknown name changes neither.
// ReadZvoSong and StartZvoSong ignore the result, relying on ParseZvoOptions having refused
// unknown editions.
bool SelectZvoEdition(const ZvoOptions& options) {
  const EditionProfile* profile = FindEditionProfile(options.edition);
  if (!profile) return false;
  SelectEdition(*profile);
  UseResourceTable(EditionResources(options.edition));
  return true;
}

bool TakeSongOperand(ZvoOptions& options, const std::string& usage, bool song_allowed) {
  std::string reason;
  if (!option_without_value.empty()) reason = option_without_value + " needs a value";
  for (const std::string& arg : options.rest) {
    // The first reason found is the one reported, with a missing option value ahead of the rest.
    if (!reason.empty()) break;
    // A lone "-" has size 1, so it counts as an operand, not an option.
    if (arg.size() > 1 && arg[0] == '-')
      reason = "unknown option '" + ShownText(arg) + "'";
    else if (!song_allowed || !options.song_path.empty() || !options.song_resource.empty())
      reason = "unexpected argument '" + ShownText(arg) + "'";
    else
      options.song_path = arg;
  }
  options.rest.clear();
  if (reason.empty() && song_allowed && options.song_path.empty() && options.song_resource.empty())
    reason = "no song given (a file, or --song NAME)";
  if (reason.empty()) return true;
  RefuseArguments(reason, usage);
  return false;
}

std::string ZvoSongName(const ZvoOptions& options) {
  return options.song_resource.empty() ? ShownPath(options.song_path)
                                       : options.edition + ":" + ShownText(options.song_resource);
}

bool ReadZvoSong(const ZvoOptions& options, std::vector<uint8_t>& bytes, SongImage& image) {
  const std::string name = ZvoSongName(options);
  if (options.song_resource.empty()) {
    if (options.song_path.empty()) {
      std::fprintf(stderr, "zvo: no song given (a file, or --song NAME)\n");
      return false;
    }
    if (!ReadWholeFile(options.song_path, bytes)) return false;
  } else {
    // Must come before FindResource, so that the name is looked up in the chosen edition's
    // resources.
    SelectZvoEdition(options);
    auto found = FindResource(options.song_resource, "ZVO");
    if (!found) {
      std::fprintf(stderr, "zvo: %s: no such song in the edition (see 'zvo list')\n", name.c_str());
      return false;
    }
    bytes.assign(found->begin(), found->end());
  }
  SongFormatError e = ReadSongImage(bytes, kNoteCapacity, image);
  if (e) {
    SayNotAUsableSong(name, e);
    return false;
  }
  return true;
}

// The caller chooses the output, the clock and the render length beforehand, as RenderStems does.
bool StartZvoSong(const ZvoOptions& options) {
  SelectZvoEdition(options);
  JoinEngineToSoundDevice();
  if (!OpenSoundDevice()) {
    std::fprintf(stderr, "zvo: the sound device of edition %s did not start\n", options.edition.c_str());
    return false;
  }
  // A resource was read and checked by ReadZvoSong before; a file is checked
  // by its loader (again: it may have changed, or no descriptor be left), and
  // after the loader's box comes its reason.
  if (options.song_resource.empty()) {
    SongLoadFailure why;
    if (!EngineLoadSongFile(options.song_path.c_str(), &why)) {
      SaySongNotLoaded(options, why);
      return false;
    }
  } else {
    EngineLoadSong(options.song_resource.c_str());
  }
  EngineSetBar(0);
  // The message takes step_ms from the engine's loaded song, not from the header ReadZvoSong
  // filled, since a file may have changed in between.
  if (!EnginePlay()) {
    std::fprintf(stderr,
                 "zvo: %s: cannot play: the clock does not start at a step of %u ms (a step takes 1 to 65535 ms)\n",
                 ZvoSongName(options).c_str(), unsigned(song.step_ms));
    return false;
  }
  return true;
}

PcmFormat ZvoOutputFormat() {
  PcmFormat format = DefaultOutputFormat();
  // Only where no output is chosen is there no format; a started song has one.
  (void)GetAudioOutputFormat(&format);
  return format;
}

int64_t FirstPassSteps(const SongHeader& head) { return std::max<int64_t>(head.loop_end, 1); }

// Widened to 64 bits before subtracting, so the difference cannot overflow an int. A loop from 8
// to 40 gives 32 steps; the minimum of 1 keeps a caller that advances by it, as PlanLoop does,
// moving forward.
int64_t LoopSteps(const SongHeader& head) {
  return std::max<int64_t>(int64_t(head.loop_end) - head.loop_begin, 1);
}
