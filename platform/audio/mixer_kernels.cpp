// Inner mixing loops. Every loop works on exact 32.32 positions and takes the
// interpolation weight from the top 24 bits of the fraction, so a frame's
// value depends only on its position: however the output is cut into pulls,
// the same calls render the same bytes. The AVX2 loop takes eight frames per
// pass and finishes a span with a masked pass instead of a scalar tail.
#include "platform/audio/mixer_kernels.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define PLINKAT_HAVE_AVX2_KERNEL 1
#elif defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

std::atomic<bool> portable_only{false};  // set by benchmarks before rendering

constexpr float kFracScale = 1.0f / 16777216.0f;  // 2^-24

inline float Fraction(uint64_t position) {
  return static_cast<float>(static_cast<uint32_t>(position) >> 8) * kFracScale;
}

// Where a span's frames take their gains from: the span's, a ramp under way
// (MixSpan::ramp_length), or each frame's own (MixSpan::frame_gains_left).
enum class Gains { span, ramp, frames };

// A kernel from its forms: adding or writing over (MixSpan::overwrite), for
// each source of gains.
template <template <bool kOverwrite, Gains kGains> class Into>
[[gnu::always_inline]] inline void AddOrOverwrite(const MixSpan& s) {
  const Gains gains = s.frame_gains_left != nullptr ? Gains::frames
                      : s.ramp_done < s.ramp_length  ? Gains::ramp
                                                     : Gains::span;
  switch (gains) {
    case Gains::span: return s.overwrite ? Into<true, Gains::span>::Mix(s) : Into<false, Gains::span>::Mix(s);
    case Gains::ramp: return s.overwrite ? Into<true, Gains::ramp>::Mix(s) : Into<false, Gains::ramp>::Mix(s);
    case Gains::frames:
      return s.overwrite ? Into<true, Gains::frames>::Mix(s) : Into<false, Gains::frames>::Mix(s);
  }
}

// A span's accumulators: what they hold, or zeros when they are written over.
template <bool kOverwrite>
inline float Held(const float* accumulator) {
  return kOverwrite ? 0.0f : *accumulator;
}

// Frame j's gain on one side: the span's (`gain`), the ramp's towards it, or the frame's own.
template <Gains kGains>
inline float GainOf(const MixSpan& s, float gain, float ramp_from, const float* frame_gains, uint32_t j) {
  if (kGains == Gains::frames) return frame_gains[j];
  if (kGains == Gains::ramp && s.ramp_done + j < s.ramp_length)
    return ramp_from + (gain - ramp_from) * RampWeight(s.ramp_done + j, s.ramp_length);
  return gain;
}

template <bool kOverwrite, Gains kGains>
struct MixMonoPortableInto {
  static void Mix(const MixSpan& s) {
    uint64_t position = s.position;
    for (uint32_t j = 0; j < s.frames; ++j) {
      const float* p = s.samples + (position >> 32);
      const float v = p[0] + Fraction(position) * (p[1] - p[0]);
      s.left[j] = Held<kOverwrite>(s.left + j) + v * GainOf<kGains>(s, s.gain_left, s.ramp_from_left, s.frame_gains_left, j);
      s.right[j] =
          Held<kOverwrite>(s.right + j) + v * GainOf<kGains>(s, s.gain_right, s.ramp_from_right, s.frame_gains_right, j);
      position += s.step;
    }
  }
};

constexpr MixKernel MixMonoPortable = AddOrOverwrite<MixMonoPortableInto>;

template <bool kOverwrite, Gains kGains>
struct MixStereoPortableInto {
  static void Mix(const MixSpan& s) {
    uint64_t position = s.position;
    for (uint32_t j = 0; j < s.frames; ++j) {
      const float* p = s.samples + 2 * (position >> 32);
      const float f = Fraction(position);
      s.left[j] = Held<kOverwrite>(s.left + j) +
                  (p[0] + f * (p[2] - p[0])) * GainOf<kGains>(s, s.gain_left, s.ramp_from_left, s.frame_gains_left, j);
      s.right[j] = Held<kOverwrite>(s.right + j) + (p[1] + f * (p[3] - p[1])) *
                                                       GainOf<kGains>(s, s.gain_right, s.ramp_from_right, s.frame_gains_right, j);
      position += s.step;
    }
  }
};

constexpr MixKernel MixStereoPortable = AddOrOverwrite<MixStereoPortableInto>;

}  // namespace

void RampGains(const GainRamp& r, uint32_t frames, float* left, float* right) {
  const uint32_t in_ramp = r.done >= r.length ? 0 : std::min(frames, r.length - r.done);
  const float delta_left = r.to_left - r.from_left, delta_right = r.to_right - r.from_right;
  uint32_t j = 0;
#ifdef __SSE2__
  // Four frames at a time: the same conversions, products and sums as the
  // loop below, so the same bits (one at a time, this cost more than mixing the frames).
  const __m128 scale = _mm_set1_ps(1.0f / static_cast<float>(r.length + 1));
  const __m128 from_left = _mm_set1_ps(r.from_left), from_right = _mm_set1_ps(r.from_right);
  const __m128 slope_left = _mm_set1_ps(delta_left), slope_right = _mm_set1_ps(delta_right);
  __m128i count = _mm_add_epi32(_mm_set1_epi32(static_cast<int32_t>(r.done)), _mm_setr_epi32(1, 2, 3, 4));
  for (; j + 4 <= in_ramp; j += 4) {
    const __m128 w = _mm_mul_ps(_mm_cvtepi32_ps(count), scale);
    _mm_storeu_ps(left + j, _mm_add_ps(from_left, _mm_mul_ps(slope_left, w)));
    _mm_storeu_ps(right + j, _mm_add_ps(from_right, _mm_mul_ps(slope_right, w)));
    count = _mm_add_epi32(count, _mm_set1_epi32(4));
  }
#endif
  for (; j < in_ramp; ++j) {
    const float w = RampWeight(r.done + j, r.length);
    left[j] = r.from_left + delta_left * w;
    right[j] = r.from_right + delta_right * w;
  }
  if (r.fade_distance == 0) {
    std::fill(left + in_ramp, left + frames, r.to_left);
    std::fill(right + in_ramp, right + frames, r.to_right);
    return;
  }
  // The fade in the same pass: each frame's gains scaled by its distance to the pass's end.
  const float fade_scale = 1.0f / static_cast<float>(r.fade_span);
  uint64_t distance = r.fade_distance;
  for (j = 0; j < frames; ++j, distance = distance > r.step ? distance - r.step : 0) {
    float gain_left = j < in_ramp ? left[j] : r.to_left, gain_right = j < in_ramp ? right[j] : r.to_right;
    if (distance != 0 && distance < r.fade_span) {
      const float f = static_cast<float>(distance) * fade_scale;
      gain_left *= f;
      gain_right *= f;
    }
    left[j] = gain_left;
    right[j] = gain_right;
  }
}

