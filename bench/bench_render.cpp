// Offline rendering of whole songs through the engine, the voices and the
// mixer on the virtual clock, as `zvo render` does; reported as seconds of
// audio per second of CPU ("x_real_time"), plainly and with stem mixing on
// (each track kept apart as `zvo render --stems` does, in pulls as small as
// it makes them; its goal: at most 1.5 times the plain render's cost).
//   build/bench/bench_render
#include <benchmark/benchmark.h>

#include <vector>

#include "editions/edition_profile.h"
#include "editions/edition_resources.h"
#include "engine/engine.h"
#include "engine/engine_hooks.h"
#include "platform/audio/audio_output.h"
#include "platform/system/process_memory.h"
#include "platform/audio/stem_mix.h"
#include "platform/time/virtual_clock.h"
#include "sound/sound_output.h"

namespace {

bool fade_ended = false;
void EndOfFade() {
  fade_ended = true;
  EngineStop();
}

// Renders every song of the edition from its start to the end of its fade,
// with every track's stem kept too when `stems`.
void RenderEdition(benchmark::State& state, const char* edition, bool stems) {
  (void)KeepFreedMemory();  // as zvo and the program do; without the setting only slower
  SelectEdition(*FindEditionProfile(edition));
  UseResourceTable(EditionResources(edition));
  UseAudioOutput(AudioOutputKind::pulled);
  UseVirtualClock(true);
  JoinEngineToSoundDevice();
  const EngineHooks saved = engine_hooks;
  JoinEngineToProgram({.PlayNextSong = &EndOfFade});
  // Pulls as zvo render makes them: 4,096 frames; with stems, 4 KiB of a
  // stem's output (tools/zvo/zvo_render.h).
  std::vector<uint8_t> block(4096 * 4);
  double audio_seconds = 0;
  for (auto _ : state) {
    for (const SongCatalogueEntry& row : CurrentEdition().catalogue->Rows()) {
      PcmFormat format{};
      if (!OpenSoundDevice() || !GetAudioOutputFormat(&format)) {
        state.SkipWithError("the engine did not start");
        CloseSoundDevice();
        engine_hooks = saved;
        return;
      }
      const uint32_t pull = stems ? 4096 / format.block_align : 4096;
      if (stems && !UseStemMixing(engine_device.load(), true, pull)) {
        state.SkipWithError("stems could not be kept");
        CloseSoundDevice();
        engine_hooks = saved;
        return;
      }
      EngineLoadSong(row.resource_name);
      EngineSetBar(0);
      if (!EnginePlay()) {
        state.SkipWithError("a shipped song did not play");
        CloseSoundDevice();
        engine_hooks = saved;
        return;
      }
      fade_ended = false;
      uint64_t frames = 0;
      while (!fade_ended && frames < uint64_t(format.samples_per_sec) * 600) {
        RenderAudio(block.data(), pull);
        frames += pull;
      }
      audio_seconds += double(frames) / format.samples_per_sec;
      CloseSoundDevice();
    }
  }
  engine_hooks = saved;
  JoinEngineToProgram({});
  state.counters["audio_seconds"] = benchmark::Counter(audio_seconds, benchmark::Counter::kAvgIterations);
  state.counters["x_real_time"] = benchmark::Counter(audio_seconds, benchmark::Counter::kIsRate);
}
void BM_RenderEdition(benchmark::State& state, const char* edition) { RenderEdition(state, edition, false); }
void BM_RenderEditionStems(benchmark::State& state, const char* edition) { RenderEdition(state, edition, true); }

BENCHMARK_CAPTURE(BM_RenderEdition, newest_44k, "2004-12-14")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RenderEditionStems, newest_44k, "2004-12-14")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RenderEdition, default_22k, "2002-07-20")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RenderEditionStems, default_22k, "2002-07-20")->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
