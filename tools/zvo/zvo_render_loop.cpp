// zvo render --loop: one pass of the song's loop as a file that loops
// seamlessly, with what still rings at the loop's end (release and drum
// tails) already on its start, exactly as a later pass hears it.
//
// The pass written is rendered, not assembled: the song plays with
// repeat-one until a pass starts at least a tail's length after the intro
// ended, so nothing of the intro rings in it, and that pass is cut out
// sample for sample on the tick grid. The intro is the render up to the
// first tick of loop_begin. With a step that is no whole number of frames
// the passes differ in length by a frame; the loop keeps the settled pass's.
#include <algorithm>
#include <cstdio>
#include <vector>

#include "engine/engine.h"
#include "engine/engine_hooks.h"
#include "platform/audio/audio_output.h"
#include "platform/time/virtual_clock.h"
#include "sound/sound_output.h"
#include "tools/zvo/zvo_commands.h"
#include "tools/zvo/zvo_output_file.h"
#include "tools/zvo/zvo_render.h"
#include "tools/zvo/zvo_wav.h"

namespace {

// Frame ranges of the intro and of the settled pass.
struct LoopPlan {
  uint64_t intro_end;    // frames [0, intro_end) are the intro; 0 without one
  uint64_t loop_start;   // frames [loop_start, loop_end) are the pass written
  uint64_t loop_end;
};

LoopPlan PlanLoop(const SongHeader& head, uint32_t rate) {
  const int64_t loop_steps = LoopSteps(head);
  LoopPlan plan{};
  plan.intro_end = head.loop_begin > 0 ? TickFrame(head, head.loop_begin, rate) : 0;
  // The first tick of each later pass, until one starts a tail after the intro.
  int64_t first = head.loop_end;
  const uint64_t settled = plan.intro_end + uint64_t(kTailSeconds * rate);
  while (TickFrame(head, first, rate) < settled) first += loop_steps;
  plan.loop_start = TickFrame(head, first, rate);
  plan.loop_end = TickFrame(head, first + loop_steps, rate);
  return plan;
}

// Copies the frames of [from, to) that fall in the block starting at `at`.
void Keep(const std::vector<uint8_t>& block, uint64_t at, uint32_t frames, uint64_t from, uint64_t to,
          uint32_t align, std::vector<uint8_t>& out) {
  const uint64_t a = std::max(at, from), b = std::min(at + frames, to);
  if (a >= b) return;
  out.insert(out.end(), block.begin() + (a - at) * align, block.begin() + (b - at) * align);
}

// Both files are written whole before either is put in place: a loop that
// fails leaves no intro behind, and the other way round.
bool WriteLoop(const LoopPlan& plan, const PcmFormat& format, std::vector<uint8_t> intro,
               const std::vector<uint8_t>& loop, const std::string& loop_path, const std::string& intro_path) {
  const uint32_t loop_frames = uint32_t(plan.loop_end - plan.loop_start);
  WavLoop points{0, loop_frames, plan.intro_end > 0};
  if (!intro_path.empty()) {
    const std::string intro_temporary = WriteWavWithLoop(intro_path, format, intro, nullptr);
    if (intro_temporary.empty()) return false;
    const std::string loop_temporary = WriteWavWithLoop(loop_path, format, loop, &points);
    if (loop_temporary.empty()) {
      DiscardTemporary(intro_temporary);
      return false;
    }
    if (!PutInPlace(loop_temporary, loop_path)) {
      DiscardTemporary(intro_temporary);
      return false;
    }
    if (!PutInPlace(intro_temporary, intro_path)) return false;
    std::fprintf(SummaryStream(intro_path), "%s: intro, %.3f s\n", ShownPath(intro_path).c_str(),
                 double(plan.intro_end) / format.samples_per_sec);
    return true;
  }
  // No intro file: the intro plays first and the loop follows it in the same file.
  points.start = uint32_t(plan.intro_end);
  points.end = points.start + loop_frames;
  intro.insert(intro.end(), loop.begin(), loop.end());
  const std::string temporary = WriteWavWithLoop(loop_path, format, intro, &points);
  return !temporary.empty() && PutInPlace(temporary, loop_path);
}

}  // namespace

int RenderLoopFiles(const ZvoOptions& options, const std::string& loop_path, const std::string& intro_path) {
  std::vector<uint8_t> bytes;
  SongImage image;
  if (!ReadZvoSong(options, bytes, image)) return 1;
  const SongHeader& head = image.header;
  if (head.loop_begin < 0 || head.loop_begin >= head.loop_end || head.step_ms == 0) {
    std::fprintf(stderr, "zvo: %s: no loop to write (loop %d to %d)\n", ZvoSongName(options).c_str(),
                 head.loop_begin, head.loop_end);
    return 1;
  }
  if (options.song_resource.empty() &&
      (!OutputIsNotInput(options.song_path, loop_path) ||
       (!intro_path.empty() && !OutputIsNotInput(options.song_path, intro_path))))
    return 1;
  UseAudioOutput(AudioOutputKind::pulled);
  UseVirtualClock(true);
  PrepareRenderLength(head, RenderLength{.fade = false});
  if (!StartZvoSong(options)) return 1;
  const PcmFormat format = ZvoOutputFormat();
  const LoopPlan plan = PlanLoop(head, format.samples_per_sec);
  // The render runs to the end of the pass written; like a plain render, at most an hour.
  if (plan.loop_end > uint64_t(kLongestSeconds * format.samples_per_sec)) {
    CloseSoundDevice();
    std::fprintf(stderr, "zvo: %s: the loop would end %.0f s into the render; a render takes at most %.0f s\n",
                 ZvoSongName(options).c_str(), double(plan.loop_end) / format.samples_per_sec, kLongestSeconds);
    return 1;
  }
  std::vector<uint8_t> block(size_t(kRenderBlockFrames) * format.block_align), intro, loop;
  for (uint64_t at = 0; at < plan.loop_end;) {
    const uint32_t frames = uint32_t(std::min<uint64_t>(kRenderBlockFrames, plan.loop_end - at));
    RenderAudio(block.data(), frames);
    Keep(block, at, frames, 0, plan.intro_end, format.block_align, intro);
    Keep(block, at, frames, plan.loop_start, plan.loop_end, format.block_align, loop);
    at += frames;
    if (RenderInterruptSignal() != 0) break;
  }
  CloseSoundDevice();
  if (RenderInterruptSignal() != 0) {
    std::fprintf(stderr, "zvo: %s: %s; nothing written\n", ShownPath(loop_path).c_str(), InterruptReason().c_str());
    return 1;
  }
  if (!WriteLoop(plan, format, std::move(intro), loop, loop_path, intro_path)) return 1;
  std::fprintf(SummaryStream(loop_path), "%s: loop of %.3f s (frames %llu to %llu of the render)\n",
               ShownPath(loop_path).c_str(),
              double(plan.loop_end - plan.loop_start) / format.samples_per_sec,
              static_cast<unsigned long long>(plan.loop_start), static_cast<unsigned long long>(plan.loop_end));
  return 0;
}