namespace {

#ifdef __EMSCRIPTEN__
// The web build has no wide loops. Its mono loop rounds as they do, each
// multiply-add fused (ramps' gains included), so the page plays the very
// bytes the desktop plays (and `zvo render` writes) on processors with AVX2,
// nearly all of them.
template <Gains kGains>
inline float FusedGainOf(const MixSpan& s, float gain, float ramp_from, const float* frame_gains, uint32_t j) {
  if (kGains == Gains::frames) return frame_gains[j];
  if (kGains == Gains::ramp && s.ramp_done + j < s.ramp_length)
    return std::fma(gain - ramp_from, RampWeight(s.ramp_done + j, s.ramp_length), ramp_from);
  return gain;
}

template <bool kOverwrite, Gains kGains>
struct MixMonoFusedInto {
  static void Mix(const MixSpan& s) {
    uint64_t position = s.position;
    for (uint32_t j = 0; j < s.frames; ++j) {
      const float* p = s.samples + (position >> 32);
      const float v = std::fma(Fraction(position), p[1] - p[0], p[0]);
      s.left[j] = std::fma(v, FusedGainOf<kGains>(s, s.gain_left, s.ramp_from_left, s.frame_gains_left, j),
                           Held<kOverwrite>(s.left + j));
      s.right[j] = std::fma(v, FusedGainOf<kGains>(s, s.gain_right, s.ramp_from_right, s.frame_gains_right, j),
                            Held<kOverwrite>(s.right + j));
      position += s.step;
    }
  }
};

constexpr MixKernel MixMonoFused = AddOrOverwrite<MixMonoFusedInto>;
#endif

inline int16_t ToS16(float x) {
  const float y = std::clamp(x * 32768.0f, -32768.0f, 32767.0f);
  return static_cast<int16_t>(std::lrint(y));
}

inline uint8_t ToU8(float x) {
  const float y = std::clamp(x * 128.0f, -128.0f, 127.0f);
  return static_cast<uint8_t>(std::lrint(y) + 128);
}

#ifdef PLINKAT_HAVE_AVX2_KERNEL
// Eight lanes of exact positions: whole frames and a 32-bit fraction.
struct Lanes {
  __m256i index;
  __m256i fraction;
};

// How a kernel finds the eight lanes' source frames. With a step of at most
// one frame the eight frames lie in a window of nine source frames, with a
// step below two in one of sixteen: loads and permutes (and a blend) then
// replace the gathers, which cost more than twice as much.
enum class Reach { one, two, four, any };

// The frames at `offset` (0 to 15) of the sixteen in `lo` and `hi`.
__attribute__((target("avx2"), always_inline)) inline __m256 Pick16(__m256 lo, __m256 hi, __m256i offset) {
  const __m256 upper = _mm256_castsi256_ps(_mm256_cmpgt_epi32(offset, _mm256_set1_epi32(7)));
  return _mm256_blendv_ps(_mm256_permutevar8x32_ps(lo, offset), _mm256_permutevar8x32_ps(hi, offset), upper);
}

// Interpolated sources of the eight lanes, the first of which is at source
// frame `first` (kept in a scalar, so loads need not wait for the vector
// lanes); lanes off `mask` read nothing outside the window (the guard frames
// cover a window past the block's end).
template <Reach kReach>
__attribute__((target("avx2,fma"), always_inline)) inline __m256 Interpolate(const float* samples,
                                                                            const Lanes& p, __m256 mask,
                                                                            int first) {
  const __m256 f = _mm256_mul_ps(_mm256_cvtepi32_ps(_mm256_srli_epi32(p.fraction, 8)),
                                 _mm256_set1_ps(kFracScale));
  __m256 a, b;
  if constexpr (kReach == Reach::one) {
    const __m256i offset = _mm256_sub_epi32(p.index, _mm256_set1_epi32(first));
    a = _mm256_permutevar8x32_ps(_mm256_loadu_ps(samples + first), offset);
    b = _mm256_permutevar8x32_ps(_mm256_loadu_ps(samples + first + 1), offset);
  } else if constexpr (kReach == Reach::two) {
    const __m256i offset = _mm256_sub_epi32(p.index, _mm256_set1_epi32(first));  // 0 to 14
    const __m256 lo = _mm256_loadu_ps(samples + first), hi = _mm256_loadu_ps(samples + first + 8);
    a = Pick16(lo, hi, offset);
    b = Pick16(lo, hi, _mm256_add_epi32(offset, _mm256_set1_epi32(1)));
  } else {
    a = _mm256_mask_i32gather_ps(_mm256_setzero_ps(), samples, p.index, mask, 4);
    b = _mm256_mask_i32gather_ps(_mm256_setzero_ps(), samples + 1, p.index, mask, 4);
  }
  return _mm256_fmadd_ps(f, _mm256_sub_ps(b, a), a);
}

// Moves every lane on by `whole` frames and `fraction`, carrying.
__attribute__((target("avx2"), always_inline)) inline void Advance(Lanes& p, __m256i whole,
                                                                  __m256i fraction) {
  const __m256i sign = _mm256_set1_epi32(INT32_MIN);
  const __m256i sum = _mm256_add_epi32(p.fraction, fraction);
  // Unsigned sum < addend means the fraction wrapped: carry one frame (-1 subtracted).
  const __m256i carry = _mm256_cmpgt_epi32(_mm256_xor_si256(fraction, sign), _mm256_xor_si256(sum, sign));
  p.index = _mm256_sub_epi32(_mm256_add_epi32(p.index, whole), carry);
  p.fraction = sum;
}

// Eight lanes' gains on one side in a ramp: from + (to - from) × weight, fused,
// for the lanes still in it (`count` is each lane's frame in the ramp, from 1);
// `to` for the others.
__attribute__((target("avx2,fma"), always_inline)) inline __m256 RampedGains8(__m256 from, __m256 to, __m256i count,
                                                                            __m256 scale, __m256i length) {
  const __m256 ramped = _mm256_fmadd_ps(_mm256_sub_ps(to, from), _mm256_mul_ps(_mm256_cvtepi32_ps(count), scale), from);
  return _mm256_blendv_ps(to, ramped, _mm256_castsi256_ps(_mm256_cmpgt_epi32(length, count)));
}

// A span's gains, eight lanes at a time: the span's, its ramp's or the frames' own.
struct GainLanes8 {
  __m256 span_left, span_right, from_left, from_right, scale;
  __m256i end, count;  // the ramp's length + 1; each lane's frame in the ramp, from 1
  const float* frames_left;
  const float* frames_right;
  uint32_t ramp_frames;  // frames of the span in the ramp

