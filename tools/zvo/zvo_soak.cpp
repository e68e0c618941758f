// zvo soak: every edition (or one) plays its whole catalogue again and again
// on the virtual clock, as the program's auto-advance plays it, through the
// real voices and mixer. It checks what a long run would show: the buffers
// held at each song's start stay the same from pass to pass, no tick applies
// an operation after its frame, and no note sounds on once the engine stops.
// It also compares each song's audio (after the first second, where the
// previous song's released notes and drums still ring) with its solo render
// and with its own earlier passes, and counts the songs that match; --strict
// makes a mismatch a fault. Leaks are the sanitizer's to find (run an ASan build).
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "editions/edition_profile.h"
#include "engine/engine.h"
#include "engine/engine_hooks.h"
#include "platform/audio/audio_output.h"
#include "platform/time/clock_link.h"
#include "platform/time/virtual_clock.h"
#include "sound/melody_voice.h"
#include "sound/sound_output.h"
#include "tools/zvo/zvo_commands.h"
#include "tools/zvo/zvo_output_file.h"
#include "tools/zvo/zvo_render.h"
#include "tools/zvo/zvo_session.h"

namespace {

constexpr double kRingSeconds = 1.0;   // the previous song's tail, left out of the comparison

// One song as the soak played it.
struct Played {
  int row = 0;
  int pass = 0;
  uint64_t start = 0;        // output frame
  uint64_t frames = 0;       // until the next song started
  uint32_t buffers = 0;      // buffers held just after its load
  uint64_t hash = 0;         // of its audio after the ring
};

// The soak in progress. Ticks run on this thread, inside RenderAudio.
struct Soak {
  const SongCatalogue* catalogue = nullptr;
  int passes = 2;
  int row = 0, pass = 0;
  bool finished = false;
  int refused = -1;   // a row whose song would not play; it ends the soak
  std::vector<Played> played;
} soak;

void StartRow(int row, uint64_t frame) {
  EngineLoadSong(soak.catalogue->rows[row].resource_name);
  EngineSetBar(0);
  soak.played.push_back({row, soak.pass, frame, 0, SoundBufferCount(engine_device.load()), 0});
  if (!EnginePlay()) soak.refused = row;
}

// The program's next song, on the timer's tick at the end of a fade.
void NextSong() {
  EngineStop();
  const uint64_t frame = clock_link::TickStampOnThisThread();
  if (++soak.row == int(soak.catalogue->count)) soak.row = 0, ++soak.pass;
  if (soak.pass == soak.passes) {
    soak.finished = true;
    soak.played.push_back({-1, soak.pass, frame, 0, 0, 0});   // marks where the last song ended
    return;
  }
  StartRow(soak.row, frame);
}

uint64_t Fnv(const uint8_t* bytes, size_t size, uint64_t h = 1469598103934665603ull) {
  for (size_t i = 0; i < size; ++i) h = (h ^ bytes[i]) * 1099511628211ull;
  return h;
}

// The audio from the start of the newest song on, cut into songs as they end.
struct Recording {
  std::vector<uint8_t> pending;   // from played[done].start on
  size_t done = 0;
  uint32_t align = 0, ring_frames = 0;

