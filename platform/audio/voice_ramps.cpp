// Ramps and tails: how a voice starts, changes its gains, moves and ends
// without cutting its waveform. Operations set them up here; the mixer
// (platform/audio/mixer.cpp) mixes them. A ramp's frame i of n is
// (i + 1) / (n + 1) of the way, from its index alone, so where pulls cut a
// ramp changes no byte.
#include <algorithm>

#include "platform/audio/mixer_internal.h"
#include "platform/audio/mixer_kernels.h"

namespace mixer {

namespace {

// The gains of the last frame a voice mixed, before its end fade.
void CurrentGains(const MixVoice& v, float* left, float* right) {
  if (v.ramp_done >= v.ramp_length) {
    *left = v.gain_left;
    *right = v.gain_right;
  } else if (v.ramp_done == 0) {
    *left = v.from_left;
    *right = v.from_right;
  } else {
    const float w = RampWeight(v.ramp_done - 1, v.ramp_length);
    *left = v.from_left + (v.gain_left - v.from_left) * w;
    *right = v.from_right + (v.gain_right - v.from_right) * w;
  }
}

// The gains move from `left` and `right` to the voice's over `frames` frames.
void StartRamp(MixVoice& v, float left, float right, uint32_t frames) {
  v.from_left = left;
  v.from_right = right;
  v.ramp_length = frames;
  v.ramp_done = 0;
}

}  // namespace

bool HandToTail(SoundDevice* d, const SampleBlock* block) {
  for (uint32_t i = d->tail_count; i-- > 0;)
    if (d->tails[i].block == block) {
      d->tails[i].owns_block = true;
      return true;
    }
  return false;
}

void RetireBlock(SoundDevice* d, const SampleBlock* block) {
  if (!HandToTail(d, block)) d->retired_blocks.push_back(block);  // room reserved by the caller
}

void DropEndedTails(SoundDevice* d) {
  const SampleBlock* freed[kMaxTails];
  uint32_t freed_count = 0, kept = 0;
  for (uint32_t i = 0; i < d->tail_count; ++i) {
    MixVoice& t = d->tails[i];
    if (t.playing) {
      if (kept != i) d->tails[kept] = t;
      ++kept;
    } else if (t.owns_block) {
      freed[freed_count++] = t.block;
    }
  }
  d->tail_count = kept;
  if (freed_count == 0) return;
  auto lock = LockForRender(d->lock);
  for (uint32_t i = 0; i < freed_count; ++i) RetireBlock(d, freed[i]);
}

uint64_t PassEnd(const MixVoice& v) {
  const uint64_t length = static_cast<uint64_t>(v.block->length) << 32;
  return v.position < length ? length : (v.position / length + 1) * length;
}

bool InEndFade(const MixVoice& v) {
  return !v.looping && v.end == EndFade::fade && PassEnd(v) - v.position < v.fade_span;
}

// With the tails full, the oldest (nearly silent by then) gives way.
void AddTail(SoundDevice* d, const MixVoice& v, uint32_t ramp) {
  if (!v.playing || v.end == EndFade::silent) return;
  float left, right;
  CurrentGains(v, &left, &right);
  if (left == 0.0f && right == 0.0f) return;
  if (d->tail_count == kMaxTails) {
    const MixVoice oldest = d->tails[0];
    std::copy(d->tails + 1, d->tails + d->tail_count, d->tails);
    --d->tail_count;
    if (oldest.owns_block) RetireBlock(d, oldest.block);
  }
  MixVoice& t = d->tails[d->tail_count++];
  t = v;
  t.gain_left = t.gain_right = 0.0f;
  StartRamp(t, left, right, ramp);
  t.attached = false;
  t.tail = true;
  t.owns_block = false;
}

// A pass played once fades out over its last ramp, so it ends where it
// always did. The fade's length is kept in source frames: a new rate later
// does not make its gain jump.
void StartVoice(MixVoice& v, bool looping, uint32_t ramp) {
  v.looping = looping;
  v.end = looping ? EndFade::none : EndFade::fade;
  v.fade_span = ramp * v.step;
  StartRamp(v, 0.0f, 0.0f, ramp);
}

// A loop played once with less than a ramp left in its pass runs on to the
// pass's end silently, and a tail fades out what was heard instead.
void ChangeLooping(SoundDevice* d, MixVoice& v, bool looping, uint32_t ramp) {
  if (looping == v.looping) return;
  if (!looping) {
    v.fade_span = ramp * v.step;
    if (PassEnd(v) - v.position < v.fade_span) {
      AddTail(d, v, ramp);
      v.end = EndFade::silent;
    } else {
      v.end = EndFade::fade;
    }
    v.looping = false;
    return;
  }
  // Looping again: heard from where its fade or its silence had taken it.
  const bool silent = v.end == EndFade::silent, fading = InEndFade(v);
  float left = 0.0f, right = 0.0f;
  if (fading) {
    CurrentGains(v, &left, &right);
    const float f = static_cast<float>(PassEnd(v) - v.position) / static_cast<float>(v.fade_span);
    left *= f;
    right *= f;
  }
  v.looping = true;
  v.end = EndFade::none;
  if (silent || fading) StartRamp(v, left, right, ramp);
}

void NewGains(MixVoice& v, uint32_t ramp) {
  float left, right;
  CurrentGains(v, &left, &right);
  GainsFor(v.volume, v.pan, &v.gain_left, &v.gain_right);
  if (v.playing && v.end != EndFade::silent)
    StartRamp(v, left, right, ramp);
  else
    v.ramp_length = v.ramp_done = 0;  // a start ramps in from silence
}

void MoveVoice(SoundDevice* d, MixVoice& v, uint64_t position, uint32_t ramp) {
  const bool jump = v.playing;
  AddTail(d, v, ramp);
  v.position = position;
  if (!jump) return;
  StartRamp(v, 0.0f, 0.0f, ramp);
  if (!v.looping) {
    v.end = EndFade::fade;
    v.fade_span = ramp * v.step;
  }
}

uint32_t MixEndFade(MixVoice& v, MixKernel kernel, uint64_t limit, float* left, float* right, uint64_t rest,
                    bool overwrite, bool audible) {
  uint32_t n = static_cast<uint32_t>(std::min<uint64_t>(rest, (limit - v.position + v.step - 1) / v.step));
  if (v.tail) n = std::min(n, v.ramp_length - v.ramp_done);  // a tail ends with its ramp
  constexpr uint32_t kChunk = 256;
  float gains_left[kChunk], gains_right[kChunk];
  for (uint32_t done = 0; audible && done < n;) {
    const uint32_t k = std::min(kChunk, n - done);
    const uint64_t position = v.position + done * v.step;
    RampGains(GainRamp{v.from_left, v.from_right, v.gain_left, v.gain_right, v.ramp_done + done, v.ramp_length,
                       limit - position, v.fade_span, v.step},
              k, gains_left, gains_right);
    MixSpan span{v.block->samples.get(), position, v.step, k, v.gain_left, v.gain_right,
                 left + done, right + done, overwrite};
    span.frame_gains_left = gains_left;
    span.frame_gains_right = gains_right;
    kernel(span);
    done += k;
  }
  v.ramp_done = std::min(v.ramp_length, v.ramp_done + n);
  return n;
}

}  // namespace mixer