  __attribute__((target("avx2"), always_inline)) explicit GainLanes8(const MixSpan& s)
      : span_left(_mm256_set1_ps(s.gain_left)),
        span_right(_mm256_set1_ps(s.gain_right)),
        from_left(_mm256_set1_ps(s.ramp_from_left)),
        from_right(_mm256_set1_ps(s.ramp_from_right)),
        scale(_mm256_set1_ps(1.0f / static_cast<float>(s.ramp_length + 1))),
        end(_mm256_set1_epi32(static_cast<int32_t>(s.ramp_length + 1))),
        count(_mm256_add_epi32(_mm256_set1_epi32(static_cast<int32_t>(s.ramp_done)),
                               _mm256_setr_epi32(1, 2, 3, 4, 5, 6, 7, 8))),
        frames_left(s.frame_gains_left),
        frames_right(s.frame_gains_right),
        ramp_frames(s.ramp_done < s.ramp_length ? s.ramp_length - s.ramp_done : 0) {}

  // The gains of the eight frames from `at` (lanes off `m` are not read), then on to the next eight.
  template <Gains kGains>
  __attribute__((target("avx2,fma"), always_inline)) void Next(uint32_t at, __m256i m, __m256* left, __m256* right) {
    if (kGains == Gains::frames) {
      *left = _mm256_maskload_ps(frames_left + at, m);
      *right = _mm256_maskload_ps(frames_right + at, m);
    } else if (kGains == Gains::ramp && at < ramp_frames) {
      *left = RampedGains8(from_left, span_left, count, scale, end);
      *right = RampedGains8(from_right, span_right, count, scale, end);
    } else {
      *left = span_left;
      *right = span_right;
    }
    count = _mm256_add_epi32(count, _mm256_set1_epi32(8));
  }
};

template <Reach kReach, bool kOverwrite, Gains kGains>
__attribute__((target("avx2,fma"))) void MixMonoAvx2Into(const MixSpan& s) {
  // Locals: stores through the accumulators could otherwise alias the span.
  const float* const samples = s.samples;
  float* const left = s.left;
  float* const right = s.right;
  const uint32_t frames = s.frames;
  alignas(32) int32_t index[8], fraction[8];
  for (int i = 0; i < 8; ++i) {
    const uint64_t position = s.position + i * s.step;
    index[i] = static_cast<int32_t>(position >> 32);
    fraction[i] = static_cast<int32_t>(static_cast<uint32_t>(position));
  }
  Lanes p{_mm256_load_si256(reinterpret_cast<const __m256i*>(index)),
          _mm256_load_si256(reinterpret_cast<const __m256i*>(fraction))};
  const uint64_t step8 = 8 * s.step;
  const __m256i whole = _mm256_set1_epi32(static_cast<int32_t>(step8 >> 32));
  const __m256i part = _mm256_set1_epi32(static_cast<int32_t>(static_cast<uint32_t>(step8)));
  GainLanes8 gains(s);
  const __m256 all = _mm256_castsi256_ps(_mm256_set1_epi32(-1));
  uint64_t lane0 = s.position;
  uint32_t j = 0;
  for (; j + 8 <= frames; j += 8) {
    const __m256 v = Interpolate<kReach>(samples, p, all, static_cast<int>(lane0 >> 32));
    const __m256 held_left = kOverwrite ? _mm256_setzero_ps() : _mm256_loadu_ps(left + j);
    const __m256 held_right = kOverwrite ? _mm256_setzero_ps() : _mm256_loadu_ps(right + j);
    __m256 gl, gr;
    gains.Next<kGains>(j, _mm256_castps_si256(all), &gl, &gr);
    _mm256_storeu_ps(left + j, _mm256_fmadd_ps(v, gl, held_left));
    _mm256_storeu_ps(right + j, _mm256_fmadd_ps(v, gr, held_right));
    Advance(p, whole, part);
    lane0 += step8;
  }
  if (j == frames) return;
  const __m256i m = _mm256_cmpgt_epi32(_mm256_set1_epi32(static_cast<int32_t>(frames - j)),
                                       _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
  const __m256 v = Interpolate<kReach>(samples, p, _mm256_castsi256_ps(m), static_cast<int>(lane0 >> 32));
  const __m256 held_left = kOverwrite ? _mm256_setzero_ps() : _mm256_maskload_ps(left + j, m);
  const __m256 held_right = kOverwrite ? _mm256_setzero_ps() : _mm256_maskload_ps(right + j, m);
  __m256 gl, gr;
  gains.Next<kGains>(j, m, &gl, &gr);
  _mm256_maskstore_ps(left + j, m, _mm256_fmadd_ps(v, gl, held_left));
  _mm256_maskstore_ps(right + j, m, _mm256_fmadd_ps(v, gr, held_right));
}

template <Reach kReach>
struct MonoAvx2 {
  template <bool kOverwrite, Gains kGains>
  struct Into {
    static void Mix(const MixSpan& s) { MixMonoAvx2Into<kReach, kOverwrite, kGains>(s); }
  };
};

template <Reach kReach>
constexpr MixKernel MixMonoAvx2 = AddOrOverwrite<MonoAvx2<kReach>::template Into>;

void MixMonoAvx2Any(const MixSpan& s) {
  if (s.step <= (1ull << 32))
    MixMonoAvx2<Reach::one>(s);
  else if (s.step < (2ull << 32))
    MixMonoAvx2<Reach::two>(s);
  else
    MixMonoAvx2<Reach::any>(s);
}

// Rounds to nearest like lrint, clips through saturating packs, interleaves.
__attribute__((target("avx2"))) void QuantiseS16StereoAvx2(const float* l, const float* r,
                                                           uint32_t frames, void* out) {
  auto* o = static_cast<int16_t*>(out);
  const __m256 scale = _mm256_set1_ps(32768.0f);
  const __m256 lo = _mm256_set1_ps(-32768.0f), hi = _mm256_set1_ps(32767.0f);
  uint32_t j = 0;
  for (; j + 8 <= frames; j += 8) {
    const __m256 fl = _mm256_min_ps(_mm256_max_ps(_mm256_mul_ps(_mm256_loadu_ps(l + j), scale), lo), hi);
    const __m256 fr = _mm256_min_ps(_mm256_max_ps(_mm256_mul_ps(_mm256_loadu_ps(r + j), scale), lo), hi);
    const __m256i il = _mm256_cvtps_epi32(fl), ir = _mm256_cvtps_epi32(fr);
    const __m256i packed = _mm256_packs_epi32(_mm256_unpacklo_epi32(il, ir), _mm256_unpackhi_epi32(il, ir));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(o + 2 * j), packed);
  }
  for (; j < frames; ++j) {
    o[2 * j] = ToS16(l[j]);
    o[2 * j + 1] = ToS16(r[j]);
  }
}

// Eight frames of 8-bit output: rounded and clipped as ToU8 does, then
// moved to unsigned. Returns the eight values as 16-bit lanes' low halves.
__attribute__((target("avx2"), always_inline)) inline __m256i RoundU8(__m256 x) {
  const __m256 y = _mm256_min_ps(_mm256_max_ps(_mm256_mul_ps(x, _mm256_set1_ps(128.0f)),
                                               _mm256_set1_ps(-128.0f)), _mm256_set1_ps(127.0f));
  return _mm256_add_epi32(_mm256_cvtps_epi32(y), _mm256_set1_epi32(128));
}

__attribute__((target("avx2"))) void QuantiseU8StereoAvx2(const float* l, const float* r, uint32_t frames,
                                                          void* out) {
  auto* o = static_cast<uint8_t*>(out);
  uint32_t j = 0;
  for (; j + 8 <= frames; j += 8) {
    const __m256i il = RoundU8(_mm256_loadu_ps(l + j)), ir = RoundU8(_mm256_loadu_ps(r + j));
    // l0 r0 .. l7 r7 as 16-bit lanes (0 to 255), then bytes.
    const __m256i words = _mm256_packs_epi32(_mm256_unpacklo_epi32(il, ir), _mm256_unpackhi_epi32(il, ir));
    const __m128i bytes = _mm_packus_epi16(_mm256_castsi256_si128(words), _mm256_extracti128_si256(words, 1));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(o + 2 * j), bytes);
  }
  for (; j < frames; ++j) {
    o[2 * j] = ToU8(l[j]);
    o[2 * j + 1] = ToU8(r[j]);
  }
}

