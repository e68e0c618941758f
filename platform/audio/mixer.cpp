// The renderer: applies queued operations at their frames, fires virtual
// ticks, mixes every playing voice into float accumulators in stretches that
// contain no loop seam, then quantises once into the output format. It knows
// no outputs: they call MixDevice and then do their own step.
// No change cuts a waveform: a start ramps in, a change of volume or pan
// ramps to its new gains, a pass played once fades out before its end, and a
// voice stopped, moved or released while sounding leaves a tail, a copy of it
// fading out, mixed after the voices (platform/audio/voice_ramps.cpp).
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>

#include "platform/time/clock_link.h"
#include "platform/audio/mixer_internal.h"
#include "platform/audio/mixer_kernels.h"

namespace mixer {

std::mutex& RenderLock() {
  static std::mutex lock;
  return lock;
}

SoundDevice*& RenderingDeviceOnThisThread() {
  thread_local SoundDevice* device = nullptr;
  return device;
}

namespace {

std::atomic<uint64_t> longest_render_wait_ns{0};

}  // namespace

void WaitForRenderLock(std::unique_lock<std::mutex>& lock) {
  // Only this slow path reads the clock.
  const auto start = std::chrono::steady_clock::now();
  lock.lock();
  const auto ns = static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(
      std::chrono::steady_clock::now() - start).count());
  uint64_t seen = longest_render_wait_ns.load(std::memory_order_relaxed);
  while (ns > seen && !longest_render_wait_ns.compare_exchange_weak(seen, ns, std::memory_order_relaxed)) {
  }
}

uint64_t TakeLongestRenderWait() { return longest_render_wait_ns.exchange(0, std::memory_order_relaxed); }

bool& HoldingRenderLockOnThisThread() {
  thread_local bool holding = false;
  return holding;
}

}  // namespace mixer

namespace {

using mixer::MixVoice;
using mixer::OpKind;

uint64_t StepFor(uint32_t rate, uint32_t output_rate) {
  return (static_cast<uint64_t>(rate) << 32) / output_rate;
}

void SetBit(uint64_t* bits, uint32_t slot, bool on) {
  const uint64_t bit = uint64_t(1) << (slot % 64);
  bits[slot / 64] = on ? bits[slot / 64] | bit : bits[slot / 64] & ~bit;
}

bool BitOf(const uint64_t* bits, uint32_t slot) { return (bits[slot / 64] >> (slot % 64)) & 1; }

// Calls f(slot) for every set bit, lowest slot first.
template <typename F>
[[gnu::always_inline]] inline void ForEachBit(const uint64_t* bits, uint32_t count, F f) {
  for (uint32_t word = 0; word * 64 < count; ++word)
    for (uint64_t w = bits[word]; w != 0; w &= w - 1) f(word * 64 + uint32_t(__builtin_ctzll(w)));
}

// Playing or stopped: the voice's flag and its bit change together.
void SetPlaying(SoundDevice* d, MixVoice& v, bool playing) {
  v.playing = playing;
  if (v.attached) SetBit(d->sounding, v.slot, playing);
}

void Attach(SoundDevice* d, SoundBuffer* b) {
  b->voice.slot = d->active_count;
  b->voice.attached = true;
  d->active[d->active_count++] = b;
  SetBit(d->sounding, b->voice.slot, b->voice.playing);
  SetBit(d->mixed, b->voice.slot, false);
}

void Detach(SoundDevice* d, SoundBuffer* b) {
  if (b->voice.attached) {
    const uint32_t slot = b->voice.slot, last_slot = --d->active_count;
    SoundBuffer* last = d->active[last_slot];
    d->active[slot] = last;
    last->voice.slot = slot;
    // The last buffer moves into the freed slot, its bits with it.
    SetBit(d->sounding, slot, BitOf(d->sounding, last_slot));
    SetBit(d->mixed, slot, BitOf(d->mixed, last_slot));
    SetBit(d->sounding, last_slot, false);
    SetBit(d->mixed, last_slot, false);
    b->voice.attached = false;
  }
  // A tail still fading out of the buffer's data frees it when it ends.
  if (b->voice.block != nullptr && mixer::HandToTail(d, b->voice.block)) b->voice.block = nullptr;
  d->retired_buffers.push_back(b);  // room reserved by the caller
}

void SetData(SoundDevice* d, MixVoice& v, const mixer::SampleBlock* block) {
  if (v.block != nullptr) mixer::RetireBlock(d, v.block);
  v.block = block;
  v.position %= static_cast<uint64_t>(block->extended) << 32;
}

// Play semantics: a stopped buffer starts where it stands; a playing one only
// changes its looping (a looping pass then runs to the buffer's end).
void Play(SoundDevice* d, MixVoice& v, bool looping, uint32_t ramp) {
  if (v.playing) {
    mixer::ChangeLooping(d, v, looping, ramp);
    return;
  }
  SetPlaying(d, v, true);
  mixer::StartVoice(v, looping, ramp);
}

uint32_t PositionBytes(const SoundBuffer* b) {
  const MixVoice& v = b->voice;
  return static_cast<uint32_t>((v.position >> 32) % v.block->length) * b->format.block_align;
}

void PublishLocked(SoundBuffer* b) {
  b->mixed_playing = b->voice.playing;
  b->mixed_position = PositionBytes(b);
  b->mixed_seq = std::max(b->mixed_seq, b->voice.seq);
}

}  // namespace

