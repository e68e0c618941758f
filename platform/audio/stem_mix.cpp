// Stem mixing (platform/audio/stem_mix.h): the stems' accumulators beside the
// device's, quantised and folded into the mix once per block, and the
// operations callers use to turn it on, mute stems and read levels and stem
// outputs.
#include "platform/audio/stem_mix.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#if defined(__SSE2__) || defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

#include "platform/audio/mixer_internal.h"

namespace {

// Adds a stem into the mix (unless muted) and returns its peak magnitude.
// Four frames at a time where SSE is there: the plain loop stays scalar at
// -O2 and took more time than mixing the voices did.
float FoldStem(const float* left, const float* right, float* mix_left, float* mix_right, uint32_t frames,
               bool muted) {
  uint32_t i = 0;
  float peak = 0.0f;
#ifdef __SSE2__
  const __m128 magnitude = _mm_castsi128_ps(_mm_set1_epi32(0x7FFFFFFF));
  __m128 peaks = _mm_setzero_ps();
  for (; i + 4 <= frames; i += 4) {
    const __m128 l = _mm_loadu_ps(left + i), r = _mm_loadu_ps(right + i);
    peaks = _mm_max_ps(peaks, _mm_max_ps(_mm_and_ps(l, magnitude), _mm_and_ps(r, magnitude)));
    if (muted) continue;
    _mm_storeu_ps(mix_left + i, _mm_add_ps(_mm_loadu_ps(mix_left + i), l));
    _mm_storeu_ps(mix_right + i, _mm_add_ps(_mm_loadu_ps(mix_right + i), r));
  }
  float lanes[4];
  _mm_storeu_ps(lanes, peaks);
  peak = std::max({lanes[0], lanes[1], lanes[2], lanes[3]});
#endif
  for (; i < frames; ++i) {
    const float l = left[i], r = right[i];
    peak = std::max({peak, std::fabs(l), std::fabs(r)});
    if (muted) continue;
    mix_left[i] += l;
    mix_right[i] += r;
  }
  return peak;
}

#if defined(__x86_64__) || defined(__i386__)
// GCC 12's AVX-512 headers start vectors from an undefined value and then
// warn about it; every lane is written first.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#pragma GCC diagnostic ignored "-Wuninitialized"
// Sixteen frames at a time where the processor has AVX-512: the same adds in
// the same order, so the same bits, at a quarter of the passes.
__attribute__((target("avx512f"))) float FoldStemAvx512(const float* left, const float* right, float* mix_left,
                                                         float* mix_right, uint32_t frames, bool muted) {
  __m512 peaks = _mm512_setzero_ps();
  uint32_t i = 0;
  for (; i + 16 <= frames; i += 16) {
    const __m512 l = _mm512_loadu_ps(left + i), r = _mm512_loadu_ps(right + i);
    peaks = _mm512_max_ps(peaks, _mm512_max_ps(_mm512_abs_ps(l), _mm512_abs_ps(r)));
    if (muted) continue;
    _mm512_storeu_ps(mix_left + i, _mm512_add_ps(_mm512_loadu_ps(mix_left + i), l));
    _mm512_storeu_ps(mix_right + i, _mm512_add_ps(_mm512_loadu_ps(mix_right + i), r));
  }
  // The last frames by the plain loop: the same adds, and a maximum in any order is the same.
  const float tail = FoldStem(left + i, right + i, mix_left + i, mix_right + i, frames - i, muted);
  return std::max(_mm512_reduce_max_ps(peaks), tail);
}
#pragma GCC diagnostic pop
#endif

using FoldLoop = float (*)(const float*, const float*, float*, float*, uint32_t, bool);

// The widest form the processor runs, chosen once.
FoldLoop Fold() {
#if defined(__x86_64__) || defined(__i386__)
  static const FoldLoop fold = __builtin_cpu_supports("avx512f") ? FoldStemAvx512 : FoldStem;
#else
  static const FoldLoop fold = FoldStem;
#endif
  return fold;
}

void NotePeak(std::atomic<float>& held, float peak) {
  float seen = held.load(std::memory_order_relaxed);
  while (peak > seen && !held.compare_exchange_weak(seen, peak, std::memory_order_relaxed)) {
  }
}

// A stem that no voice sounded in: silence in its output, written once, not every call.
void KeepSilent(mixer::StemMix& stems, int s, const PcmFormat& format, size_t byte_offset, size_t end) {
  if (end <= stems.silent_bytes[s]) return;
  std::memset(stems.Out(s) + byte_offset, format.bits_per_sample == 8 ? 128 : 0, end - byte_offset);
  if (byte_offset <= stems.silent_bytes[s]) stems.silent_bytes[s] = end;
}

}  // namespace