__attribute__((target("avx2"))) void QuantiseU8MonoAvx2(const float* l, const float* r, uint32_t frames,
                                                        void* out) {
  auto* o = static_cast<uint8_t*>(out);
  const __m256 half = _mm256_set1_ps(0.5f);
  uint32_t j = 0;
  for (; j + 8 <= frames; j += 8) {
    const __m256i v = RoundU8(_mm256_mul_ps(half, _mm256_add_ps(_mm256_loadu_ps(l + j), _mm256_loadu_ps(r + j))));
    const __m128i words = _mm_packs_epi32(_mm256_castsi256_si128(v), _mm256_extracti128_si256(v, 1));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(o + j), _mm_packus_epi16(words, words));
  }
  for (; j < frames; ++j) o[j] = ToU8(0.5f * (l[j] + r[j]));
}

__attribute__((target("avx2"))) void QuantiseS16MonoAvx2(const float* l, const float* r, uint32_t frames,
                                                         void* out) {
  auto* o = static_cast<int16_t*>(out);
  const __m256 half = _mm256_set1_ps(0.5f), scale = _mm256_set1_ps(32768.0f);
  const __m256 lo = _mm256_set1_ps(-32768.0f), hi = _mm256_set1_ps(32767.0f);
  uint32_t j = 0;
  for (; j + 8 <= frames; j += 8) {
    const __m256 x = _mm256_mul_ps(half, _mm256_add_ps(_mm256_loadu_ps(l + j), _mm256_loadu_ps(r + j)));
    const __m256i v = _mm256_cvtps_epi32(_mm256_min_ps(_mm256_max_ps(_mm256_mul_ps(x, scale), lo), hi));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(o + j),
                     _mm_packs_epi32(_mm256_castsi256_si128(v), _mm256_extracti128_si256(v, 1)));
  }
  for (; j < frames; ++j) o[j] = ToS16(0.5f * (l[j] + r[j]));
}

// GCC 12's AVX-512 headers start vectors from an undefined value and then
// warn that it is or may be used uninitialised; every lane is written first.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#pragma GCC diagnostic ignored "-Wuninitialized"

// Sixteen lanes per pass where the processor has AVX-512: the same exact
// positions and the same fused operations per frame as the eight-lane loop,
// so the same bits; a step below two then reads its sixteen frames from a
// window of 32 (one two-register permute per operand), below four from 64.
struct Lanes16 {
  __m512i index;
  __m512i fraction;
};

