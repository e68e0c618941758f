// zvo frames: what the window shows at chosen steps of a song, as PNG files.
// The song runs offline on the virtual clock, with the title card drawn and
// the strip joined to the engine's tick, through the headless view; each
// picture is taken inside the step's tick, at that tick's exact output frame.
#include <strings.h>

#include <cerrno>
#include <cstring>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>

#include <string>
#include <vector>

#include "display/scan_strip.h"
#include "display/screen_surface.h"
#include "display/display_target.h"
#include "display/title_card.h"
#include "editions/edition_profile.h"
#include "engine/engine.h"
#include "engine/engine_hooks.h"
#include "platform/audio/audio_output.h"
#include "platform/time/clock_link.h"
#include "platform/headless/headless_view.h"
#include "platform/system/text.h"
#include "platform/time/virtual_clock.h"
#include "platform/window/window.h"
#include "sound/sound_output.h"
#include "tools/zvo/zvo_commands.h"
#include "tools/zvo/zvo_output_file.h"
#include "tools/zvo/zvo_session.h"

namespace {

constexpr long kLongestStep = 100000;
constexpr double kLongestSeconds = 3600.0;

struct FramesRun {
  std::set<long> chosen;   // step numbers to picture, 1 = the first tick
  std::string dir;
  uint32_t rate = 0;       // output frames per second
  long step = 0;           // ticks so far
  int32_t band_x = 0;      // strip_x of the band the latest step drew
  bool failed = false;
};

FramesRun run;

std::string PicturePath(long step) {
  char name[32];
  std::snprintf(name, sizeof name, "step-%04ld.png", step);
  return run.dir + "/" + name;
}

// Each picture is written beside its name and renamed when whole, as every output of zvo.
void SavePicture(long step, uint64_t frame) {
  WaitHeadlessViewIdle();
  const std::string path = PicturePath(step);
  const std::string temporary = MakeTemporaryBeside(path);
  if (temporary.empty()) {
    run.failed = true;
    return;
  }
  errno = 0;
  if (!SavePresentedPng(temporary)) {
    const int error = errno;
    DiscardTemporary(temporary);
    std::fprintf(stderr, "zvo: cannot write %s: %s\n", ShownPath(path).c_str(),
                 error != 0 ? std::strerror(error) : "the picture could not be written");
    run.failed = true;
    return;
  }
  if (!PutInPlace(temporary, path)) {
    run.failed = true;
    return;
  }
  std::printf("step %4ld  frame %9llu  %8.3f s  band at %4d  %s\n", step, (unsigned long long)frame,
              run.rate ? double(frame) / run.rate : 0.0, step ? int(run.band_x) : 0, ShownPath(path).c_str());
}

// The strip as the program joins it, plus a picture after the chosen steps.
void StepAndPicture() {
  run.band_x = strip_x.load();
  StepScanStrip();
  ++run.step;
  if (run.chosen.count(run.step)) SavePicture(run.step, clock_link::TickStampOnThisThread());
}

// "N" (steps 1 to N), or a comma list of steps and ranges: "1,2,10-12".
bool ParseSteps(const std::string& text, std::set<long>& steps) {
  const auto number = [](const std::string& s, long& v) {
    char* end = nullptr;
    v = std::strtol(s.c_str(), &end, 10);
    return !s.empty() && *end == 0 && v >= 0 && v <= kLongestStep;
  };
  long only;
  if (number(text, only)) {
    steps.insert(only == 0 ? 0 : 1);
    for (long s = 2; s <= only; ++s) steps.insert(s);
    return true;
  }
  size_t at = 0;
  while (at <= text.size()) {
    const size_t comma = std::min(text.find(',', at), text.size());
    const std::string part = text.substr(at, comma - at);
    const size_t dash = part.find('-');
    long first, last;
    if (!number(part.substr(0, dash), first)) return false;
    last = first;
    if (dash != std::string::npos && !number(part.substr(dash + 1), last)) return false;
    for (long s = first; s <= last; ++s) steps.insert(s);
    at = comma + 1;
  }
  return !steps.empty();
}

// The song's menu title, or the file name behind a note sign for a song file.
std::string SongTitle(const ZvoOptions& options) {
  if (!options.song_resource.empty()) {
    for (const SongCatalogueEntry& row : FindEditionProfile(options.edition)->catalogue->Rows())
      if (strcasecmp(row.resource_name, options.song_resource.c_str()) == 0) return row.title;
    return "\x81\xF4 " + options.song_resource;
  }
  std::string name = std::filesystem::path(options.song_path).filename().string();
  if (std::optional<std::string> sjis = Utf8ToShiftJis(name)) return "\x81\xF4 " + *sjis;
  // No converter to be had: the name's ASCII, '?' for the rest, as for a character Shift-JIS lacks.
  for (char& c : name)
    if (static_cast<unsigned char>(c) >= 0x80) c = '?';
  return "\x81\xF4 " + name;
}

// The window as the program's start-up leaves it, with the song's title card.
PlatformWindow* ShowWindow(const ZvoOptions& options) {
  PlatformWindow* window = CreatePlatformWindow(kClientWidth, kClientHeight);
  SetWindowPaintHandler(window, &PaintScreen);
  StartHeadlessView(window);
  PrepareScreen(window);
  CreateTitleFont(16);
  SetDisplayWindow(window);
  SetStripRunning(true);
  DrawTitleCard(SongTitle(options).c_str());
  return window;
}

void RenderUntilLastStep() {
  const PcmFormat format = ZvoOutputFormat();
  run.rate = format.samples_per_sec;
  std::vector<uint8_t> block(size_t(1024) * format.block_align);
  const long last = *run.chosen.rbegin();
  for (uint64_t done = 0; run.step < last && !run.failed && done < uint64_t(kLongestSeconds * run.rate);
       done += 1024)
    RenderAudio(block.data(), 1024);
}

}  // namespace

