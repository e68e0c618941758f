// Inner mixing loops. Every loop works on exact 32.32 positions and takes the
// interpolation weight from the top 24 bits of the fraction, so a frame's
// value depends only on its position: however the output is cut into pulls,
// the same calls render the same bytes. The AVX2 loop takes eight frames per
// pass and finishes a span with a masked pass instead of a scalar tail.
#include "platform/mixer_kernels.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define PLINKAT_HAVE_AVX2_KERNEL 1
#endif

namespace {

std::atomic<bool> portable_only{false};  // set by benchmarks before rendering

constexpr float kFracScale = 1.0f / 16777216.0f;  // 2^-24

inline float Fraction(uint64_t position) {
  return static_cast<float>(static_cast<uint32_t>(position) >> 8) * kFracScale;
}

void MixMonoPortable(const MixSpan& s) {
  uint64_t position = s.position;
  for (uint32_t j = 0; j < s.frames; ++j) {
    const float* p = s.samples + (position >> 32);
    const float v = p[0] + Fraction(position) * (p[1] - p[0]);
    s.left[j] += v * s.gain_left;
    s.right[j] += v * s.gain_right;
    position += s.step;
  }
}

void MixStereoPortable(const MixSpan& s) {
  uint64_t position = s.position;
  for (uint32_t j = 0; j < s.frames; ++j) {
    const float* p = s.samples + 2 * (position >> 32);
    const float f = Fraction(position);
    s.left[j] += (p[0] + f * (p[2] - p[0])) * s.gain_left;
    s.right[j] += (p[1] + f * (p[3] - p[1])) * s.gain_right;
    position += s.step;
  }
}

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
enum class Reach { one, two, any };

// The frames at `offset` (0 to 15) of the sixteen in `lo` and `hi`.
__attribute__((target("avx2"), always_inline)) inline __m256 Pick16(__m256 lo, __m256 hi, __m256i offset) {
  const __m256 upper = _mm256_castsi256_ps(_mm256_cmpgt_epi32(offset, _mm256_set1_epi32(7)));
  return _mm256_blendv_ps(_mm256_permutevar8x32_ps(lo, offset), _mm256_permutevar8x32_ps(hi, offset), upper);
}

// Interpolated sources of the eight lanes; lanes off `mask` read nothing
// outside the window (the guard frames cover a window past the block's end).
template <Reach kReach>
__attribute__((target("avx2,fma"), always_inline)) inline __m256 Interpolate(const float* samples,
                                                                            const Lanes& p,
                                                                            __m256 mask) {
  const __m256 f = _mm256_mul_ps(_mm256_cvtepi32_ps(_mm256_srli_epi32(p.fraction, 8)),
                                 _mm256_set1_ps(kFracScale));
  __m256 a, b;
  if constexpr (kReach == Reach::one) {
    const int first = _mm256_cvtsi256_si32(p.index);
    const __m256i offset = _mm256_sub_epi32(p.index, _mm256_set1_epi32(first));
    a = _mm256_permutevar8x32_ps(_mm256_loadu_ps(samples + first), offset);
    b = _mm256_permutevar8x32_ps(_mm256_loadu_ps(samples + first + 1), offset);
  } else if constexpr (kReach == Reach::two) {
    const int first = _mm256_cvtsi256_si32(p.index);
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

template <Reach kReach>
__attribute__((target("avx2,fma"))) void MixMonoAvx2(const MixSpan& s) {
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
  const __m256 gl = _mm256_set1_ps(s.gain_left), gr = _mm256_set1_ps(s.gain_right);
  const __m256 all = _mm256_castsi256_ps(_mm256_set1_epi32(-1));
  uint32_t j = 0;
  for (; j + 8 <= s.frames; j += 8) {
    const __m256 v = Interpolate<kReach>(s.samples, p, all);
    _mm256_storeu_ps(s.left + j, _mm256_fmadd_ps(v, gl, _mm256_loadu_ps(s.left + j)));
    _mm256_storeu_ps(s.right + j, _mm256_fmadd_ps(v, gr, _mm256_loadu_ps(s.right + j)));
    Advance(p, whole, part);
  }
  if (j == s.frames) return;
  const __m256i m = _mm256_cmpgt_epi32(_mm256_set1_epi32(static_cast<int32_t>(s.frames - j)),
                                       _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
  const __m256 v = Interpolate<kReach>(s.samples, p, _mm256_castsi256_ps(m));
  _mm256_maskstore_ps(s.left + j, m, _mm256_fmadd_ps(v, gl, _mm256_maskload_ps(s.left + j, m)));
  _mm256_maskstore_ps(s.right + j, m, _mm256_fmadd_ps(v, gr, _mm256_maskload_ps(s.right + j, m)));
}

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
#else
bool HasAvx2() { return false; }
void MixMonoAvx2Any(const MixSpan& s) { MixMonoPortable(s); }
void QuantiseS16StereoAvx2(const float* l, const float* r, uint32_t n, void* o) { QuantiseS16Stereo(l, r, n, o); }
void QuantiseS16MonoAvx2(const float* l, const float* r, uint32_t n, void* o) { QuantiseS16Mono(l, r, n, o); }
void QuantiseU8StereoAvx2(const float* l, const float* r, uint32_t n, void* o) { QuantiseU8Stereo(l, r, n, o); }
void QuantiseU8MonoAvx2(const float* l, const float* r, uint32_t n, void* o) { QuantiseU8Mono(l, r, n, o); }
#endif

// The first row that fits the format and the processor wins.
struct MixRow {
  uint16_t channels;
  bool wide;  // needs AVX2 and FMA
  MixKernel kernel;
};
constexpr MixRow kMixKernels[] = {
    {1, true, MixMonoAvx2Any},
    {1, false, MixMonoPortable},
    {2, false, MixStereoPortable},
};

struct QuantiserRow {
  uint16_t channels, bits;
  bool wide;
  QuantiseKernel kernel;
};
constexpr QuantiserRow kQuantisers[] = {
    {2, 16, true, QuantiseS16StereoAvx2},
    {2, 16, false, QuantiseS16Stereo},
    {1, 16, true, QuantiseS16MonoAvx2},
    {1, 16, false, QuantiseS16Mono},
    {2, 8, true, QuantiseU8StereoAvx2},
    {2, 8, false, QuantiseU8Stereo},
    {1, 8, true, QuantiseU8MonoAvx2},
    {1, 8, false, QuantiseU8Mono},
};

bool Runs(bool wide, bool allow_wide) { return !wide || (allow_wide && HasAvx2()); }

MixKernel FindMix(uint16_t channels, bool allow_wide) {
  for (const MixRow& row : kMixKernels)
    if (row.channels == channels && Runs(row.wide, allow_wide)) return row.kernel;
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
    if (row.channels == channels && row.bits == bits && Runs(row.wide, true)) return row.kernel;
  return nullptr;
}

std::vector<MixKernelEntry> MixKernelsOnThisProcessor() {
  constexpr uint64_t any = (2048ull << 32) - 1;
  std::vector<MixKernelEntry> all = {{"portable mono", 1, any, MixMonoPortable},
                                     {"portable stereo", 2, any, MixStereoPortable}};
#ifdef PLINKAT_HAVE_AVX2_KERNEL
  if (HasAvx2()) all.insert(all.end(), std::begin(kWideMixKernels), std::end(kWideMixKernels));
#endif
  return all;
}

std::vector<QuantiserEntry> QuantisersOnThisProcessor() {
  std::vector<QuantiserEntry> all;
  for (const QuantiserRow& row : kQuantisers)
    if (Runs(row.wide, true))
      all.push_back({row.wide ? "avx2" : "portable", row.channels, row.bits, row.kernel});
  return all;
}