template <Reach kReach>
__attribute__((target("avx512f"), always_inline)) inline __m512 Interpolate16(const float* samples,
                                                                             const Lanes16& p, __mmask16 mask,
                                                                             int first) {
  const __m512 f = _mm512_mul_ps(_mm512_cvtepi32_ps(_mm512_srli_epi32(p.fraction, 8)),
                                 _mm512_set1_ps(kFracScale));
  __m512 a, b;
  if constexpr (kReach == Reach::any) {
    a = _mm512_mask_i32gather_ps(_mm512_setzero_ps(), mask, p.index, samples, 4);
    b = _mm512_mask_i32gather_ps(_mm512_setzero_ps(), mask, p.index, samples + 1, 4);
  } else {
    const __m512i offset = _mm512_sub_epi32(p.index, _mm512_set1_epi32(first));
    const __m512i next = _mm512_add_epi32(offset, _mm512_set1_epi32(1));
    const float* w = samples + first;
    if constexpr (kReach == Reach::one) {  // offsets 0 to 15
      a = _mm512_permutexvar_ps(offset, _mm512_loadu_ps(w));
      b = _mm512_permutexvar_ps(offset, _mm512_loadu_ps(w + 1));
    } else if constexpr (kReach == Reach::two) {  // offsets 0 to 30
      const __m512 lo = _mm512_loadu_ps(w), hi = _mm512_loadu_ps(w + 16);
      a = _mm512_permutex2var_ps(lo, offset, hi);
      b = _mm512_permutex2var_ps(lo, next, hi);
    } else {  // offsets 0 to 60
      const __m512 w0 = _mm512_loadu_ps(w), w1 = _mm512_loadu_ps(w + 16);
      const __m512 w2 = _mm512_loadu_ps(w + 32), w3 = _mm512_loadu_ps(w + 48);
      const __m512i upper = _mm512_set1_epi32(32);
      a = _mm512_mask_mov_ps(_mm512_permutex2var_ps(w0, offset, w1), _mm512_test_epi32_mask(offset, upper),
                             _mm512_permutex2var_ps(w2, offset, w3));
      b = _mm512_mask_mov_ps(_mm512_permutex2var_ps(w0, next, w1), _mm512_test_epi32_mask(next, upper),
                             _mm512_permutex2var_ps(w2, next, w3));
    }
  }
  return _mm512_fmadd_ps(f, _mm512_sub_ps(b, a), a);
}

// Sixteen lanes' gains in a ramp, as RampedGains8 gives eight.
__attribute__((target("avx512f"), always_inline)) inline __m512 RampedGains16(__m512 from, __m512 to, __m512i count,
                                                                             __m512 scale, __m512i length) {
  const __m512 ramped = _mm512_fmadd_ps(_mm512_sub_ps(to, from), _mm512_mul_ps(_mm512_cvtepi32_ps(count), scale), from);
  return _mm512_mask_mov_ps(to, _mm512_cmpgt_epi32_mask(length, count), ramped);
}

// A span's gains, sixteen lanes at a time, as GainLanes8 gives eight.
struct GainLanes16 {
  __m512 span_left, span_right, from_left, from_right, scale;
  __m512i end, count;
  const float* frames_left;
  const float* frames_right;
  uint32_t ramp_frames;

  __attribute__((target("avx512f"), always_inline)) explicit GainLanes16(const MixSpan& s)
      : span_left(_mm512_set1_ps(s.gain_left)),
        span_right(_mm512_set1_ps(s.gain_right)),
        from_left(_mm512_set1_ps(s.ramp_from_left)),
        from_right(_mm512_set1_ps(s.ramp_from_right)),
        scale(_mm512_set1_ps(1.0f / static_cast<float>(s.ramp_length + 1))),
        end(_mm512_set1_epi32(static_cast<int32_t>(s.ramp_length + 1))),
        count(_mm512_add_epi32(_mm512_set1_epi32(static_cast<int32_t>(s.ramp_done)),
                               _mm512_setr_epi32(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16))),
        frames_left(s.frame_gains_left),
        frames_right(s.frame_gains_right),
        ramp_frames(s.ramp_done < s.ramp_length ? s.ramp_length - s.ramp_done : 0) {}

  template <Gains kGains>
  __attribute__((target("avx512f"), always_inline)) void Next(uint32_t at, __mmask16 m, __m512* left, __m512* right) {
    if (kGains == Gains::frames) {
      *left = _mm512_maskz_loadu_ps(m, frames_left + at);
      *right = _mm512_maskz_loadu_ps(m, frames_right + at);
    } else if (kGains == Gains::ramp && at < ramp_frames) {
      *left = RampedGains16(from_left, span_left, count, scale, end);
      *right = RampedGains16(from_right, span_right, count, scale, end);
    } else {
      *left = span_left;
      *right = span_right;
    }
    count = _mm512_add_epi32(count, _mm512_set1_epi32(16));
  }
};

template <Reach kReach, bool kOverwrite, Gains kGains>
__attribute__((target("avx512f"))) void MixMonoAvx512Into(const MixSpan& s) {
  const float* const samples = s.samples;
  float* const left = s.left;
  float* const right = s.right;
  const uint32_t frames = s.frames;
  alignas(64) int32_t index[16], fraction[16];
  for (int i = 0; i < 16; ++i) {
    const uint64_t position = s.position + i * s.step;
    index[i] = static_cast<int32_t>(position >> 32);
    fraction[i] = static_cast<int32_t>(static_cast<uint32_t>(position));
  }
  Lanes16 p{_mm512_load_si512(index), _mm512_load_si512(fraction)};
  const uint64_t step16 = 16 * s.step;
  const __m512i whole = _mm512_set1_epi32(static_cast<int32_t>(step16 >> 32));
  const __m512i part = _mm512_set1_epi32(static_cast<int32_t>(static_cast<uint32_t>(step16)));
  GainLanes16 gains(s);
  uint64_t lane0 = s.position;
  uint32_t j = 0;
  for (; j + 16 <= frames; j += 16) {
    const __m512 v = Interpolate16<kReach>(samples, p, 0xFFFF, static_cast<int>(lane0 >> 32));
    const __m512 held_left = kOverwrite ? _mm512_setzero_ps() : _mm512_loadu_ps(left + j);
    const __m512 held_right = kOverwrite ? _mm512_setzero_ps() : _mm512_loadu_ps(right + j);
    __m512 gl, gr;
    gains.Next<kGains>(j, 0xFFFF, &gl, &gr);
    _mm512_storeu_ps(left + j, _mm512_fmadd_ps(v, gl, held_left));
    _mm512_storeu_ps(right + j, _mm512_fmadd_ps(v, gr, held_right));
    // Next lanes: a fraction that wrapped carries one frame.
    const __m512i sum = _mm512_add_epi32(p.fraction, part);
    const __mmask16 carry = _mm512_cmplt_epu32_mask(sum, part);
    const __m512i moved = _mm512_add_epi32(p.index, whole);
    p.index = _mm512_mask_add_epi32(moved, carry, moved, _mm512_set1_epi32(1));
    p.fraction = sum;
    lane0 += step16;
  }
  if (j == frames) return;
  const __mmask16 m = static_cast<__mmask16>((1u << (frames - j)) - 1);
  const __m512 v = Interpolate16<kReach>(samples, p, m, static_cast<int>(lane0 >> 32));
  const __m512 held_left = kOverwrite ? _mm512_setzero_ps() : _mm512_maskz_loadu_ps(m, left + j);
  const __m512 held_right = kOverwrite ? _mm512_setzero_ps() : _mm512_maskz_loadu_ps(m, right + j);
  __m512 gl, gr;
  gains.Next<kGains>(j, m, &gl, &gr);
  _mm512_mask_storeu_ps(left + j, m, _mm512_fmadd_ps(v, gl, held_left));
  _mm512_mask_storeu_ps(right + j, m, _mm512_fmadd_ps(v, gr, held_right));
}