int RunFrames(std::span<char* const> args) {
  ZvoOptions options;
  if (!ParseZvoOptions(args, options)) return 2;
  std::string steps_text;
  const std::string usage = "zvo frames SONG --steps N|A,B-C -o DIR [--edition NAME]";
  const bool has_dir = TakeOption(options.rest, "-o", run.dir);
  const bool has_steps = TakeOption(options.rest, "--steps", steps_text);
  if (!TakeSongOperand(options, usage)) return 2;
  if (!has_dir || !has_steps) return RefuseArguments(has_dir ? "--steps is needed" : "-o DIR is needed", usage);
  if (!ParseSteps(steps_text, run.chosen))
    return RefuseArguments("--steps takes N or a list such as 0,3,10-12, each 0 to 100000, not '" +
                               ShownText(steps_text) + "'", usage);
  std::vector<uint8_t> bytes;
  SongImage image;
  if (!ReadZvoSong(options, bytes, image)) return 1;
  UseAudioOutput(AudioOutputKind::pulled);
  UseVirtualClock(true);
  JoinEngineToProgram({.StepScanStrip = &StepAndPicture});
  // The song first: one that cannot play leaves no directory behind. Nothing
  // ticks before the first render below.
  if (!StartZvoSong(options) || !MakeOutputDirectory(run.dir)) {
    CloseSoundDevice();
    return 1;
  }
  PlatformWindow* window = ShowWindow(options);
  if (run.chosen.count(0)) SavePicture(0, 0);
  RenderUntilLastStep();
  CloseSoundDevice();
  StopHeadlessView();
  SetDisplayWindow(nullptr);
  DeleteTitleFont();
  DestroyPlatformWindow(window);
  // After a failed write the run stopped on purpose; the song did not.
  if (!run.failed && run.step < *run.chosen.rbegin())
    std::fprintf(stderr, "zvo: the song stopped after %ld steps\n", run.step);
  return run.failed ? 1 : 0;
}
