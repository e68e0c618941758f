#pragma once
// Inside the mixer (not for the core): the device, a buffer as the callers
// and as the rendering thread see it, and the queue of stamped operations
// between them. Callers never touch render-side state; the renderer applies
// each queued operation at its stamp, the output frame it is due.
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/audio/mixer_kernels.h"
#include "platform/audio/sound_buffers.h"

namespace mixer {

constexpr uint32_t kMaxBuffers = 1024;      // live buffers per device
constexpr uint32_t kQueueCapacity = 8192;   // pending operations per device
constexpr uint32_t kBlockFrames = 1024;     // frames mixed per pass
constexpr uint32_t kMinLoopFrames = 1024;   // short loops are unrolled to at least this
constexpr uint32_t kGuardFrames = 64;       // copies of the first frames after the end (a kernel reads 63 ahead)
constexpr uint32_t kMaxBufferBytes = 1u << 28;
constexpr uint32_t kMaxTails = 64;          // voices fading out after their buffer stopped, per device

// Immutable float frames: the buffer repeated to `extended` frames, then
// guard frames that continue the loop, so interpolation crosses the seam.
struct SampleBlock {
  std::unique_ptr<float[]> samples;  // (extended + kGuardFrames) × channels
  uint32_t length = 0;         // frames of the buffer
  uint32_t extended = 0;       // a whole number of lengths
  uint16_t channels = 1;
};

// How a pass played once ends: fading out over its last ramp (fade), or
// silent, while a tail fades out what was heard when it stopped looping (silent).
enum class EndFade : uint8_t { none, fade, silent };

// A buffer as the renderer sees it: rendering thread only. A tail (a copy
// fading out after its buffer stopped, jumped or went) is one too.
struct MixVoice {
  const SampleBlock* block = nullptr;
  uint64_t position = 0;  // 32.32 frames into the extended block
  uint64_t step = 0;      // 32.32 source frames per output frame
  uint32_t rate = 22050;
  int32_t volume = 0;
  int32_t pan = 0;
  float gain_left = 1.0f;   // where the gains are, or go to in the ramp under way
  float gain_right = 1.0f;
  float from_left = 0.0f;   // where the ramp under way started
  float from_right = 0.0f;
  uint32_t ramp_length = 0;  // output frames of that ramp
  uint32_t ramp_done = 0;    // of them mixed; the ramp is over at ramp_length
  uint64_t fade_span = 0;    // 32.32 source frames of a pass played once that fade out before its end
  EndFade end = EndFade::none;  // once only
  bool playing = false;
  bool looping = false;
  bool attached = false;
  bool tail = false;        // a tail: ends with its ramp
  bool owns_block = false;  // a tail that frees its block (its buffer's data was replaced or released)
  int8_t stem = -1;   // stem mixing's group, -1 none (platform/audio/stem_mix.h)
  uint32_t seq = 0;   // the newest operation applied
  uint32_t slot = 0;  // index in Device::active
};

enum class OpKind : uint8_t { attach, detach, set_data, play, stop, position, rate, volume, pan, stem };

struct Op {
  uint64_t stamp;  // output frame at which it applies
  SoundBuffer* buffer;
  const SampleBlock* block;  // set_data only
  int32_t value;
  uint32_t seq;
  OpKind kind;
  bool timed;  // stamped by a tick: it should apply exactly at `stamp`
};

// The stems' accumulators and outputs while stem mixing is on (platform/audio/stem_mix.h).
// Rendering thread only; replaced under the render lock.
struct StemMix {
  // Rows of whole cache lines: with rows of 264 floats every other stem
  // straddled lines, and each sixteen-frame load and store of it was split.
  alignas(64) float left[kMaxStems][kBlockFrames + 16] = {};
  alignas(64) float right[kMaxStems][kBlockFrames + 16] = {};
  // Rows hold what the last block that had a voice in the stem left in them:
  // the stem's next voice writes over them (the mixer's MixStretchInto).
  uint32_t touched = 0;       // stems a voice was mixed into this block
  bool mix_written = false;   // a voice of no stem has been mixed into the device's accumulators this block
  float peaks[kMaxStems] = {};  // each stem's peak in the call under way, published at its end
  uint32_t peaked = 0;          // stems with a peak to publish
  uint32_t max_frames = 0;    // the longest RenderAudio call whose stem outputs are kept
  bool out_valid = false;     // `out` holds the frames of the last call
  StemKernel one_pass = nullptr;  // the call's one-pass loop for its output format; null: none
  // max_frames frames each, in the output format, from the start of a cache
  // line: the stem loop stores sixteen frames at a time, never split.
  struct alignas(64) Line {
    uint8_t bytes[64];
  };
  std::vector<Line> out[kMaxStems];
  uint8_t* Out(int s) { return reinterpret_cast<uint8_t*>(out[s].data()); }
  size_t silent_bytes[kMaxStems] = {};    // each output's first bytes known to hold silence
  uint32_t silent = 0;                    // stems whose output is silent for the whole call so far
  uint16_t silence_bits = 0;              // the sample size that silence was written in
};

}  // namespace mixer

