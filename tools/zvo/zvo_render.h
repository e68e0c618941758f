#pragma once
// What the parts of `zvo render` share: how long to render, where the ticks
// fall in the output, and the loop that pulls the mix on the virtual clock.
#include <cstdint>
#include <string>

#include "engine/song_format.h"
#include "tools/zvo/zvo_session.h"

constexpr double kTailSeconds = 1.0;        // after the fade: drums and released notes play out
constexpr double kLongestSeconds = 3600.0;  // a safety net for songs that never fade
constexpr uint32_t kRenderBlockFrames = 4096;
// --stems pulls less at a time, 4 KiB of each stem's output (1,024 frames of
// 16-bit stereo): they then stay in the cache from the mixer to the files.
constexpr uint32_t kStemPullBytes = 4096;

// How long to render. Nothing set: the first pass, the fade, the tail.
struct RenderLength {
  double seconds = -1;   // --seconds: exactly this long; silence after the fade's tail
  long passes = -1;      // --passes: passes before the fade (or before the cut without one)
  bool fade = true;      // false (--no-fade, --repeat-one): no fade; the passes end with a cut
};

// The output frame at which tick `tick` fires (tick 0 one step after the song
// starts at frame 0): floor((tick + 1) × step_ms × rate / 1000).
uint64_t TickFrame(const SongHeader& head, int64_t tick, uint32_t rate);

// Sets the engine's repeat-one and hooks for `length`, before StartZvoSong:
// repeat-one while passes are still to come, turned off by the last tick of
// the last pass so the next tick starts the program's fade; once the fade
// has ended, no note or drum starts.
void PrepareRenderLength(const SongHeader& head, const RenderLength& length);

// Called with each block of the mix as rendered, `frames` frames in the output format.
using RenderSink = void (*)(const uint8_t* mix, uint32_t frames, void* user);

// Pulls the running song's mix for `length` (blocks of kRenderBlockFrames,
// each pulled `pull_frames` at a time), handing each pull to `sink` when
// given; returns the frames rendered. The pulls' size changes no byte: the
// render's length and where it stops follow the blocks.
uint64_t RenderRunning(const SongHeader& head, const RenderLength& length, RenderSink sink = nullptr,
                       void* user = nullptr, uint32_t pull_frames = kRenderBlockFrames);

// --loop: one settled pass of the loop to `loop_path`, with smpl/cue chunks;
// the intro before it in the same file, or in `intro_path` when given. Exit code.
int RenderLoopFiles(const ZvoOptions& options, const std::string& loop_path, const std::string& intro_path);

// --stems: the mix and one file per track into `dir`, in one pass. Exit code.
int RenderStems(const ZvoOptions& options, const std::string& dir, const RenderLength& length);
