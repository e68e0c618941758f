#pragma once
// Stem mixing: a device can mix its voices in groups ("stems", one per song
// track in the program) before adding them to the output, so a tool can write
// each group to a file of its own, leave groups out of the mix (mute, solo)
// and show a level per group. A buffer joins a stem with SetSoundBufferStem;
// untagged buffers go straight into the mix.
//
// Off (the default) the mixer takes its usual path and not one output byte
// changes; tags are kept but not read. On, each tagged voice is added into
// its stem first and the stems (0 to 15, in that order) into the mix, so the
// mix may differ from the plain one by float rounding, rarely more than one
// step of a 16-bit output. Quantising each stem apart, the stems add up to
// the mix within half a step per stem.
//
// Limits: a stem's output bytes are kept only for RenderAudio calls of at
// most the `max_frames` given when turning it on; the renderer never allocates.
#include <cstdint>

#include "platform/audio/sound_buffers.h"

// Tags a secondary buffer with stem 0..15, or -1 for none; 1 done, 0 refused
// (null, the primary, another number). Applies in order with the buffer's
// other operations. Any thread.
[[nodiscard]] int SetSoundBufferStem(SoundBuffer* buffer, int32_t stem);

// Turns stem mixing on for `device` (keeping each stem's output of RenderAudio
// calls of up to `max_frames` frames; 0 keeps levels and muting only) or off.
// 1 done, 0 without a device. Caller thread, or inside a virtual tick; not in an output's pull.
[[nodiscard]] int UseStemMixing(SoundDevice* device, bool on, uint32_t max_frames = 0);

// Stems left out of the mix while stem mixing is on: bit s for stem s. Any
// thread; applies from the next 1,024-frame block.
void SetMutedStems(SoundDevice* device, uint32_t mask);

// Stem s of the last RenderAudio call, in the output format (frames ×
// block_align bytes, the stem alone, never muted); null when stem mixing is
// off or that call was longer than max_frames. The thread that calls
// RenderAudio, between calls.
const uint8_t* StemAudio(SoundDevice* device, int stem);

// Each stem's peak since the last call, linear (1.0 = full scale, before the
// mute), then starts again from 0. Any thread.
void TakeStemPeaks(SoundDevice* device, float peaks[kMaxStems]);