struct SoundBuffer {
  SoundDevice* device = nullptr;
  uint32_t flags = 0;
  uint32_t bytes = 0;
  PcmFormat format{};
  bool primary = false;
  std::vector<uint8_t> data;  // callers' side: what Lock hands out; one caller at a time
  // What callers see; guarded by device->lock.
  bool playing = false;
  bool looping = false;
  uint32_t position = 0;  // bytes
  uint32_t frequency = 0;
  int32_t volume = 0;
  int32_t pan = 0;
  uint32_t op_seq = 0;  // the newest operation queued
  // Published by the renderer after each pass; guarded by device->lock.
  bool mixed_playing = false;
  uint32_t mixed_position = 0;
  uint32_t mixed_seq = 0;
  mixer::MixVoice voice;  // rendering thread only
};

struct SoundDevice {
  std::mutex lock;  // short sections only: queue, caller state, retired objects, format
  PcmFormat format{};  // output format; guarded by lock
  uint32_t format_changes = 0;  // guarded by lock
  // Queue of operations (ring), guarded by lock.
  std::unique_ptr<mixer::Op[]> queue;  // kQueueCapacity slots, each written before it is read
  uint32_t queue_head = 0;
  uint32_t queue_size = 0;
  uint64_t last_stamp = 0;
  uint32_t buffer_count = 0;  // live buffers; guarded by lock
  // Objects the renderer is done with, freed by callers; guarded by lock.
  // Callers reserve room before queueing, so the renderer never allocates.
  std::vector<const mixer::SampleBlock*> retired_blocks;
  std::vector<SoundBuffer*> retired_buffers;
  // Rendering thread only.
  std::unique_ptr<SoundBuffer*[]> active;
  uint32_t active_count = 0;
  // Bit s set: active[s] is playing. A song keeps some 150 buffers attached
  // and a handful playing; the loops visit the playing ones in slot order
  // (the order of the adds, so the sums stay the same) without touching the
  // others, whose state is cold in the cache at every live pull.
  uint64_t sounding[mixer::kMaxBuffers / 64] = {};
  // Bit s set: active[s] played in the pull under way, so its position moves and is published.
  uint64_t mixed[mixer::kMaxBuffers / 64] = {};
  uint32_t render_format_changes = 0;
  // Tails, oldest first (the order they are added in, so the sums stay the same
  // however the output is cut into pulls). Render lock held.
  mixer::MixVoice tails[mixer::kMaxTails];
  uint32_t tail_count = 0;
  std::atomic<uint64_t> rendered{0};  // output frames rendered; written by the renderer
  std::atomic<uint64_t> late_ops{0};  // timed operations applied after their frame
  // Stem mixing: on while `stems` is set (render lock held to change it).
  std::unique_ptr<mixer::StemMix> stems;
  std::atomic<uint32_t> muted_stems{0};          // bit s: stem s left out of the mix; any thread
  std::atomic<float> stem_peaks[kMaxStems] = {}; // raised by the renderer, taken by callers
  alignas(64) float left[mixer::kBlockFrames + 16];   // whole cache lines, as the stems' rows
  alignas(64) float right[mixer::kBlockFrames + 16];

  // Zeros in the first `frames` frames of the accumulators. Rendering thread.
  void ClearMix(uint32_t frames) {
    std::fill_n(left, frames, 0.0f);
    std::fill_n(right, frames, 0.0f);
  }
};

