// Fuzz target: any bytes as a song, loaded by the engine's loaders and then
// played for a few hundred ticks through the real voices and mixer, so odd
// steps, loops, rates, keys, pans and volumes reach the sequencer, the voices
// and the mixing kernels. Bytes after the last note block (which the reader
// ignores) steer the run: the first picks the edition (low bits) and the file
// loader instead of the resource loader (bit 7), the second the bar to start
// from. A song that does not load must leave nothing playing.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

#include "engine/engine.h"
#include "engine/engine_hooks.h"
#include "engine/sequencer.h"
#include "engine/song_format.h"
#include "tests/fuzz/fuzz_rig.h"

namespace {

// Starts the loaded song: the engine plays every song but one of 0 ms steps,
// which no clock can run and which it must refuse, leaving nothing playing.
void PlayChecked() {
  const int played = EnginePlay();
  if (played != (song.step_ms != 0 ? 1 : 0) || (played == 0 && EngineIsPlaying())) std::abort();
}

constexpr int kTicks = 300;                 // ticks each loaded song plays
constexpr uint32_t kClockFrames = 8192;     // frames pulled while the clock drives the ticks
constexpr uint32_t kClockBlock = 512;
constexpr uint32_t kFramesPerTick = 16;     // frames pulled after each tick run by hand

int ticks = 0;
bool from_file = false;
bool clock_may_run = true;
std::string song_path;

bool LoadSong() {
  if (from_file) return EngineLoadSongFile(song_path.c_str()) == 1;
  EngineLoadSong("FUZZ");
  return true;
}

// What the shell does when a fade ends: stop, load the next song (here the
// same one again), rewind and play, all inside the tick that asked. Once per
// input: the song then repeats, since every load rebuilds all 136 voice buffers.
void NextSong() {
  EngineStop();
  LoadSong();
  EngineSetBar(0);
  EngineSetRepeatOne(1);
  if (clock_may_run) PlayChecked();
}

size_t ImageEnd(const SongImage& image) {
  size_t events = 0;
  for (const TrackInfo& t : image.tracks) events += t.note_count;
  return kSongHeadBytes + kBytesPerEvent * events;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> bytes(data, size);
  SongImage image;
  const bool usable = !ReadSongImage(bytes, kNoteCapacity, image);
  const size_t end = usable ? ImageEnd(image) : size;
  const uint8_t selector = end < size ? data[end] : 0;   // default: the newest edition, the resource loader
  const int32_t bar = end + 1 < size ? data[end + 1] : 0;
  from_file = (selector & 0x80) != 0;
  if (from_file) song_path = WriteRigFile(bytes);

  ObserveEngineTicks([] { ++ticks; });
  JoinEngineToProgram({.PlayNextSong = &NextSong});
  const RigResource song[] = {{"FUZZ", "ZVO", bytes}};
  if (!OpenRig(RigEdition(selector & 0x7f), song)) std::abort();   // the made-up resources always start it

  ticks = 0;
  clock_may_run = true;
  EngineSetRepeatOne(0);
  const bool loaded = LoadSong() && usable;
  if (from_file && loaded != usable) std::abort();   // the file loader agrees with the reader
  EngineSetBar(bar);
  PlayChecked();
  // The clock drives the first ticks at the song's own step (65,535 ms included)...
  for (uint32_t frames = 0; frames < kClockFrames && ticks < kTicks; frames += kClockBlock) RenderRig(kClockBlock);
  // ...and the rest run by hand, a few frames apart, so long steps play their events too.
  EngineStop();
  clock_may_run = false;
  while (usable && ticks < kTicks) {
    EngineTick();
    RenderRig(kFramesPerTick);
  }
  EngineStop();
  if (EngineIsPlaying()) std::abort();   // stopped means no clock left running
  CloseRig();
  return 0;
}
