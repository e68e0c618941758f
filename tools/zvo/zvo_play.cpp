// zvo play: a song through the real audio device, with its position shown
// until the fade ends or Ctrl-C.
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <thread>

#include "engine/engine.h"
#include "engine/engine_hooks.h"
#include "platform/audio_output.h"
#include "platform/sdl/sdl_audio.h"
#include "platform/virtual_clock.h"
#include "sound/sound_output.h"
#include "tools/zvo/zvo_commands.h"
#include "tools/zvo/zvo_session.h"

namespace {

// Set by the timer thread at the end of the fade, or by Ctrl-C.
std::atomic<bool> finished{false};

void EndOfFade() {
  EngineStop();
  finished = true;
}

void OnInterrupt(int) { finished = true; }

struct Position {
  int32_t step, pass, fade;
};

Position ReadPosition() {
  const EnginePlayState s = EngineGetPlayState();
  return {s.play_position, s.loop_count + 1, s.master_volume};
}

}  // namespace

int RunPlay(std::span<char* const> args) {
  ZvoOptions options;
  if (!ParseZvoOptions(args, options)) return 2;
  EngineSetRepeatOne(TakeFlag(options.rest, "--repeat-one") ? 1 : 0);
  if (!options.rest.empty()) options.song_path = options.rest[0];
  std::vector<uint8_t> bytes;
  SongImage image;
  if (!ReadZvoSong(options, bytes, image)) return 1;

  UseVirtualClock(false);
  UseAudioOutput(AudioOutputKind::device);
  InstallSdlAudio();
  engine_hooks.PlayNextSong = &EndOfFade;
  std::signal(SIGINT, &OnInterrupt);
  if (!StartZvoSong(options)) return 1;

  const int steps_per_bar = std::max(1, image.header.meter_a * image.header.meter_b);
  const bool terminal = isatty(STDOUT_FILENO);
  int32_t shown_step = -1;
  while (!finished) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const Position p = ReadPosition();
    if (p.step == shown_step) continue;   // one line a step when not on a terminal
    shown_step = p.step;
    std::printf("%sstep %6d  bar %4d  pass %3d  fade %3d/127%s", terminal ? "\r" : "", p.step,
                p.step / steps_per_bar, p.pass, p.fade, terminal ? "  " : "\n");
    std::fflush(stdout);
  }
  std::printf("\n");
  EngineStop();
  // Let released notes and drums ring out before the device closes.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  CloseSoundDevice();
  return 0;
}