namespace mixer {

void BeginStemCall(StemMix& stems, const PcmFormat& format, uint32_t frames) {
  stems.out_valid = frames <= stems.max_frames;
  stems.one_pass = stems.out_valid ? FindStemKernel(format.channels, format.bits_per_sample) : nullptr;
  if (stems.out_valid && stems.silence_bits != format.bits_per_sample) {
    // Another output format: silence has other bytes.
    stems.silence_bits = format.bits_per_sample;
    std::fill(std::begin(stems.silent_bytes), std::end(stems.silent_bytes), size_t(0));
  }
  // The stems whose output holds silence for the whole call already (the tracks a song never uses).
  stems.silent = 0;
  for (int s = 0; s < kMaxStems; ++s)
    if (stems.silent_bytes[s] >= size_t(frames) * format.block_align) stems.silent |= 1u << s;
}

void BeginStemBlock(StemMix& stems) {
  stems.touched = 0;
  stems.mix_written = false;
}

void ClearStemRows(StemMix& stems, uint32_t mask, uint32_t offset, uint32_t frames) {
  for (uint32_t rest = mask; rest != 0; rest &= rest - 1) {
    const int s = __builtin_ctz(rest);
    std::fill_n(stems.left[s] + offset, frames, 0.0f);
    std::fill_n(stems.right[s] + offset, frames, 0.0f);
  }
}

bool EndStemBlock(SoundDevice* d, const PcmFormat& format, QuantiseKernel quantise, uint32_t frames,
                  size_t byte_offset, uint8_t* mix_out) {
  StemMix& stems = *d->stems;
  const uint32_t muted = d->muted_stems.load(std::memory_order_relaxed);
  const uint32_t adding = stems.touched & ~muted;
  if (!stems.mix_written && (stems.one_pass == nullptr || adding == 0)) {
    d->ClearMix(frames);
  }
  if (stems.one_pass != nullptr) {
    // The stems that go into the mix first, in stem order: the mix adds them
    // in this order whatever the stems' outputs. Then the muted ones.
    StemGroup group{};
    group.mix_left = d->left;
    group.mix_right = d->right;
    group.mix_out = mix_out;
    int members[kStemGroupSize];
    int to_add = __builtin_popcount(adding);
    bool first = !stems.mix_written;
    const auto end_group = [&](bool adds) {
      using Mix = StemGroup::Mix;
      group.mix = Mix::none;
      if (adds) {
        to_add -= static_cast<int>(group.count);
        group.mix = first ? (to_add == 0 ? Mix::only : Mix::first) : (to_add == 0 ? Mix::last : Mix::add);
        first = false;
      }
      float peaks[kStemGroupSize];
      stems.one_pass(group, frames, peaks);
      for (uint32_t k = 0; k < group.count; ++k)
        stems.peaks[members[k]] = std::max(stems.peaks[members[k]], peaks[k]);
      group.count = 0;
    };
    for (const uint32_t part : {adding, stems.touched & muted}) {
      for (uint32_t rest = part; rest != 0; rest &= rest - 1) {
        const int s = __builtin_ctz(rest);
        members[group.count] = s;
        group.left[group.count] = stems.left[s];
        group.right[group.count] = stems.right[s];
        group.out[group.count] = stems.Out(s) + byte_offset;
        if (++group.count == kStemGroupSize) end_group(part == adding);
      }
      if (group.count > 0) end_group(part == adding);
    }
  } else {
    // In stem order: the mix adds them in this order whatever the stems' outputs.
    const FoldLoop fold = Fold();
    for (uint32_t rest = stems.touched; rest != 0; rest &= rest - 1) {
      const int s = __builtin_ctz(rest);
      // Quantised, then folded: both read it from the cache.
      if (stems.out_valid) quantise(stems.left[s], stems.right[s], frames, stems.Out(s) + byte_offset);
      const float peak = fold(stems.left[s], stems.right[s], d->left, d->right, frames, muted >> s & 1u);
      stems.peaks[s] = std::max(stems.peaks[s], peak);
    }
  }
  if (stems.out_valid)
    for (uint32_t rest = stems.touched; rest != 0; rest &= rest - 1) {
      const int s = __builtin_ctz(rest);
      stems.silent_bytes[s] = std::min(stems.silent_bytes[s], byte_offset);
    }
  stems.peaked |= stems.touched;
  const bool mixed = stems.one_pass != nullptr && adding != 0;
  if (!stems.out_valid) return mixed;
  const size_t end = byte_offset + size_t(frames) * format.block_align;
  stems.silent &= ~stems.touched;
  for (uint32_t rest = ~(stems.touched | stems.silent) & ((1u << kMaxStems) - 1); rest != 0; rest &= rest - 1)
    KeepSilent(stems, __builtin_ctz(rest), format, byte_offset, end);
  return mixed;
}

void PublishStemPeaks(SoundDevice* d) {
  StemMix& stems = *d->stems;
  for (uint32_t rest = stems.peaked; rest != 0; rest &= rest - 1) {
    const int s = __builtin_ctz(rest);
    NotePeak(d->stem_peaks[s], stems.peaks[s]);
    stems.peaks[s] = 0.0f;
  }
  stems.peaked = 0;
}

}  // namespace mixer