namespace mixer {

// Queues (or, on the rendering thread inside a tick, applies) an operation. Any thread.
void Submit(SoundBuffer* buffer, OpKind kind, int32_t value, const SampleBlock* block = nullptr);
// Applies one operation to the render side. Render lock and device->lock held
// (the rendering thread, or a caller draining a full queue).
void ApplyOpLocked(SoundDevice* device, const Op& op);
// Hands over what the renderer retired, keeping the reserved room. Caller thread, device->lock held.
void TakeRetiredLocked(SoundDevice* device, std::vector<const SampleBlock*>* blocks,
                       std::vector<SoundBuffer*>* buffers);
// Deletes what TakeRetiredLocked returned. Any thread, no lock held.
void DeleteRetired(std::vector<const SampleBlock*>& blocks, std::vector<SoundBuffer*>& buffers);
// Builds the float block for `size` bytes of PCM in `format`; null `bytes` means silence.
std::unique_ptr<SampleBlock> MakeSampleBlock(const uint8_t* bytes, uint32_t size, const PcmFormat& format);
// Linear gains for a volume and pan in hundredths of a dB.
void GainsFor(int32_t volume, int32_t pan, float* left, float* right);
// True for a PCM format this mixer takes (1-2 channels, 8/16 bits, 100-200,000 Hz).
bool IsValidFormat(const PcmFormat& format);

// Ramps and tails (platform/audio/voice_ramps.cpp). Render lock held; the
// device lock too for the operations' side (ApplyOpLocked).
//
// Gives `block` to the newest tail that plays it, to free when it ends; false when none does.
bool HandToTail(SoundDevice* device, const SampleBlock* block);
// A block no buffer plays any more: freed by a caller, or by the tail that still plays it. Device lock held.
void RetireBlock(SoundDevice* device, const SampleBlock* block);
// Removes the tails that have ended, keeping the others in their order. Rendering thread, device lock not held.
void DropEndedTails(SoundDevice* device);
// The end of the pass a voice played once is in (32.32, in its block).
uint64_t PassEnd(const MixVoice& voice);
// True while a pass played once fades out before its end.
bool InEndFade(const MixVoice& voice);
// What a voice sounds like now goes on as a tail fading to silence over
// `ramp` frames, so a stop, a jump or a release cuts no waveform.
void AddTail(SoundDevice* device, const MixVoice& voice, uint32_t ramp);
// A stopped voice just set playing: it ramps in from silence over `ramp` frames.
void StartVoice(MixVoice& voice, bool looping, uint32_t ramp);
// A playing voice played again: only its looping changes (the play semantics).
void ChangeLooping(SoundDevice* device, MixVoice& voice, bool looping, uint32_t ramp);
// New volume or pan: a playing voice ramps to its gains from where it is.
void NewGains(MixVoice& voice, uint32_t ramp);
// A new position (32.32): a playing voice's old place fades out and the new one fades in.
void MoveVoice(SoundDevice* device, MixVoice& voice, uint64_t position, uint32_t ramp);
// Mixes the end fade of a pass played once through `kernel`: its frames up
// to `limit` (the pass's end), at most `rest`, each with its own gains (any
// ramp under way with them); returns how many. Rendering thread.
uint32_t MixEndFade(MixVoice& voice, MixKernel kernel, uint64_t limit, float* left, float* right, uint64_t rest,
                    bool overwrite, bool audible);

// Stem mixing inside MixDevice: starts a call of `frames` frames in `format`
// (the stems' outputs are kept if it is short enough); starts a block; ends
// it: quantises each stem a voice sounded in into its output at
// `byte_offset` (silence for the others), adds the unmuted ones into the
// device's accumulators and notes their peaks; publishes the call's peaks
// once it is done (not per block: each is a compare-and-swap).
// EndStemBlock returns true where it has also quantised the mix into
// `mix_out` (the device's accumulators then hold nothing of use).
void BeginStemCall(StemMix& stems, const PcmFormat& format, uint32_t frames);
void BeginStemBlock(StemMix& stems);
// Clears frames [offset, offset + frames) of the rows of the stems in `mask`.
void ClearStemRows(StemMix& stems, uint32_t mask, uint32_t offset, uint32_t frames);
bool EndStemBlock(SoundDevice* device, const PcmFormat& format, QuantiseKernel quantise, uint32_t frames,
                  size_t byte_offset, uint8_t* mix_out);
void PublishStemPeaks(SoundDevice* device);

// Mixes `frames` frames of the device into `out` in its output format, which
// it returns: queued operations and virtual ticks at their frames, every
// playing voice, one quantisation. Rendering thread, render lock held.
PcmFormat MixDevice(SoundDevice* device, void* out, uint32_t frames);
// A new device with no buffers, in the default output format. Any thread.
SoundDevice* NewDevice();
// Frees every buffer, block and queued operation of a device no one renders. Any thread.
void FreeDevice(SoundDevice* device);

// The one lock that a rendering pass holds from start to end. Callers take it
// only when they must wait for the renderer (device release, a full queue).
std::mutex& RenderLock();
// Waits for `lock`, which a caller holds, and notes how long. Rendering thread.
void WaitForRenderLock(std::unique_lock<std::mutex>& lock);
// Takes `lock` on the rendering thread; only a wait for a caller who holds it is timed.
inline std::unique_lock<std::mutex> LockForRender(std::mutex& lock) {
  std::unique_lock<std::mutex> held(lock, std::try_to_lock);
  if (!held.owns_lock()) WaitForRenderLock(held);
  return held;
}
// The longest such wait since the last call, in ns; then starts again from 0. Any thread.
uint64_t TakeLongestRenderWait();
// True on the thread inside RenderAudio (its lock is held there).
bool& HoldingRenderLockOnThisThread();
// The device whose tick callbacks run on this thread inside RenderAudio, or null.
SoundDevice*& RenderingDeviceOnThisThread();

}  // namespace mixer