  void Add(const uint8_t* block, uint32_t frames, uint64_t first) {
    pending.insert(pending.end(), block, block + size_t(frames) * align);
    // Songs that ended inside what was rendered: hash and drop their audio.
    while (done + 1 < soak.played.size()) {
      Played& p = soak.played[done];
      p.frames = soak.played[done + 1].start - p.start;
      const size_t from = size_t(std::min<uint64_t>(ring_frames, p.frames)) * align, to = size_t(p.frames) * align;
      p.hash = Fnv(pending.data() + from, to - from);
      pending.erase(pending.begin(), pending.begin() + to);
      ++done;
    }
    (void)first;
  }
};

// 0 when the song does not start: no audio of a song hashes to it in practice.
uint64_t SoloHash(int row, uint64_t frames, uint32_t align, uint32_t ring_frames) {
  if (!OpenSoundDevice()) {
    CloseSoundDevice();
    return 0;
  }
  JoinEngineToProgram({.PlayNextSong = [] { EngineStop(); }});
  EngineLoadSong(soak.catalogue->rows[row].resource_name);
  EngineSetBar(0);
  if (!EnginePlay()) {
    CloseSoundDevice();
    return 0;
  }
  std::vector<uint8_t> audio(size_t(frames) * align);
  for (uint64_t at = 0; at < frames;) {
    const uint32_t n = uint32_t(std::min<uint64_t>(kRenderBlockFrames, frames - at));
    RenderAudio(audio.data() + at * align, n);
    at += n;
  }
  CloseSoundDevice();
  const size_t from = size_t(std::min<uint64_t>(ring_frames, frames)) * align;
  return Fnv(audio.data() + from, audio.size() - from);
}

// Melody voices still sounding, and output frames not silent, over a second after the stop.
void CheckSilenceAfterStop(const PcmFormat& f, int& sounding, uint64_t& loud_frames) {
  std::vector<uint8_t> tail(size_t(f.samples_per_sec) * f.block_align);
  RenderAudio(tail.data(), f.samples_per_sec);   // released notes and drums play out
  RenderAudio(tail.data(), f.samples_per_sec);
  const uint8_t silence = f.bits_per_sample == 8 ? 128 : 0;
  loud_frames = uint64_t(std::count_if(tail.begin(), tail.end(), [&](uint8_t b) { return b != silence; }));
  sounding = 0;
  for (int t = 0; t < kMelodyVoiceCount; ++t)
    for (int o = 0; o < kOctaveCount; ++o)
      for (int c = 0; c < 2; ++c) {
        SoundBufferState st{};
        if (GetSoundBufferState(MelodyBuffer(t, o, c), &st) && st.playing) ++sounding;
      }
}

struct EditionResult {
  double seconds = 0;
  int faults = 0;
};

EditionResult SoakEdition(const std::string& edition, int passes, bool compare, bool strict) {
  ZvoOptions options;
  options.edition = edition;
  SelectZvoEdition(options);
  soak = Soak{};
  soak.catalogue = FindEditionProfile(edition)->catalogue;
  soak.passes = passes;
  EditionResult result;
  if (soak.catalogue->count == 0) return result;
  UseAudioOutput(AudioOutputKind::pulled);
  UseVirtualClock(true);
  JoinEngineToSoundDevice();
  EngineSetRepeatOne(0);
  if (!OpenSoundDevice()) {
    std::fprintf(stderr, "zvo: %s: the sound device did not start\n", edition.c_str());
    return {0, 1};
  }
  JoinEngineToProgram({.PlayNextSong = &NextSong});
  const PcmFormat f = ZvoOutputFormat();
  Recording rec;
  rec.align = f.block_align;
  rec.ring_frames = uint32_t(kRingSeconds * f.samples_per_sec);
  StartRow(0, 0);
  std::vector<uint8_t> block(size_t(kRenderBlockFrames) * f.block_align);
  const uint64_t limit = uint64_t(kLongestSeconds * f.samples_per_sec) * soak.catalogue->count * passes;
  while (!soak.finished && soak.refused < 0 && RenderedAudioFrames() < limit && RenderInterruptSignal() == 0) {
    const uint64_t first = RenderedAudioFrames();
    RenderAudio(block.data(), kRenderBlockFrames);
    if (compare) rec.Add(block.data(), kRenderBlockFrames, first);   // --no-compare keeps no audio
  }
  const uint64_t late = LateAudioOperations();
  // The tick that ended the last fade goes on to play the record's step 0
  // after its hook (the program has loaded the next song by then): release
  // what it started, as a stop from the window would.
  EngineStop();
  int sounding = 0;
  uint64_t loud = 0;
  CheckSilenceAfterStop(f, sounding, loud);
  result.seconds = double(soak.played.back().start) / f.samples_per_sec;
  CloseSoundDevice();
  auto fault = [&](const std::string& what) {
    std::fprintf(stderr, "zvo: soak %s: %s\n", edition.c_str(), what.c_str());
    ++result.faults;
  };
  if (soak.refused >= 0) fault(std::string(soak.catalogue->rows[soak.refused].resource_name) + " would not play");
  if (!soak.finished) fault(RenderInterruptSignal() ? InterruptReason() : "the catalogue never came round");
  if (late != 0) fault(std::to_string(late) + " tick operations applied after their frame");
  if (sounding != 0 || loud != 0)
    fault(std::to_string(sounding) + " melody voices still playing, " + std::to_string(loud) +
          " bytes not silent after the stop");
  const size_t songs = soak.played.size() - 1;   // the last entry marks the end
  int same_as_solo = 0, same_as_first_pass = 0;
  auto differs = [&](const std::string& what) {
    if (strict) fault(what);
  };
  for (size_t i = 0; i < songs; ++i) {
    const Played& p = soak.played[i];
    const Played& first = soak.played[p.row];
    const char* name = soak.catalogue->rows[p.row].resource_name;
    if (p.buffers != first.buffers)
      fault(std::string(name) + " pass " + std::to_string(p.pass + 1) + ": " + std::to_string(p.buffers) +
            " buffers at its start, " + std::to_string(first.buffers) + " in the first pass");
    if (!compare || p.pass != 0) continue;
    if (SoloHash(p.row, p.frames, f.block_align, rec.ring_frames) == p.hash)
      ++same_as_solo;
    else
      differs(std::string(name) + ": its audio differs from its solo render");
  }
  for (size_t i = soak.catalogue->count; compare && i < songs; ++i) {
    if (soak.played[i].hash == soak.played[soak.played[i].row].hash) {
      ++same_as_first_pass;
      continue;
    }
    differs(std::string(soak.catalogue->rows[soak.played[i].row].resource_name) + ": pass " +
            std::to_string(soak.played[i].pass + 1) + " sounds unlike pass 1");
  }
  std::printf("%s: %zu songs, %d passes, %.2f h of music, %llu late operations; same audio as the solo render: "
              "%d of %zu, as in pass 1: %d of %zu\n",
              edition.c_str(), size_t(soak.catalogue->count), passes, result.seconds / 3600,
              static_cast<unsigned long long>(late), same_as_solo, compare ? size_t(soak.catalogue->count) : 0,
              same_as_first_pass, compare ? songs - std::min(songs, size_t(soak.catalogue->count)) : 0);
  std::fflush(stdout);
  return result;
}

}  // namespace