namespace mixer {

void ApplyOpLocked(SoundDevice* d, const Op& op) {
  SoundBuffer* b = op.buffer;
  MixVoice& v = b->voice;
  v.seq = std::max(v.seq, op.seq);
  const uint32_t ramp = RampFrames(d->format.samples_per_sec);
  switch (op.kind) {
    case OpKind::attach:
      v.step = StepFor(v.rate, d->format.samples_per_sec);
      Attach(d, b);
      break;
    case OpKind::detach:
      AddTail(d, v, ramp);  // a release while playing fades out too (a song change)
      Detach(d, b);
      return;
    case OpKind::set_data: SetData(d, v, op.block); break;
    case OpKind::play: Play(d, v, op.value != 0, ramp); break;
    case OpKind::stop:
      AddTail(d, v, ramp);
      SetPlaying(d, v, false);
      break;
    case OpKind::position:
      MoveVoice(d, v, static_cast<uint64_t>(static_cast<uint32_t>(op.value) / b->format.block_align) << 32, ramp);
      break;
    case OpKind::rate:
      v.rate = static_cast<uint32_t>(op.value);
      v.step = StepFor(v.rate, d->format.samples_per_sec);
      break;
    case OpKind::volume: v.volume = op.value; NewGains(v, ramp); break;
    case OpKind::pan: v.pan = op.value; NewGains(v, ramp); break;
    case OpKind::stem: v.stem = static_cast<int8_t>(op.value); break;
  }
  PublishLocked(b);
}

}  // namespace mixer

