// Fuzz target: any bytes as a MusicXML score (fuzz_musicxml), or as a
// compressed .mxl archive (fuzz_mxl, built with PLINKAT_FUZZ_MXL). The
// reader either refuses them with a reason and leaves the score as it was,
// or the score it gives is in order: notes at keys 0 to 127 with velocities
// 1 to 127, every list sorted by tick, tempos and controls in range.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "tools/import/score.h"

namespace {

#ifdef PLINKAT_FUZZ_MXL
constexpr bool kCompressed = true;
#else
constexpr bool kCompressed = false;
#endif

void Check(bool holds) {
  if (!holds) std::abort();
}

void CheckPart(const ScorePart& part) {
  Check(part.program >= -1 && part.program <= 127);
  for (size_t i = 0; i < part.notes.size(); ++i) {
    const ScoreNote& n = part.notes[i];
    Check(n.start >= 0 && n.length >= 0 && n.key >= 0 && n.key <= 127 && n.velocity >= 1 && n.velocity <= 127);
    Check(i == 0 || part.notes[i - 1].start <= n.start);
  }
  for (size_t i = 0; i < part.controls.size(); ++i) {
    const ScoreControl& c = part.controls[i];
    Check(c.at >= 0 && c.value >= 0 && c.value <= 127);
    Check(i == 0 || part.controls[i - 1].at <= c.at);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Score score;
  score.ticks_per_quarter = -1;
  ImportError error;
  if (!ReadMusicXmlScore(std::span<const uint8_t>(data, size), kCompressed, score, error)) {
    Check(!error.message.empty() && score.ticks_per_quarter == -1 && score.parts.empty());
    return 0;
  }
  Check(score.ticks_per_quarter > 0 && score.pickup_ticks >= 0 && !score.parts.empty());
  for (size_t i = 0; i < score.tempos.size(); ++i)
    Check(score.tempos[i].quarter_us > 0 && (i == 0 || score.tempos[i - 1].at < score.tempos[i].at));
  for (size_t i = 0; i < score.meters.size(); ++i)
    Check(score.meters[i].beats > 0 && score.meters[i].beat_type > 0 &&
          (i == 0 || score.meters[i - 1].at <= score.meters[i].at));
  for (const ScorePart& part : score.parts) CheckPart(part);
  return 0;
}