int SetSoundBufferStem(SoundBuffer* buffer, int32_t stem) {
  if (buffer == nullptr || buffer->primary || stem < -1 || stem >= kMaxStems) return 0;
  mixer::Submit(buffer, mixer::OpKind::stem, stem);
  return 1;
}

int UseStemMixing(SoundDevice* device, bool on, uint32_t max_frames) {
  if (device == nullptr) return 0;
  // Built outside the render lock: the renderer never waits on an allocation.
  std::unique_ptr<mixer::StemMix> made;
  if (on) {
    Fold();  // chosen here, not on the rendering thread
    made = std::make_unique<mixer::StemMix>();
    made->max_frames = max_frames;
    for (auto& out : made->out) out.resize((static_cast<size_t>(max_frames) * 4 + 63) / 64);   // widest: 16-bit stereo
  }
  {
    std::unique_lock<std::mutex> render(mixer::RenderLock(), std::defer_lock);
    if (!mixer::HoldingRenderLockOnThisThread()) render.lock();
    std::swap(device->stems, made);
  }
  return 1;
}

void SetMutedStems(SoundDevice* device, uint32_t mask) {
  if (device != nullptr) device->muted_stems.store(mask, std::memory_order_relaxed);
}

const uint8_t* StemAudio(SoundDevice* device, int stem) {
  if (device == nullptr || !device->stems || !device->stems->out_valid || stem < 0 || stem >= kMaxStems)
    return nullptr;
  return device->stems->Out(stem);
}

void TakeStemPeaks(SoundDevice* device, float peaks[kMaxStems]) {
  for (int s = 0; s < kMaxStems; ++s)
    peaks[s] = device == nullptr ? 0.0f : device->stem_peaks[s].exchange(0.0f, std::memory_order_relaxed);
}