namespace {

// The mixing loops of one MixDevice call, by source channels (1 or 2): looked
// up once per call, not per stretch.
struct Kernels {
  MixKernel by_channels[3];
};

// Zeros frames [from, to) of accumulators that a voice writes over: frames it
// left silent before frames it sounds in.
void ZeroFrames(float* left, float* right, uint32_t from, uint32_t to) {
  std::fill(left + from, left + to, 0.0f);
  std::fill(right + from, right + to, 0.0f);
}

// Mixes up to `rest` frames of a voice whose gains move (a ramp under way,
// the end fade of a pass played once, a tail) or that is silent to its pass's
// end, up to `limit` (its seam or end), at left and right; returns how many.
// `audible`: whether it wrote them. Not inlined: most voices are steady.
[[gnu::noinline]] uint32_t MixChangingVoice(MixVoice& v, MixKernel kernel, uint64_t limit, float* left,
                                            float* right, uint64_t rest, bool overwrite, bool* audible) {
  const bool ramping = v.ramp_done < v.ramp_length;
  *audible = v.end != mixer::EndFade::silent &&
             (v.gain_left != 0.0f || v.gain_right != 0.0f ||
              (ramping && (v.from_left != 0.0f || v.from_right != 0.0f)));
  // The loops take every frame before the end fade of a pass played once,
  // a ramp under way included.
  const bool fading = !v.looping && v.end == mixer::EndFade::fade;
  const uint64_t steady_end = !fading                          ? limit
                              : limit - v.position > v.fade_span ? limit - v.fade_span
                                                                 : v.position;
  if (steady_end <= v.position) return mixer::MixEndFade(v, kernel, limit, left, right, rest, overwrite, *audible);
  const uint64_t room = steady_end - v.position;
  uint32_t n = static_cast<uint32_t>(std::min<uint64_t>(rest, (room + v.step - 1) / v.step));
  if (v.tail) n = std::min(n, v.ramp_length - v.ramp_done);  // a tail ends with its ramp
  if (*audible) {
    MixSpan span{v.block->samples.get(), v.position, v.step, n, v.gain_left, v.gain_right, left, right, overwrite};
    if (ramping) {
      span.ramp_from_left = v.from_left;
      span.ramp_from_right = v.from_right;
      span.ramp_done = v.ramp_done;
      span.ramp_length = v.ramp_length;
    }
    kernel(span);
  }
  if (ramping) v.ramp_done = std::min(v.ramp_length, v.ramp_done + n);
  return n;
}

// Mixes `frames` output frames of one voice into the accumulators (written
// over with `overwrite`); returns how many frames from the first it wrote,
// fewer where it stopped or is silent. Inlined into its callers: called for
// every voice of every stretch.
[[gnu::always_inline]] inline uint32_t MixOneVoice(MixVoice& v, const Kernels& kernels, float* left,
                                                   float* right, uint32_t frames, bool overwrite = false) {
  const uint64_t length = static_cast<uint64_t>(v.block->length) << 32;
  const uint64_t extended = static_cast<uint64_t>(v.block->extended) << 32;
  const MixKernel kernel = kernels.by_channels[v.block->channels];
  uint32_t done = 0, written = 0;
  while (done < frames && v.playing) {
    // A looping voice runs on to the end of the unrolled block; a voice played
    // once stops at the end of the pass it is in.
    // (A voice played once is nearly always in its first pass: no division then.)
    const uint64_t limit = v.looping            ? extended
                           : v.position < length ? length
                                                 : (v.position / length + 1) * length;
    const uint64_t rest = frames - done;
    uint32_t n;
    bool audible;
    if (v.ramp_done >= v.ramp_length && v.end == mixer::EndFade::none) {
      // A steady loop: its gains stay as they are.
      const uint64_t room = limit - v.position;
      // Most stretches end before the seam: no division for them (steps are
      // below 2^43 and stretches at most a block, so the product cannot overflow).
      n = rest * v.step < room ? static_cast<uint32_t>(rest)
                               : static_cast<uint32_t>(std::min<uint64_t>(rest, (room + v.step - 1) / v.step));
      audible = v.gain_left != 0.0f || v.gain_right != 0.0f;
      if (audible) {
        if (overwrite && written < done) ZeroFrames(left, right, written, done);
        kernel(MixSpan{v.block->samples.get(), v.position, v.step, n, v.gain_left, v.gain_right,
                       left + done, right + done, overwrite});
      }
    } else {
      // Writing over frames this voice left silent before: they must hold zeros.
      if (overwrite && written < done) ZeroFrames(left, right, written, done);
      n = MixChangingVoice(v, kernel, limit, left + done, right + done, rest, overwrite, &audible);
    }
    if (audible) written = done + n;
    v.position += n * v.step;
    done += n;
    if (v.tail && v.ramp_done >= v.ramp_length) {
      v.playing = false;  // faded out
      break;
    }
    if (v.position < limit) continue;
    if (v.looping) {
      v.position -= extended;
    } else {
      v.playing = false;
      v.position = 0;
    }
  }
  return written;
}

// Applies queued operations due at or before `frame`; returns the next stamp
// still waiting, or UINT64_MAX. Rendering thread.
uint64_t ApplyDueOps(SoundDevice* d, uint64_t frame) {
  auto lock = mixer::LockForRender(d->lock);
  while (d->queue_size > 0) {
    const mixer::Op& op = d->queue[d->queue_head];
    if (op.stamp > frame) return op.stamp;
    if (op.timed && op.stamp < frame) d->late_ops.fetch_add(1, std::memory_order_relaxed);
    mixer::ApplyOpLocked(d, op);
    d->queue_head = (d->queue_head + 1) % mixer::kQueueCapacity;
    --d->queue_size;
  }
  return UINT64_MAX;
}

uint64_t FireTicks(SoundDevice* d, uint64_t frame) {
  mixer::RenderingDeviceOnThisThread() = d;
  const uint64_t next = clock_link::FireVirtualTimers(frame);
  mixer::RenderingDeviceOnThisThread() = nullptr;
  return next;
}

// Mixes every playing voice of the stretch; with stems, each voice into its
// track's stem (folded into the mix per block). One instance each way, so the
// plain mix carries no stem test per voice and keeps MixOneVoice inlined.
//
// Stem rows are not cleared between blocks: a stem's first voice in a stretch
// writes over them (the same bits as adding to zeros), and only what no voice
// wrote is cleared, so the rows hold the block's sums when it ends.
template <bool kStems>
void MixStretchInto(SoundDevice* d, const Kernels& kernels, uint32_t offset, uint32_t frames) {
  mixer::StemMix* stems = d->stems.get();
  uint32_t written = 0;  // stems a voice has written in this stretch
  for (uint32_t word = 0; word * 64 < d->active_count; ++word) d->mixed[word] |= d->sounding[word];
  const auto mix = [&](MixVoice& v) __attribute__((always_inline)) {
    if (kStems && v.stem >= 0) {
      const uint32_t bit = 1u << v.stem;
      float* left = stems->left[v.stem];
      float* right = stems->right[v.stem];
      if (written & bit) {
        MixOneVoice(v, kernels, left + offset, right + offset, frames);
      } else {
        written |= bit;
        // The block's earlier stretches, if this stem had no voice in them.
        if (!(stems->touched & bit)) mixer::ClearStemRows(*stems, bit, 0, offset);
        const uint32_t covered = MixOneVoice(v, kernels, left + offset, right + offset, frames, true);
        mixer::ClearStemRows(*stems, bit, offset + covered, frames - covered);
      }
    } else {
      if (kStems && !stems->mix_written) {
        // With stems the mix starts from what the stems hold: cleared only when needed.
        d->ClearMix(mixer::kBlockFrames);
        stems->mix_written = true;
      }
      MixOneVoice(v, kernels, d->left + offset, d->right + offset, frames);
    }
  };
  ForEachBit(d->sounding, d->active_count, [&](uint32_t slot) {
    auto& v = d->active[slot]->voice;
    mix(v);
    if (!v.playing) SetBit(d->sounding, slot, false);  // a pass played once has ended
  });
  // Then the tails, oldest first, into the voices' stems.
  if (d->tail_count > 0) {
    bool ended = false;
    for (uint32_t t = 0; t < d->tail_count; ++t) {
      mix(d->tails[t]);
      ended |= !d->tails[t].playing;
    }
    if (ended) mixer::DropEndedTails(d);
  }
  if (kStems) {
    // Stems of the block's earlier stretches that no voice wrote in this one.
    mixer::ClearStemRows(*stems, stems->touched & ~written, offset, frames);
    stems->touched |= written;
  }
}

void MixStretch(SoundDevice* d, const Kernels& kernels, uint32_t offset, uint32_t frames) {
  if (d->stems)
    MixStretchInto<true>(d, kernels, offset, frames);
  else
    MixStretchInto<false>(d, kernels, offset, frames);
}

// One block of at most kBlockFrames frames into the accumulators.
void MixBlock(SoundDevice* d, const Kernels& kernels, uint32_t frames) {
  if (d->stems) {
    mixer::BeginStemBlock(*d->stems);
  } else {
    d->ClearMix(frames);
  }
  const uint64_t start = d->rendered.load(std::memory_order_relaxed);
  uint32_t done = 0;
  while (done < frames) {
    const uint64_t frame = start + done;
    d->rendered.store(frame, std::memory_order_relaxed);
    uint64_t next = ApplyDueOps(d, frame);
    next = std::min(next, FireTicks(d, frame));
    next = std::min(next, ApplyDueOps(d, frame));
    const uint32_t n = static_cast<uint32_t>(std::clamp<uint64_t>(next - frame, 1, frames - done));
    MixStretch(d, kernels, done, n);
    done += n;
  }
  d->rendered.store(start + frames, std::memory_order_relaxed);
}

// Publishes what the pull moved: the voices that played in it. The others
// were published when their last operation applied and have not changed.
void PublishAll(SoundDevice* d) {
  auto lock = mixer::LockForRender(d->lock);
  ForEachBit(d->mixed, d->active_count, [d](uint32_t slot) { PublishLocked(d->active[slot]); });
  std::fill(std::begin(d->mixed), std::end(d->mixed), 0);
}

// A new output format: every voice's step follows the new rate.
void TakeFormat(SoundDevice* d, PcmFormat* format) {
  auto lock = mixer::LockForRender(d->lock);
  *format = d->format;
  if (d->render_format_changes == d->format_changes) return;
  d->render_format_changes = d->format_changes;
  const uint32_t ramp = RampFrames(format->samples_per_sec);
  const auto retune = [&](MixVoice& v) {
    v.step = StepFor(v.rate, format->samples_per_sec);
    // A ramp at the new rate, but no longer than what is left: a fade starts at full gain.
    if (!v.looping && !mixer::InEndFade(v)) v.fade_span = std::min(ramp * v.step, mixer::PassEnd(v) - v.position);
  };
  for (uint32_t i = 0; i < d->active_count; ++i) retune(d->active[i]->voice);
  for (uint32_t i = 0; i < d->tail_count; ++i) retune(d->tails[i]);
}

}  // namespace

namespace mixer {

PcmFormat MixDevice(SoundDevice* d, void* out, uint32_t frames) {
  PcmFormat format;
  TakeFormat(d, &format);
  const QuantiseKernel quantise = FindQuantiser(format.channels, format.bits_per_sample);
  const Kernels kernels{{FindMixKernel(1), FindMixKernel(1), FindMixKernel(2)}};
  auto* bytes = static_cast<uint8_t*>(out);
  if (d->stems) BeginStemCall(*d->stems, format, frames);
  for (uint32_t done = 0; done < frames;) {
    const uint32_t n = std::min(frames - done, kBlockFrames);
    const size_t offset = static_cast<size_t>(done) * format.block_align;
    MixBlock(d, kernels, n);
    if (!d->stems || !EndStemBlock(d, format, quantise, n, offset, bytes + offset))
      quantise(d->left, d->right, n, bytes + offset);
    done += n;
  }
  if (d->stems) PublishStemPeaks(d);
  PublishAll(d);
  return format;
}

}  // namespace mixer