int RunSoak(std::span<char* const> args) {
  CatchRenderInterrupts();
  std::vector<std::string> rest(args.begin(), args.end());
  std::string text, edition;
  int passes = 2;
  if (TakeOption(rest, "--passes", text)) {
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || value < 1 || value > 1000)
      return RefuseArguments("--passes takes 1 to 1000, not '" + ShownText(text) + "'", ZvoUsage("soak"));
    passes = int(value);
  }
  const bool compare = !TakeFlag(rest, "--no-compare");
  const bool strict = TakeFlag(rest, "--strict");
  const bool one = TakeOption(rest, "--edition", edition);
  ZvoOptions leftover;
  leftover.rest = rest;
  if (!TakeSongOperand(leftover, ZvoUsage("soak"), false)) return 2;
  if (one && !FindEditionProfile(edition))
    return RefuseArguments("unknown edition '" + ShownText(edition) + "'", ZvoUsage("soak"));
  double seconds = 0;
  int faults = 0;
  for (const EditionProfile* p : AllEditionProfiles()) {
    if (one && edition != p->edition_name) continue;
    const EditionResult r = SoakEdition(p->edition_name, passes, compare, strict);
    seconds += r.seconds, faults += r.faults;
    if (RenderInterruptSignal() != 0) break;
  }
  std::printf("soaked %.2f h of music, %d faults\n", seconds / 3600, faults);
  return faults == 0 ? 0 : 1;
}