template <Reach kReach>
struct MonoAvx512 {
  template <bool kOverwrite, Gains kGains>
  struct Into {
    static void Mix(const MixSpan& s) { MixMonoAvx512Into<kReach, kOverwrite, kGains>(s); }
  };
};

template <Reach kReach>
constexpr MixKernel MixMonoAvx512 = AddOrOverwrite<MonoAvx512<kReach>::template Into>;

void MixMonoAvx512Any(const MixSpan& s) {
  if (s.step <= (1ull << 32))
    MixMonoAvx512<Reach::one>(s);
  else if (s.step < (2ull << 32))
    MixMonoAvx512<Reach::two>(s);
  else if (s.step < (4ull << 32))
    MixMonoAvx512<Reach::four>(s);
  else
    MixMonoAvx512<Reach::any>(s);
}

// Sixteen frames of 8-bit stereo at `o`. The narrowing saturates, so (as for
// 16 bits below) one bound before the conversion is enough, and the bias
// moves onto the bytes: a flip of their top bit.
__attribute__((target("avx512f,avx512bw"), always_inline)) inline void StoreU8Stereo16(__m512 l, __m512 r,
                                                                                      uint8_t* o) {
  const __m512 scale = _mm512_set1_ps(128.0f), hi = _mm512_set1_ps(127.0f);
  const __m512i il = _mm512_cvtps_epi32(_mm512_min_ps(hi, _mm512_mul_ps(l, scale)));
  const __m512i ir = _mm512_cvtps_epi32(_mm512_min_ps(hi, _mm512_mul_ps(r, scale)));
  // Within each 128-bit lane: l r l r .. as 16-bit values, in frame order; then signed bytes, then unsigned.
  const __m512i words = _mm512_packs_epi32(_mm512_unpacklo_epi32(il, ir), _mm512_unpackhi_epi32(il, ir));
  const __m256i bytes = _mm256_xor_si256(_mm512_cvtsepi16_epi8(words), _mm256_set1_epi8(char(0x80)));
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(o), bytes);
}

// Sixteen frames of 16-bit stereo at `o`. The pack saturates, so one bound is
// enough: what lies below -32768 (and NaN, which the minimum passes on) turns
// into the integer that the conversion gives for any value out of its range,
// which packs to -32768 as the clip there does.
__attribute__((target("avx512f,avx512bw"), always_inline)) inline void StoreS16Stereo16(__m512 l, __m512 r,
                                                                                       int16_t* o) {
  const __m512 scale = _mm512_set1_ps(32768.0f), hi = _mm512_set1_ps(32767.0f);
  const __m512i il = _mm512_cvtps_epi32(_mm512_min_ps(hi, _mm512_mul_ps(l, scale)));
  const __m512i ir = _mm512_cvtps_epi32(_mm512_min_ps(hi, _mm512_mul_ps(r, scale)));
  _mm512_storeu_si512(o, _mm512_packs_epi32(_mm512_unpacklo_epi32(il, ir), _mm512_unpackhi_epi32(il, ir)));
}

template <typename Sample, void (*kStore16)(__m512, __m512, Sample*), Sample (*kOne)(float)>
__attribute__((target("avx512f,avx512bw"))) void QuantiseStereoAvx512(const float* l, const float* r,
                                                                     uint32_t frames, void* out) {
  auto* o = static_cast<Sample*>(out);
  uint32_t j = 0;
  for (; j + 16 <= frames; j += 16) kStore16(_mm512_loadu_ps(l + j), _mm512_loadu_ps(r + j), o + 2 * j);
  for (; j < frames; ++j) {
    o[2 * j] = kOne(l[j]);
    o[2 * j + 1] = kOne(r[j]);
  }
}
constexpr QuantiseKernel QuantiseU8StereoAvx512 = QuantiseStereoAvx512<uint8_t, StoreU8Stereo16, ToU8>;
constexpr QuantiseKernel QuantiseS16StereoAvx512 = QuantiseStereoAvx512<int16_t, StoreS16Stereo16, ToS16>;

// A group of stems' blocks in one pass (platform/audio/stem_mix.cpp): each
// quantised as the quantiser above does, its peak taken, and all added into
// the mix in the group's order. The mix is loaded and stored once for the
// group (one stem at a time, its stores were a third of this loop's); the
// block's first group writes over it and its last quantises it.
template <typename Sample, void (*kStore16)(__m512, __m512, Sample*), Sample (*kOne)(float), int kCount,
          StemGroup::Mix kMix>
