// The cost of loading a song: the image read into the Song and the voices
// rebuilt (128 melody buffers filled, 8 drum samples copied).
//   build/bench/bench_engine
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "editions/edition_profile.h"
#include "editions/edition_resources.h"
#include "engine/engine.h"
#include "engine/song_format.h"
#include "platform/audio/audio_output.h"
#include "platform/system/process_memory.h"
#include "platform/system/resources.h"
#include "platform/time/virtual_clock.h"
#include "sound/sound_output.h"
#include "tests/support/sample_builder.h"
#include "tests/support/song_builder.h"

namespace {

// A busy song: every track full of events, several seconds long.
std::vector<uint8_t> BusySong(int events_per_track) {
  SongBuilder b;
  b.Step(120).Loop(0, events_per_track * 2);
  for (int t = 0; t < kTrackCount; ++t) {
    b.Track(t, uint8_t(t < 8 ? t * 11 : t - 8), 1000, uint8_t(t % 2));
    for (int i = 0; i < events_per_track; ++i) b.Note(t, i * 2, uint8_t(24 + i % 48), 1, 200, uint8_t(i % 13));
  }
  return b.Bytes();
}

// A decaying tone of `length` samples in the sample resource layout.
std::vector<uint8_t> Sample(size_t length) {
  std::vector<uint8_t> data(length);
  for (size_t i = 0; i < length; ++i) data[i] = uint8_t(128 + 100 * std::sin(i * 0.05) * std::exp(-i / 4000.0));
  return SampleResourceBytes(data);
}

void BM_EngineLoadSong(benchmark::State& state) {
  (void)KeepFreedMemory();  // as zvo and the program do; without the setting only slower
  SelectEdition(*FindEditionProfile(kNewestEditionName));
  std::vector<uint8_t> song = BusySong(int(state.range(0)));
  std::vector<uint8_t> waves = SineWaveformTable();
  std::vector<uint8_t> drum = Sample(22050);   // one second, like the longest drums carried
  std::vector<ResourceEntry> entries = {{"BUSY", "ZVO", song.data(), song.size()},
                                        {"WAVEDATA", "WAVE", waves.data(), waves.size()}};
  for (const char* name : {"BASS01", "BASS02", "SNARE01", "SNARE02", "TOM01", "HICLOSE", "HIOPEN", "CRASH"})
    entries.push_back({name, "WAVE", drum.data(), drum.size()});
  UseResourceTable({entries.data(), entries.size()});
  UseAudioOutput(AudioOutputKind::pulled);
  UseVirtualClock(true);
  JoinEngineToSoundDevice();
  if (!OpenSoundDevice()) {
    state.SkipWithError("the engine did not start");
    CloseSoundDevice();
    return;
  }
  for (auto _ : state) EngineLoadSong("BUSY");
  state.counters["song_bytes"] = double(song.size());
  CloseSoundDevice();
  UseResourceTable({nullptr, 0});
}
// The largest song a pool can take is 4096 events a track.
BENCHMARK(BM_EngineLoadSong)->Arg(256)->Arg(4096)->Unit(benchmark::kMicrosecond);

// The largest song each named edition ships, with the edition's own drums.
void BM_EngineLoadShippedSong(benchmark::State& state, const char* edition) {
  (void)KeepFreedMemory();  // as zvo and the program do; without the setting only slower
  SelectEdition(*FindEditionProfile(edition));
  UseResourceTable(EditionResources(edition));
  const char* largest = nullptr;
  size_t largest_size = 0;
  for (const SongCatalogueEntry& row : CurrentEdition().catalogue->Rows()) {
    auto bytes = FindResource(row.resource_name, "ZVO");
    if (bytes && bytes->size() > largest_size) {
      largest = row.resource_name;
      largest_size = bytes->size();
    }
  }
  UseAudioOutput(AudioOutputKind::pulled);
  UseVirtualClock(true);
  JoinEngineToSoundDevice();
  if (!OpenSoundDevice()) {
    state.SkipWithError("the engine did not start");
    CloseSoundDevice();
    return;
  }
  for (auto _ : state) EngineLoadSong(largest);
  state.counters["song_bytes"] = double(largest_size);
  CloseSoundDevice();
}
BENCHMARK_CAPTURE(BM_EngineLoadShippedSong, newest, "2004-12-14")->Unit(benchmark::kMicrosecond);
// The edition whose drums are each a whole second long.
BENCHMARK_CAPTURE(BM_EngineLoadShippedSong, long_drums, "2003-02-09c")->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
