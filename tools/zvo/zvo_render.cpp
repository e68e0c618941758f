// zvo render: a song to a WAV file, offline, through the same engine and
// mixer on the virtual clock, in the edition's output format. Passes, fade
// and length here; --loop and --stems in their own files.
#include "tools/zvo/zvo_render.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "editions/edition_profile.h"
#include "engine/engine.h"
#include "engine/engine_hooks.h"
#include "platform/audio/audio_output.h"
#include "platform/time/virtual_clock.h"
#include "sound/sound_output.h"
#include "tools/zvo/zvo_commands.h"
#include "tools/zvo/zvo_note_gate.h"
#include "tools/zvo/zvo_output_file.h"

namespace {

// Ticks run on this thread, inside RenderAudio: the virtual clock has no thread of its own.
bool fade_ended = false;
int64_t ticks_done = 0;
int64_t fade_after_ticks = -1;   // the tick count at which repeat-one ends; -1 never

// The end of the fade: stop this song's clock from inside its own tick.
void EndOfFade() {
  fade_ended = true;
  CloseNoteGate(true);   // a render has no next song to start
  EngineStop();
}

// zvo has no scanning strip: its hook, called once a tick, counts ticks instead.
void CountTick() {
  if (++ticks_done == fade_after_ticks) EngineSetRepeatOne(0);
}

void ShowProgress(uint64_t done, uint64_t total) {
  if (!isatty(STDERR_FILENO) || total == 0) return;
  const int width = 40, filled = int(width * std::min<uint64_t>(done, total) / total);
  std::fprintf(stderr, "\r[%s%s] %3d%%", std::string(filled, '#').c_str(),
               std::string(width - filled, ' ').c_str(), int(100 * std::min<uint64_t>(done, total) / total));
}

int64_t StepsOfPasses(const SongHeader& head, long passes) {
  return FirstPassSteps(head) + (passes - 1) * LoopSteps(head);
}

// Frames to render at most, and the frames the progress bar expects.
void PlanFrames(const SongHeader& head, const RenderLength& length, double rate, uint64_t& total,
                uint64_t& estimate) {
  const long passes = std::max(length.passes, 1L);
  if (length.seconds >= 0) {
    total = uint64_t(length.seconds * rate);
  } else if (length.passes > 0 && !length.fade) {
    // The first tick comes one step in.
    total = uint64_t((StepsOfPasses(head, passes) + 1) * head.step_ms * rate / 1000.0);
  } else {
    total = uint64_t(kLongestSeconds * rate);   // until the fade's tail ends
  }
  estimate = total;
  if (length.seconds < 0 && length.fade)
    estimate = uint64_t(((StepsOfPasses(head, passes) + 65) * head.step_ms / 1000.0 + kTailSeconds) * rate);
}

}  // namespace

uint64_t TickFrame(const SongHeader& head, int64_t tick, uint32_t rate) {
  return uint64_t(tick + 1) * head.step_ms * rate / 1000;
}

void PrepareRenderLength(const SongHeader& head, const RenderLength& length) {
  const bool later_fade = length.fade && length.passes > 1;
  EngineSetRepeatOne(!length.fade || later_fade ? 1 : 0);
  fade_after_ticks = later_fade ? StepsOfPasses(head, length.passes) : -1;
  ticks_done = 0;
  fade_ended = false;
  JoinEngineToProgram({.PlayNextSong = &EndOfFade});
  ObserveEngineTicks(&CountTick);
  InstallNoteGate();
}

uint64_t RenderRunning(const SongHeader& head, const RenderLength& length, RenderSink sink, void* user,
                       uint32_t pull_frames) {
  const PcmFormat format = ZvoOutputFormat();
  uint64_t total, estimate;
  PlanFrames(head, length, format.samples_per_sec, total, estimate);
  // --seconds fills its length whatever happens; otherwise the render ends a tail after the fade.
  const bool stop_after_tail = length.seconds < 0;
  std::vector<uint8_t> block(size_t(kRenderBlockFrames) * format.block_align);
  uint64_t done = 0, tail_left = uint64_t(kTailSeconds * format.samples_per_sec);
  while (done < total) {
    const uint32_t frames = uint32_t(std::min<uint64_t>(kRenderBlockFrames, total - done));
    for (uint32_t pulled = 0; pulled < frames;) {
      const uint32_t n = std::min(pull_frames, frames - pulled);
      uint8_t* part = block.data() + size_t(pulled) * format.block_align;
      RenderAudio(part, n);
      if (sink) sink(part, n, user);
      pulled += n;
    }
    done += frames;
    ShowProgress(done, estimate);
    // Nothing more is worth rendering once the file cannot take it or the user asked to stop.
    if (RenderInterruptSignal() != 0 || WavOutputError() != 0) break;
    if (fade_ended && stop_after_tail) {
      if (tail_left <= frames) break;
      tail_left -= frames;
    }
  }
  if (isatty(STDERR_FILENO)) std::fprintf(stderr, "\n");
  return done;
}

