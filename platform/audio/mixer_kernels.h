#pragma once
// Inner mixing loops, chosen by format from small tables so the hot loops
// carry no format branches. Voices mix into planar float accumulators; the
// quantiser turns them into the output format once, at the end, clipping.
#include <cstdint>
#include <vector>

// One stretch of one voice: no loop seam or buffer end falls inside it.
struct MixSpan {
  const float* samples;  // the voice's float frames (channels interleaved), guard frames after
  uint64_t position;     // 32.32 source frames from `samples`
  uint64_t step;         // 32.32 source frames per output frame, below 2048 << 32
  uint32_t frames;       // output frames to add
  float gain_left;       // linear, 0 to 1
  float gain_right;
  float* left;           // accumulators, `frames` long
  float* right;
  bool overwrite = false;  // the accumulators hold nothing to keep: the frames as if added to zeros
  // A ramp under way, when ramp_done < ramp_length: frame j's gains go from
  // ramp_from towards gain_left and gain_right as frame ramp_done + j of a
  // ramp of ramp_length frames (RampWeight below); the frames past it take
  // gain_left and gain_right. The vector loops fuse the ramp's multiply-add.
  float ramp_from_left = 0.0f;
  float ramp_from_right = 0.0f;
  uint32_t ramp_done = 0;
  uint32_t ramp_length = 0;
  // Where set, each frame's own gains (`frames` of each) instead: the end
  // fade of a pass played once (RampGains below).
  const float* frame_gains_left = nullptr;
  const float* frame_gains_right = nullptr;
};
// Adds the span's frames, linearly interpolated, into span.left and span.right
// (with `overwrite`, into zeros: the same bits, without reading them).
using MixKernel = void (*)(const MixSpan& span);
// The kernel for sources of `channels` (1 or 2); the widest the processor runs.
MixKernel FindMixKernel(uint16_t channels);
// The portable kernel, for comparison in tests and benchmarks.
MixKernel FindPortableMixKernel(uint16_t channels);
// Makes FindMixKernel return the portable kernels only (true) or the widest (false), for benchmarks.
void UsePortableMixKernelsOnly(bool on);

// The gains of a voice's frames where they move (a few milliseconds at its
// starts, stops and changes of volume or pan): frame j is frame done + j of
// a ramp of `length` frames from `from` to `to` (past its end: `to`); with a
// fade, the gains are also scaled by the frame's distance to the end of its
// pass over fade_span, where that is below one.
struct GainRamp {
  float from_left, from_right, to_left, to_right;
  uint32_t done, length;
  uint64_t fade_distance;  // 32.32 source frames from the first frame to the pass's end; 0: no fade
  uint64_t fade_span;      // 32.32 source frames the fade takes
  uint64_t step;           // 32.32 source frames per output frame
};
// The weight of frame i (from 0) of a ramp of `length` frames: (i + 1) / (length + 1),
// so a ramp's frames lie strictly between where it starts and where it ends.
inline float RampWeight(uint32_t i, uint32_t length) {
  return static_cast<float>(i + 1) * (1.0f / static_cast<float>(length + 1));
}
// Writes the gains of the ramp's first `frames` frames into `left` and `right`.
// The same operations on every processor, so the same bits.
void RampGains(const GainRamp& ramp, uint32_t frames, float* left, float* right);

// Every mixing loop this processor runs, the portable ones included, for
// tests that hold them to the portable loop and to each other. A loop takes
// steps up to `max_step`.
struct MixKernelEntry {
  const char* name;
  uint16_t channels;
  uint64_t max_step;
  MixKernel kernel;
};
std::vector<MixKernelEntry> MixKernelsOnThisProcessor();

// Turns `frames` accumulated frames into the output format at `out`, clipping.
using QuantiseKernel = void (*)(const float* left, const float* right, uint32_t frames, void* out);
// The quantiser for an output of `channels` (1 or 2) and `bits` (8 or 16); null otherwise.
QuantiseKernel FindQuantiser(uint16_t channels, uint16_t bits);
// Every quantiser this processor runs, the portable ones included (tests).
struct QuantiserEntry {
  const char* name;
  uint16_t channels, bits;
  QuantiseKernel kernel;
};
std::vector<QuantiserEntry> QuantisersOnThisProcessor();

// Stems whose blocks end together; the mix is read and written once for them.
constexpr uint32_t kStemGroupSize = 4;
struct StemGroup {
  const float* left[kStemGroupSize];
  const float* right[kStemGroupSize];
  void* out[kStemGroupSize];
  uint32_t count;  // 1 to kStemGroupSize
  // What the group does with the mix: nothing (muted stems), add into it,
  // write over it (the block's first group), add and quantise it into
  // `mix_out` instead of storing it (the last), or both.
  enum class Mix : uint8_t { none, add, first, last, only } mix;
  float* mix_left;
  float* mix_right;
  void* mix_out;
};
// Ends a group of stems' blocks of stem mixing in one pass: quantises
// `frames` frames of each stem's `left` and `right` into its `out` (the
// quantiser's bytes), adds them into the mix in the group's order as its
// `mix` says, and gives each one's peak magnitude in `peaks`. The rows are
// left as they are: each stem's next voice writes over them.
using StemKernel = void (*)(const StemGroup& group, uint32_t frames, float* peaks);
// The one-pass loop for an output of `channels` and `bits` on this
// processor; null where there is none (quantise, then add).
StemKernel FindStemKernel(uint16_t channels, uint16_t bits);
// Every such loop this processor runs (tests).
struct StemKernelEntry {
  const char* name;
  uint16_t channels, bits;
  StemKernel kernel;
};
std::vector<StemKernelEntry> StemKernelsOnThisProcessor();
