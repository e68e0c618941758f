// zvo trace: the sound buffer operations each tick makes, one per line:
//   <tick> <buffer> <operation>
// for song authors and exact regression tests.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/engine.h"
#include "engine/engine_hooks.h"
#include "platform/audio/audio_output.h"
#include "platform/time/virtual_clock.h"
#include "sound/sound_output.h"
#include "sound/voice_trace.h"
#include "tools/zvo/zvo_commands.h"
#include "tools/zvo/zvo_session.h"

namespace {

// The tick being traced; -1 outside a tick, when nothing is printed. Main thread only:
// the ticks run on it, the clock being virtual and never rendered.
long current_tick = -1;
bool next_song_requested = false;

void PrintOperation(const SoundBuffer* buffer, SoundBufferOp op, int32_t value, void*) {
  if (current_tick < 0) return;
  const std::string line = DescribeVoiceOperation(buffer, op, value);
  if (!line.empty()) std::printf("%ld %s\n", current_tick, line.c_str());
}

void PrintNextSong() {
  std::printf("%ld next-song\n", current_tick);
  next_song_requested = true;
  current_tick = -1;   // the trace ends here
}

}  // namespace

int RunTrace(std::span<char* const> args) {
  ZvoOptions options;
  if (!ParseZvoOptions(args, options)) return 2;
  std::string ticks_text;
  long max_ticks = 100000;
  if (TakeOption(options.rest, "--ticks", ticks_text)) {
    char* end = nullptr;
    max_ticks = std::strtol(ticks_text.c_str(), &end, 10);
    if (ticks_text.empty() || *end || max_ticks < 0)
      return RefuseArguments("--ticks takes a whole number, not '" + ShownText(ticks_text) + "'", ZvoUsage("trace"));
  }
  EngineSetRepeatOne(TakeFlag(options.rest, "--repeat-one") ? 1 : 0);
  if (!TakeSongOperand(options, ZvoUsage("trace"))) return 2;
  std::vector<uint8_t> bytes;
  SongImage image;
  if (!ReadZvoSong(options, bytes, image)) return 1;

  // The clock is virtual and never rendered: this loop is the clock.
  UseAudioOutput(AudioOutputKind::pulled);
  UseVirtualClock(true);
  JoinEngineToProgram({.PlayNextSong = &PrintNextSong});
  if (!StartZvoSong(options)) return 1;
  ListenToSoundBuffers(&PrintOperation, nullptr);
  for (long tick = 0; tick < max_ticks && !next_song_requested; ++tick) {
    current_tick = tick;
    EngineTick();
    current_tick = -1;
  }
  ListenToSoundBuffers(nullptr, nullptr);
  CloseSoundDevice();
  return 0;   // main checks that standard output took every line
}