namespace {

// Renders beside `out_path` and renames onto it once every byte is written. Exit code.
int RenderOne(ZvoOptions options, const std::string& out_path, const RenderLength& length) {
  std::vector<uint8_t> bytes;
  SongImage image;
  if (!ReadZvoSong(options, bytes, image)) return 1;
  if (options.song_resource.empty() && !OutputIsNotInput(options.song_path, out_path)) return 1;
  const std::string temporary = MakeTemporaryBeside(out_path);
  if (temporary.empty()) return 1;
  UseAudioOutput(AudioOutputKind::wav_file, temporary.c_str());
  UseVirtualClock(true);
  PrepareRenderLength(image.header, length);
  if (!StartZvoSong(options)) {
    CloseSoundDevice();
    DiscardTemporary(temporary);
    return 1;
  }
  const uint64_t frames = RenderRunning(image.header, length);
  const PcmFormat format = ZvoOutputFormat();
  CloseSoundDevice();
  const int error = WavOutputError();
  if (RenderInterruptSignal() != 0 || error != 0) {
    DiscardTemporary(temporary);
    std::fprintf(stderr, "zvo: %s: %s; nothing written\n", ShownPath(out_path).c_str(),
                 error != 0 ? std::strerror(error) : InterruptReason().c_str());
    return 1;
  }
  if (!PutInPlace(temporary, out_path)) return 1;
  std::fprintf(SummaryStream(out_path), "%s: %.2f s of audio at %u Hz, %u-bit\n", ShownPath(out_path).c_str(),
              double(frames) / format.samples_per_sec, format.samples_per_sec, format.bits_per_sample);
  std::fflush(stdout);   // in order with the errors on stderr when both go to one file
  return 0;
}

// Takes --seconds, --passes, --no-fade and --repeat-one; false with a message. `given` says whether any was there.
bool ParseLength(std::vector<std::string>& rest, RenderLength& length, bool& given) {
  std::string text;
  given = false;
  if (TakeOption(rest, "--seconds", text)) {
    given = true;
    char* end = nullptr;
    length.seconds = std::strtod(text.c_str(), &end);
    if (text.empty() || *end || !(length.seconds >= 0) || length.seconds > kLongestSeconds) {
      std::fprintf(stderr, "zvo: --seconds takes 0 to %.0f, not '%s'\n", kLongestSeconds, ShownText(text).c_str());
      return false;
    }
  }
  if (TakeOption(rest, "--passes", text)) {
    given = true;
    char* end = nullptr;
    length.passes = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end || length.passes < 1 || length.passes > 1000) {
      std::fprintf(stderr, "zvo: --passes takes 1 to 1000, not '%s'\n", ShownText(text).c_str());
      return false;
    }
  }
  const bool repeat_one = TakeFlag(rest, "--repeat-one");
  const bool no_fade = TakeFlag(rest, "--no-fade");
  given = given || repeat_one || no_fade;
  length.fade = !no_fade && !repeat_one;
  // Without a fade, a song that repeats for ever gets two passes (one with --no-fade) unless told otherwise.
  if (!length.fade && length.seconds < 0 && length.passes < 0) length.passes = repeat_one ? 2 : 1;
  return true;
}

constexpr const char* kRenderUsage =
    "zvo render SONG -o OUT.wav [--passes N] [--seconds S] [--no-fade | --repeat-one]\n"
    "       zvo render SONG --loop -o LOOP.wav [--intro INTRO.wav]\n"
    "       zvo render SONG --stems DIR [--passes N] [--seconds S] [--no-fade | --repeat-one]\n"
    "       zvo render --all -o DIR [--edition NAME] [--passes N] [--seconds S] [--no-fade | --repeat-one]";

void PrintUsage() { std::fprintf(stderr, "usage: %s\n", kRenderUsage); }

// Every song of the edition into `dir`; stops at an interrupt and says which songs were written.
int RenderAll(ZvoOptions options, const std::string& dir, const RenderLength& length) {
  if (!MakeOutputDirectory(dir)) return 1;
  const SongCatalogue& catalogue = *FindEditionProfile(options.edition)->catalogue;
  std::string missing;
  size_t written = 0;
  for (const SongCatalogueEntry& row : catalogue.Rows()) {
    options.song_resource = row.resource_name;
    if (RenderInterruptSignal() == 0 && RenderOne(options, dir + "/" + row.resource_name + ".wav", length) == 0)
      ++written;
    else
      missing += std::string(missing.empty() ? "" : ", ") + row.resource_name;
  }
  if (written == catalogue.count) return 0;
  std::fprintf(stderr, "zvo: %zu of %zu songs written to %s; not written: %s\n", written, size_t(catalogue.count),
               ShownPath(dir).c_str(), missing.c_str());
  return 1;
}

}  // namespace

int RunRender(std::span<char* const> args) {
  CatchRenderInterrupts();
  ZvoOptions options;
  if (!ParseZvoOptions(args, options)) return 2;
  std::string out, stems, intro;
  RenderLength length;
  const bool all = TakeFlag(options.rest, "--all");
  const bool loop = TakeFlag(options.rest, "--loop");
  const bool has_intro = TakeOption(options.rest, "--intro", intro);
  const bool has_stems = TakeOption(options.rest, "--stems", stems);
  const bool has_out = TakeOption(options.rest, "-o", out);
  bool length_given = false;
  if (!ParseLength(options.rest, length, length_given)) {
    PrintUsage();
    return 2;
  }
  const bool song_given = !options.song_resource.empty();
  if (!TakeSongOperand(options, kRenderUsage, !all)) return 2;
  // What would be ignored is refused: -o beside --stems, a length for --loop, a song for --all.
  if (has_out == has_stems || (has_intro && !loop) || int(all) + int(loop) + int(has_stems) > 1 ||
      (loop && length_given) || (all && song_given))
    return RefuseArguments("these options do not go together", kRenderUsage);
  if (all) return RenderAll(options, out, length);
  if (loop) return RenderLoopFiles(options, out, intro);
  if (has_stems) return RenderStems(options, stems, length);
  return RenderOne(options, out, length);
}