__attribute__((target("avx512f,avx512bw,avx512dq"))) void EndStemsAvx512(const StemGroup& g, uint32_t frames,
                                                                        float* peaks) {
  constexpr bool kAdds = kMix != StemGroup::Mix::none;
  constexpr bool kFirst = kMix == StemGroup::Mix::first || kMix == StemGroup::Mix::only;
  constexpr bool kLast = kMix == StemGroup::Mix::last || kMix == StemGroup::Mix::only;
  const float* left[kCount];
  const float* right[kCount];
  Sample* out[kCount];
  __m512 high[kCount];
#pragma GCC unroll 4
  for (int k = 0; k < kCount; ++k) {
    left[k] = g.left[k];
    right[k] = g.right[k];
    out[k] = static_cast<Sample*>(g.out[k]);
    high[k] = _mm512_setzero_ps();
  }
  float* const mix_left = g.mix_left;
  float* const mix_right = g.mix_right;
  Sample* const mix_out = static_cast<Sample*>(g.mix_out);
  uint32_t j = 0;
  for (; j + 16 <= frames; j += 16) {
    __m512 ml, mr;
    if (kAdds && !kFirst) {
      ml = _mm512_loadu_ps(mix_left + j);
      mr = _mm512_loadu_ps(mix_right + j);
    }
#pragma GCC unroll 4
    for (int k = 0; k < kCount; ++k) {
      const __m512 l = _mm512_loadu_ps(left[k] + j), r = _mm512_loadu_ps(right[k] + j);
      kStore16(l, r, out[k] + 2 * j);
      // The larger magnitude, sign cleared, in one instruction.
      high[k] = _mm512_max_ps(high[k], _mm512_range_ps(l, r, 0b1011));
      if (!kAdds) continue;
      // The first stem written over the mix: its bits, but for a zero's sign, which quantises the same.
      ml = kFirst && k == 0 ? l : _mm512_add_ps(ml, l);
      mr = kFirst && k == 0 ? r : _mm512_add_ps(mr, r);
    }
    if (kLast) {
      kStore16(ml, mr, mix_out + 2 * j);
    } else if (kAdds) {
      _mm512_storeu_ps(mix_left + j, ml);
      _mm512_storeu_ps(mix_right + j, mr);
    }
  }
#pragma GCC unroll 4
  for (int k = 0; k < kCount; ++k) peaks[k] = _mm512_reduce_max_ps(high[k]);
  for (; j < frames; ++j) {
    float ml = 0.0f, mr = 0.0f;
    if (kAdds && !kFirst) {
      ml = mix_left[j];
      mr = mix_right[j];
    }
    for (int k = 0; k < kCount; ++k) {
      const float l = left[k][j], r = right[k][j];
      out[k][2 * j] = kOne(l);
      out[k][2 * j + 1] = kOne(r);
      peaks[k] = std::max({peaks[k], std::fabs(l), std::fabs(r)});
      ml = kFirst && k == 0 ? l : ml + l;
      mr = kFirst && k == 0 ? r : mr + r;
    }
    if (kLast) {
      mix_out[2 * j] = kOne(ml);
      mix_out[2 * j + 1] = kOne(mr);
    } else if (kAdds) {
      mix_left[j] = ml;
      mix_right[j] = mr;
    }
  }
}

template <typename Sample, void (*kStore16)(__m512, __m512, Sample*), Sample (*kOne)(float), int kCount>
__attribute__((target("avx512f,avx512bw,avx512dq"))) void EndStemsOfCount(const StemGroup& g, uint32_t frames,
                                                                         float* peaks) {
  using Mix = StemGroup::Mix;
  switch (g.mix) {
    case Mix::none: return EndStemsAvx512<Sample, kStore16, kOne, kCount, Mix::none>(g, frames, peaks);
    case Mix::add: return EndStemsAvx512<Sample, kStore16, kOne, kCount, Mix::add>(g, frames, peaks);
    case Mix::first: return EndStemsAvx512<Sample, kStore16, kOne, kCount, Mix::first>(g, frames, peaks);
    case Mix::last: return EndStemsAvx512<Sample, kStore16, kOne, kCount, Mix::last>(g, frames, peaks);
    case Mix::only: return EndStemsAvx512<Sample, kStore16, kOne, kCount, Mix::only>(g, frames, peaks);
  }
}

template <typename Sample, void (*kStore16)(__m512, __m512, Sample*), Sample (*kOne)(float)>
__attribute__((target("avx512f,avx512bw,avx512dq"))) void EndStemGroupAvx512(const StemGroup& g, uint32_t frames,
                                                                            float* peaks) {
  switch (g.count) {
    case 1: return EndStemsOfCount<Sample, kStore16, kOne, 1>(g, frames, peaks);
    case 2: return EndStemsOfCount<Sample, kStore16, kOne, 2>(g, frames, peaks);
    case 3: return EndStemsOfCount<Sample, kStore16, kOne, 3>(g, frames, peaks);
    default: return EndStemsOfCount<Sample, kStore16, kOne, 4>(g, frames, peaks);
  }
}

bool HasAvx512() {
  static const bool has = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw");
  return has;
}

bool HasAvx512Dq() {
  static const bool has = HasAvx512() && __builtin_cpu_supports("avx512dq");
  return has;
}
#pragma GCC diagnostic pop

bool HasAvx2() {
  static const bool has = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
  return has;
}
#endif

void QuantiseS16Stereo(const float* l, const float* r, uint32_t frames, void* out) {
  auto* o = static_cast<int16_t*>(out);
  for (uint32_t j = 0; j < frames; ++j) {
    o[2 * j] = ToS16(l[j]);
    o[2 * j + 1] = ToS16(r[j]);
  }
}

void QuantiseS16Mono(const float* l, const float* r, uint32_t frames, void* out) {
  auto* o = static_cast<int16_t*>(out);
  for (uint32_t j = 0; j < frames; ++j) o[j] = ToS16(0.5f * (l[j] + r[j]));
}

void QuantiseU8Stereo(const float* l, const float* r, uint32_t frames, void* out) {
  auto* o = static_cast<uint8_t*>(out);
  for (uint32_t j = 0; j < frames; ++j) {
    o[2 * j] = ToU8(l[j]);
    o[2 * j + 1] = ToU8(r[j]);
  }
}

void QuantiseU8Mono(const float* l, const float* r, uint32_t frames, void* out) {
  auto* o = static_cast<uint8_t*>(out);
  for (uint32_t j = 0; j < frames; ++j) o[j] = ToU8(0.5f * (l[j] + r[j]));
}

