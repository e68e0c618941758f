// zvo render: a song to a WAV file, offline, through the same engine and
// mixer on the virtual clock, in the edition's output format.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "editions/edition_profile.h"
#include "engine/engine.h"
#include "engine/engine_hooks.h"
#include "platform/audio_output.h"
#include "platform/virtual_clock.h"
#include "sound/sound_output.h"
#include "tools/zvo/zvo_commands.h"
#include "tools/zvo/zvo_session.h"

namespace {

constexpr double kTailSeconds = 1.0;        // after the fade: drums and released notes play out
constexpr double kLongestSeconds = 3600.0;  // a safety net for songs that never fade

bool fade_ended = false;

// The end of the fade: stop this song's clock from inside its own tick.
void EndOfFade() {
  fade_ended = true;
  EngineStop();
}

struct RenderLength {
  double seconds = -1;   // --seconds
  long passes = -1;      // --passes
};

void ShowProgress(uint64_t done, uint64_t total) {
  if (!isatty(STDERR_FILENO) || total == 0) return;
  const int width = 40, filled = int(width * std::min<uint64_t>(done, total) / total);
  std::fprintf(stderr, "\r[%s%s] %3d%%", std::string(filled, '#').c_str(),
               std::string(width - filled, ' ').c_str(), int(100 * std::min<uint64_t>(done, total) / total));
}

// Renders the running song; returns the frames written.
uint64_t RenderRunning(const SongHeader& head, const RenderLength& length) {
  PcmFormat format{};
  GetAudioOutputFormat(&format);
  const double rate = format.samples_per_sec;
  uint64_t total;
  if (length.seconds >= 0) {
    total = uint64_t(length.seconds * rate);
  } else if (length.passes > 0) {
    const int64_t steps = FirstPassSteps(head) + (length.passes - 1) * LoopSteps(head);
    total = uint64_t((steps + 1) * head.step_ms * rate / 1000.0);   // the first tick comes one step in
  } else {
    total = uint64_t(kLongestSeconds * rate);   // until the fade ends
  }
  const uint64_t estimate = length.seconds >= 0 || length.passes > 0
                                ? total
                                : uint64_t((FirstPassSteps(head) + 66) * head.step_ms * rate / 1000.0);
  std::vector<uint8_t> block(size_t(4096) * format.block_align);
  uint64_t done = 0, tail_left = uint64_t(kTailSeconds * rate);
  fade_ended = false;
  while (done < total) {
    const uint32_t frames = uint32_t(std::min<uint64_t>(4096, total - done));
    RenderAudio(block.data(), frames);
    done += frames;
    ShowProgress(done, estimate);
    if (fade_ended) {
      if (tail_left <= frames) break;
      tail_left -= frames;
    }
  }
  if (isatty(STDERR_FILENO)) std::fprintf(stderr, "\n");
  return done;
}

int RenderOne(ZvoOptions options, const std::string& out_path, const RenderLength& length) {
  std::vector<uint8_t> bytes;
  SongImage image;
  if (!ReadZvoSong(options, bytes, image)) return 1;
  UseAudioOutput(AudioOutputKind::wav_file, out_path.c_str());
  UseVirtualClock(true);
  engine_hooks.PlayNextSong = &EndOfFade;
  if (!StartZvoSong(options)) return 1;
  const uint64_t frames = RenderRunning(image.header, length);
  PcmFormat format{};
  GetAudioOutputFormat(&format);
  CloseSoundDevice();
  std::printf("%s: %.2f s of audio at %u Hz, %u-bit\n", out_path.c_str(),
              double(frames) / format.samples_per_sec, format.samples_per_sec, format.bits_per_sample);
  return 0;
}

bool ParseLength(std::vector<std::string>& rest, RenderLength& length) {
  std::string text;
  if (TakeOption(rest, "--seconds", text)) {
    char* end = nullptr;
    length.seconds = std::strtod(text.c_str(), &end);
    if (*end || length.seconds < 0 || length.seconds > kLongestSeconds) {
      std::fprintf(stderr, "zvo: --seconds takes 0 to %.0f, not '%s'\n", kLongestSeconds, text.c_str());
      return false;
    }
  }
  if (TakeOption(rest, "--passes", text)) {
    char* end = nullptr;
    length.passes = std::strtol(text.c_str(), &end, 10);
    if (*end || length.passes < 1 || length.passes > 1000) {
      std::fprintf(stderr, "zvo: --passes takes 1 to 1000, not '%s'\n", text.c_str());
      return false;
    }
  }
  return true;
}

}  // namespace

int RunRender(std::span<char* const> args) {
  ZvoOptions options;
  if (!ParseZvoOptions(args, options)) return 2;
  std::string out;
  RenderLength length;
  const bool all = TakeFlag(options.rest, "--all");
  EngineSetRepeatOne(TakeFlag(options.rest, "--repeat-one") ? 1 : 0);
  if (!TakeOption(options.rest, "-o", out) || !ParseLength(options.rest, length)) {
    std::fprintf(stderr, "usage: zvo render SONG -o OUT.wav [--seconds S | --passes N] [--repeat-one]\n"
                         "       zvo render --all -o DIR [--edition NAME]\n");
    return 2;
  }
  // A song that repeats for ever gets two passes unless told otherwise.
  if (EngineRepeatOne() && length.seconds < 0 && length.passes < 0) length.passes = 2;
  if (!all) {
    if (!options.rest.empty()) options.song_path = options.rest[0];
    return RenderOne(options, out, length);
  }
  std::error_code ec;
  std::filesystem::create_directories(out, ec);
  int failures = 0;
  for (const SongCatalogueEntry& row : FindEditionProfile(options.edition)->catalogue->Rows()) {
    options.song_resource = row.resource_name;
    failures += RenderOne(options, out + "/" + row.resource_name + ".wav", length) != 0;
  }
  return failures ? 1 : 0;
}