#ifdef PLINKAT_HAVE_AVX2_KERNEL
constexpr uint64_t kAnyStep = (2048ull << 32) - 1;
constexpr MixKernelEntry kWideMixKernels[] = {
    {"avx2", 1, kAnyStep, MixMonoAvx2Any},
    {"avx2 step<=1", 1, 1ull << 32, MixMonoAvx2<Reach::one>},
    {"avx2 step<2", 1, (2ull << 32) - 1, MixMonoAvx2<Reach::two>},
    {"avx2 gather", 1, kAnyStep, MixMonoAvx2<Reach::any>},
};
constexpr MixKernelEntry kWidestMixKernels[] = {
    {"avx512", 1, kAnyStep, MixMonoAvx512Any},
    {"avx512 step<=1", 1, 1ull << 32, MixMonoAvx512<Reach::one>},
    {"avx512 step<2", 1, (2ull << 32) - 1, MixMonoAvx512<Reach::two>},
    {"avx512 step<4", 1, (4ull << 32) - 1, MixMonoAvx512<Reach::four>},
    {"avx512 gather", 1, kAnyStep, MixMonoAvx512<Reach::any>},
};
constexpr StemKernelEntry kWidestStemKernels[] = {
    {"avx512", 2, 16, EndStemGroupAvx512<int16_t, StoreS16Stereo16, ToS16>},
    {"avx512", 2, 8, EndStemGroupAvx512<uint8_t, StoreU8Stereo16, ToU8>},
};
#else
bool HasAvx2() { return false; }
bool HasAvx512() { return false; }
void MixMonoAvx2Any(const MixSpan& s) { MixMonoPortable(s); }
void MixMonoAvx512Any(const MixSpan& s) { MixMonoPortable(s); }
void QuantiseU8StereoAvx512(const float* l, const float* r, uint32_t n, void* o) { QuantiseU8Stereo(l, r, n, o); }
void QuantiseS16StereoAvx512(const float* l, const float* r, uint32_t n, void* o) { QuantiseS16Stereo(l, r, n, o); }
void QuantiseS16StereoAvx2(const float* l, const float* r, uint32_t n, void* o) { QuantiseS16Stereo(l, r, n, o); }
void QuantiseS16MonoAvx2(const float* l, const float* r, uint32_t n, void* o) { QuantiseS16Mono(l, r, n, o); }
void QuantiseU8StereoAvx2(const float* l, const float* r, uint32_t n, void* o) { QuantiseU8Stereo(l, r, n, o); }
void QuantiseU8MonoAvx2(const float* l, const float* r, uint32_t n, void* o) { QuantiseU8Mono(l, r, n, o); }
#endif

// The first row that fits the format and the processor wins.
struct MixRow {
  uint16_t channels;
  bool wide;     // needs AVX2 and FMA
  bool widest;   // needs AVX-512
  MixKernel kernel;
};
constexpr MixRow kMixKernels[] = {
    {1, true, true, MixMonoAvx512Any},
    {1, true, false, MixMonoAvx2Any},
#ifdef __EMSCRIPTEN__
    {1, false, false, MixMonoFused},
#else
    {1, false, false, MixMonoPortable},
#endif
    {2, false, false, MixStereoPortable},
};

struct QuantiserRow {
  uint16_t channels, bits;
  bool wide, widest;
  QuantiseKernel kernel;
};
constexpr QuantiserRow kQuantisers[] = {
    {2, 16, true, true, QuantiseS16StereoAvx512},
    {2, 16, true, false, QuantiseS16StereoAvx2},
    {2, 16, false, false, QuantiseS16Stereo},
    {1, 16, true, false, QuantiseS16MonoAvx2},
    {1, 16, false, false, QuantiseS16Mono},
    {2, 8, true, true, QuantiseU8StereoAvx512},
    {2, 8, true, false, QuantiseU8StereoAvx2},
    {2, 8, false, false, QuantiseU8Stereo},
    {1, 8, true, false, QuantiseU8MonoAvx2},
    {1, 8, false, false, QuantiseU8Mono},
};

bool Runs(bool wide, bool allow_wide) { return !wide || (allow_wide && HasAvx2()); }
bool Runs(const QuantiserRow& row) { return Runs(row.wide, true) && (!row.widest || HasAvx512()); }

MixKernel FindMix(uint16_t channels, bool allow_wide) {
  for (const MixRow& row : kMixKernels)
    if (row.channels == channels && Runs(row.wide, allow_wide) && (!row.widest || HasAvx512()))
      return row.kernel;
  return MixMonoPortable;
}

}  // namespace

MixKernel FindPortableMixKernel(uint16_t channels) { return FindMix(channels, false); }

void UsePortableMixKernelsOnly(bool on) { portable_only.store(on, std::memory_order_relaxed); }

MixKernel FindMixKernel(uint16_t channels) {
  return FindMix(channels, !portable_only.load(std::memory_order_relaxed));
}

QuantiseKernel FindQuantiser(uint16_t channels, uint16_t bits) {
  for (const QuantiserRow& row : kQuantisers)
    if (row.channels == channels && row.bits == bits && Runs(row)) return row.kernel;
  return nullptr;
}

std::vector<MixKernelEntry> MixKernelsOnThisProcessor() {
  constexpr uint64_t any = (2048ull << 32) - 1;
  std::vector<MixKernelEntry> all = {{"portable mono", 1, any, MixMonoPortable},
                                     {"portable stereo", 2, any, MixStereoPortable}};
#ifdef PLINKAT_HAVE_AVX2_KERNEL
  if (HasAvx2()) all.insert(all.end(), std::begin(kWideMixKernels), std::end(kWideMixKernels));
  if (HasAvx2() && HasAvx512()) all.insert(all.end(), std::begin(kWidestMixKernels), std::end(kWidestMixKernels));
#endif
  return all;
}

std::vector<QuantiserEntry> QuantisersOnThisProcessor() {
  std::vector<QuantiserEntry> all;
  for (const QuantiserRow& row : kQuantisers)
    if (Runs(row))
      all.push_back({row.widest ? "avx512" : row.wide ? "avx2" : "portable", row.channels, row.bits, row.kernel});
  return all;
}

StemKernel FindStemKernel([[maybe_unused]] uint16_t channels, [[maybe_unused]] uint16_t bits) {
#ifdef PLINKAT_HAVE_AVX2_KERNEL
  if (HasAvx512Dq())
    for (const StemKernelEntry& k : kWidestStemKernels)
      if (k.channels == channels && k.bits == bits) return k.kernel;
#endif
  return nullptr;
}

std::vector<StemKernelEntry> StemKernelsOnThisProcessor() {
#ifdef PLINKAT_HAVE_AVX2_KERNEL
  if (HasAvx512Dq()) return {std::begin(kWidestStemKernels), std::end(kWidestStemKernels)};
#endif
  return {};
}
