// The song check: every song of every edition, as that edition ships it.
// Each song is read for the rules a music box song keeps (length, tempo,
// loop on bar lines, enough tracks, its own volumes, keys in range, no note
// hanging over the loop seam, drums the edition carries), then rendered as
// the program plays it (first pass, then the fade, with the edition's own
// drum kit and output format) and listened to for clipping and silence.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "editions/edition_profile.h"
#include "editions/edition_resources.h"
#include "engine/engine.h"
#include "engine/engine_hooks.h"
#include "engine/song.h"
#include "engine/sequencer.h"
#include "engine/song_format.h"
#include "platform/audio/audio_output.h"
#include "platform/system/resources.h"
#include "platform/time/virtual_clock.h"
#include "sound/melody_voice.h"
#include "sound/sound_output.h"
#include "tools/levels/song_levels.h"

namespace {

constexpr double kPeakLimitDb = -1.0;        // headroom every song leaves
constexpr double kLongestSilence = 2.0;      // seconds of near-silence a pass may hold
constexpr double kSilentBelow = 2.0 / 128;   // of full scale: within two 8-bit steps of zero
constexpr int kFadeTicks = 64;               // master volume 127 down by 2 a tick

// Levels (tools/levels/song_levels.h): the tune stands this far over the rest
// of the mix in its first eight bars, and every song of every edition plays
// within one 3 dB window of loudness through a small speaker, both after a
// 150 Hz high-pass and A-weighted, so no song jumps out of the menu.
constexpr double kLeadDb = 4.0;
constexpr double kLoudnessWindowDb = 3.0;
constexpr double kQuietestHp150Db = -19.75;  // the window's floor, dBFS
constexpr double kQuietestADb = -21.8;
constexpr double kTuneOverBassKeys = 2;      // semitones
// Timbre: a melody part keeps at most this share of its energy above 5 kHz
// (tools/levels), else a soft lead or pad whistles; only cymbals and hats
// live up there, and they are drum tracks.
constexpr double kMostAbove5kShare = 1.0 / 3;
// A plucked note plays a fixed number of cycles at one level; shorter than
// this it is a click with no pitch (from octave 3 up), and a broken chord of
// clicks carries no harmony. Such parts ring as looping notes stepping down.
constexpr double kShortestPluckMs = 80;

// How long a pizzicato note of `key` (0..95) sounds, in ms: its buffer's cycles at the key's pitch.
double PizzicatoMs(uint8_t key) {
  const OctaveRow& row = OctaveTable[key / kPitchClassCount];
  return 1000.0 * row.pizzicato_repeats * 8 / (double(PitchTable[key % kPitchClassCount]) * row.octave_factor);
}

std::span<const uint8_t> FindIn(const ResourceTable& t, std::string_view name, std::string_view type) {
  for (size_t i = 0; i < t.count; ++i)
    if (t.entries[i].name == name && t.entries[i].type == type) return {t.entries[i].bytes, t.entries[i].size};
  return {};
}

std::string Upper(std::string s) {
  for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

size_t EventCount(const SongImage& image, int track) { return image.tracks[track].note_count; }

// What a rendered song sounded like.
struct Listening {
  double peak = 0;                 // of full scale, over every channel
  double longest_silence = 0;      // seconds, within the first pass
  double fade_end_seconds = -1;    // when the fade asked for the next song; -1 never
  uint32_t rate = 0;
  uint16_t bits = 0;
};

bool fade_ended = false;
void EndOfFade() {
  fade_ended = true;
  EngineStop();
}

// Plays the catalogue song `name` of the current edition as the program does,
// until its fade ends (or `limit_seconds`), and listens to every frame.
Listening Render(const char* name, double first_pass_seconds, double limit_seconds) {
  Listening l;
  EngineSetRepeatOne(0);
  JoinEngineToSoundDevice();
  if (!OpenSoundDevice()) return l;
  EngineLoadSong(name);
  EngineSetBar(0);
  EXPECT_EQ(EnginePlay(), 1);
  PcmFormat format{};
  EXPECT_EQ(GetAudioOutputFormat(&format), 1);
  l.rate = format.samples_per_sec;
  l.bits = format.bits_per_sample;
  const uint32_t frames_per_block = 4096;
  std::vector<uint8_t> block(size_t(frames_per_block) * format.block_align);
  const uint64_t pass_frames = uint64_t(first_pass_seconds * l.rate);
  const uint64_t limit = uint64_t(limit_seconds * l.rate);
  const int samples_per_frame = format.channels;
  uint64_t frame = 0, quiet_since = 0, tail = 0;
  fade_ended = false;
  while (frame < limit && tail < l.rate / 2) {
    RenderAudio(block.data(), frames_per_block);
    for (uint32_t f = 0; f < frames_per_block; ++f, ++frame) {
      double loudest = 0;
      for (int c = 0; c < samples_per_frame; ++c) {
        double v;
        if (l.bits == 16) {
          int16_t s;
          std::memcpy(&s, &block[(size_t(f) * samples_per_frame + c) * 2], 2);
          v = std::abs(double(s)) / 32768.0;
        } else {
          v = std::abs(double(block[size_t(f) * samples_per_frame + c]) - 128.0) / 128.0;
        }
        loudest = std::max(loudest, v);
      }
      l.peak = std::max(l.peak, loudest);
      // The first seconds of the fade still count: a gap at the loop seam shows there.
      if (loudest >= kSilentBelow || frame >= pass_frames + 3 * l.rate) quiet_since = frame + 1;
      l.longest_silence = std::max(l.longest_silence, double(frame + 1 - quiet_since) / l.rate);
    }
    if (fade_ended) {
      if (l.fade_end_seconds < 0) l.fade_end_seconds = double(frame) / l.rate;
      tail += frames_per_block;   // released notes and drums play out
    }
  }
  CloseSoundDevice();
  return l;
}

bool SameBytes(std::span<const uint8_t> a, std::span<const uint8_t> b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end());
}

// True when an edition listed before `edition` ships the same song bytes with
// the same drum samples and output format, so it sounds the same there and
// has been rendered already.
bool HeardInAnEarlierEdition(const EditionProfile& edition, std::span<const uint8_t> song_bytes) {
  const ResourceTable mine = EditionResources(edition.edition_name);
  for (const EditionProfile* other : AllEditionProfiles()) {
    if (other == &edition) return false;
    if (other->output_format_44k != edition.output_format_44k) continue;
    const ResourceTable theirs = EditionResources(other->edition_name);
    bool same_drums = true;
    for (const char* drum : DrumNameTable)
      same_drums = same_drums && SameBytes(FindIn(mine, Upper(drum), "WAVE"), FindIn(theirs, Upper(drum), "WAVE"));
    if (!same_drums) continue;
    for (const SongCatalogueEntry& row : other->catalogue->Rows())
      if (SameBytes(FindIn(theirs, row.resource_name, "ZVO"), song_bytes)) return true;
  }
  return false;
}

class SongCheck : public ::testing::TestWithParam<const EditionProfile*> {
 protected:
  void SetUp() override {
    saved_hooks_ = engine_hooks;
    SelectEdition(*GetParam());
    table_ = EditionResources(GetParam()->edition_name);
    UseResourceTable(table_);
    UseAudioOutput(AudioOutputKind::pulled);
    UseVirtualClock(true);
    JoinEngineToProgram({.PlayNextSong = &EndOfFade});
  }
  void TearDown() override {
    CloseSoundDevice();
    ResetEngine();
    engine_hooks = saved_hooks_;
    JoinEngineToProgram({});
    UseVirtualClock(false);
    UseAudioOutput(AudioOutputKind::device);
    SelectEdition(*FindEditionProfile(kNewestEditionName));
  }
  const EditionProfile& edition() const { return *GetParam(); }

  ResourceTable table_{};
  EngineHooks saved_hooks_{};
};

TEST_P(SongCheck, RowsNameDistinctSongsUnderNoteSignTitles) {
  std::set<std::vector<uint8_t>> songs;
  for (const SongCatalogueEntry& row : edition().catalogue->Rows()) {
    SCOPED_TRACE(row.resource_name);
    EXPECT_EQ(std::string(row.title, 3), "\x81\xF4 ");
    EXPECT_GT(std::strlen(row.title), 3u) << "a title names its song";
    EXPECT_LE(std::strlen(row.title), 31u);
    const std::string name = row.resource_name;
    EXPECT_TRUE(!name.empty() && name.size() <= 15);
    EXPECT_TRUE(std::all_of(name.begin(), name.end(), [](char c) {
      return std::isupper(static_cast<unsigned char>(c)) || std::isdigit(static_cast<unsigned char>(c));
    })) << "resource names are upper-case ASCII letters and digits";
    const std::span<const uint8_t> bytes = FindIn(table_, name, "ZVO");
    ASSERT_FALSE(bytes.empty());
    EXPECT_TRUE(songs.insert(std::vector<uint8_t>(bytes.begin(), bytes.end())).second)
        << "the same song shipped under a second name";
  }
}

// Rules read from the song itself.
TEST_P(SongCheck, EverySongKeepsTheSongRules) {
  for (const SongCatalogueEntry& row : edition().catalogue->Rows()) {
    SCOPED_TRACE(std::string(edition().edition_name) + " " + row.resource_name);
    SongImage image;
    ASSERT_FALSE(ReadSongImage(FindIn(table_, row.resource_name, "ZVO"), 4096, image));
    const SongHeader& h = image.header;
    const int32_t bar = h.meter_a * h.meter_b;
    EXPECT_EQ(image.version, 2);
    EXPECT_GE(h.step_ms, 70);
    EXPECT_LE(h.step_ms, 200);
    ASSERT_GT(bar, 0);
    EXPECT_EQ(h.loop_begin % bar, 0) << "the loop begins on a bar line";
    EXPECT_EQ(h.loop_end % bar, 0) << "the loop ends on a bar line";
    ASSERT_GT(h.loop_end, h.loop_begin);
    EXPECT_GE(double(h.loop_end) * h.step_ms, 30000.0) << "the first pass lasts 30 seconds or more";

    int melody_tracks = 0, drum_tracks = 0;
    for (int t = 0; t < kTrackCount; ++t) {
      const size_t n = EventCount(image, t);
      if (n == 0) continue;
      SCOPED_TRACE("track " + std::to_string(t));
      const bool drum = t >= kMelodyTrackCount;
      (drum ? drum_tracks : melody_tracks) += 1;
      EXPECT_NE(ImageVolumeLevel(image, t, 0), kNone)
          << "the first event sets the track's volume, so nothing depends on the song before";
      int clicks = 0;  // plucked notes too short to carry their pitch
      int32_t first_click = -1;
      for (size_t i = 0; i < n; ++i) {
        const int32_t pos = ImagePosition(image, t, i);
        const uint8_t key = ImageKey(image, t, i);
        EXPECT_LT(pos, h.loop_end) << "an event past the loop end never plays";
        if (ImagePanIndex(image, t, i) != kNone) {
          EXPECT_LE(ImagePanIndex(image, t, i), 12);
        }
        if (key == kNone) continue;
        if (drum) {
          EXPECT_GE(key, 14) << "drum keys stay where the samples sound";
          EXPECT_LE(key, 45) << "drum keys stay where the samples sound";
        } else {
          EXPECT_LE(key, 95);
          // A pan reaches only the buffer sounding; of a track's sixteen the
          // next note may take another, which would sound wherever it was left.
          EXPECT_NE(ImagePanIndex(image, t, i), kNone) << "a melody note without its pan at " << pos;
          if (image.tracks[t].pizzicato != 0 && key <= 95 && PizzicatoMs(key) < kShortestPluckMs) {
            if (clicks++ == 0) first_click = pos;
          }
          if (pos >= h.loop_begin) {
            EXPECT_LE(pos + ImageDuration(image, t, i), h.loop_end) << "a note hangs over the loop seam at " << pos;
          }
        }
      }
      EXPECT_EQ(clicks, 0) << "plucked notes shorter than " << kShortestPluckMs << " ms, the first at " << first_click;
      if (!drum) {
        // The fade reaches a track only while it has an event ahead: a track
        // must not hold a note past its last event.
        const size_t last = n - 1;
        const int32_t end = ImagePosition(image, t, last) +
                            (ImageKey(image, t, last) == kNone ? 0 : ImageDuration(image, t, last));
        EXPECT_TRUE(ImagePosition(image, t, last) == h.loop_end - 1 || end < h.loop_end - 1)
            << "the last event holds a note that the fade never reaches";
      }
      if (drum) {
        const std::string sample = Upper(DrumNameTable[image.tracks[t].instrument]);
        EXPECT_FALSE(FindIn(table_, sample, "WAVE").empty()) << "the edition carries no drum " << sample;
      }
    }
    EXPECT_GE(melody_tracks, 4);
    EXPECT_GE(drum_tracks, 2);
  }
}

// Rendered as the program plays it: the first pass and the fade. A song that
// sounds the same in an earlier edition (same bytes, drums and format) is
// heard there.
TEST_P(SongCheck, EverySongRendersWithoutClippingOrLongSilence) {
  const double limit_db_scale = std::pow(10.0, kPeakLimitDb / 20.0);
  for (const SongCatalogueEntry& row : edition().catalogue->Rows()) {
    SCOPED_TRACE(std::string(edition().edition_name) + " " + row.resource_name);
    SongImage image;
    const std::span<const uint8_t> bytes = FindIn(table_, row.resource_name, "ZVO");
    ASSERT_FALSE(ReadSongImage(bytes, 4096, image));
    if (HeardInAnEarlierEdition(edition(), bytes)) continue;
    const double step = image.header.step_ms / 1000.0;
    const double first_pass = image.header.loop_end * step;
    const Listening l = Render(row.resource_name, first_pass, first_pass + (kFadeTicks + 20) * step);
    ASSERT_GT(l.rate, 0u) << "the song did not play";
    EXPECT_EQ(l.rate, edition().output_format_44k ? 44100u : 22050u);
    EXPECT_LE(l.peak, limit_db_scale) << "peak " << 20 * std::log10(l.peak) << " dBFS";
    EXPECT_GT(l.peak, 0.1) << "the song is all but silent";
    EXPECT_LE(l.longest_silence, kLongestSilence) << "seconds without sound in the first pass";
    // The fade starts with the second pass and takes 64 ticks; the first tick
    // comes one step in. So the first pass is exactly loop_end steps long.
    ASSERT_GE(l.fade_end_seconds, 0) << "the fade never ended";
    EXPECT_NEAR(l.fade_end_seconds, first_pass + kFadeTicks * step, step + 4096.0 / l.rate);
  }
}

// The tune leads, the songs match in loudness and no melody part whistles
// above 5 kHz. A song that sounds the same in an earlier edition is measured
// there.
TEST_P(SongCheck, EverySongsTuneLeadsAtTheMenusLoudness) {
  for (const SongCatalogueEntry& row : edition().catalogue->Rows()) {
    SCOPED_TRACE(std::string(edition().edition_name) + " " + row.resource_name);
    const std::span<const uint8_t> bytes = FindIn(table_, row.resource_name, "ZVO");
    if (HeardInAnEarlierEdition(edition(), bytes)) continue;
    const SongLevels l = MeasureSong(row.resource_name, true);
    ASSERT_TRUE(l.ok) << "the song did not play";
    EXPECT_GE(l.lead_db, kLeadDb) << "the tune over the rest of the mix, A-weighted, first 8 bars";
    EXPECT_GE(l.loudness_hp150_db, kQuietestHp150Db);
    EXPECT_LE(l.loudness_hp150_db, kQuietestHp150Db + kLoudnessWindowDb);
    EXPECT_GE(l.loudness_a_db, kQuietestADb);
    EXPECT_LE(l.loudness_a_db, kQuietestADb + kLoudnessWindowDb);
    EXPECT_LE(l.peak_db, kPeakLimitDb);
    // Above the bass: the tune's lowest note lies at least a whole tone over
    // the middle of the lowest-sounding other melody track in the same bars.
    int bass = -1;
    for (int t = 1; t < kMelodyTrackCount; ++t)
      if (l.mean_key[t] >= 0 && (bass < 0 || l.mean_key[t] < l.mean_key[bass])) bass = t;
    if (bass >= 0) {
      EXPECT_GE(l.lowest_key[0], l.mean_key[bass] + kTuneOverBassKeys) << "the tune dips into the register of track " << bass;
    }
    for (int t = 0; t < kMelodyTrackCount; ++t) {
      if (l.track_db[t] > -150) {
        EXPECT_LE(l.above_5k_share[t], kMostAbove5kShare) << "track " << t << " is mostly above 5 kHz";
      }
    }
  }
}

// With repeat-one the song loops for ever; every pass after the first is
// loop_end - loop_begin steps. The sequencer alone, ticked by hand, shows it.
TEST_P(SongCheck, TheLoopIsLoopEndMinusLoopBeginSteps) {
  engine_hooks = SilentEngineHooks();
  EngineSetRepeatOne(1);
  for (const SongCatalogueEntry& row : edition().catalogue->Rows()) {
    SCOPED_TRACE(std::string(edition().edition_name) + " " + row.resource_name);
    SongImage image;
    const std::span<const uint8_t> bytes = FindIn(table_, row.resource_name, "ZVO");
    ASSERT_FALSE(ReadSongImage(bytes, 4096, image));
    const SongHeader& h = image.header;
    ResetEngineState();
    if (!song.HasPools()) {
      ASSERT_EQ(song.AllocatePools(4096), 1);
    }
    ASSERT_TRUE(song.LoadFromImage(bytes));
    song.Seek(0);
    auto tick = [](int64_t n) {
      for (int64_t i = 0; i < n; ++i) song.Tick();
    };
    tick(h.loop_end);
    EXPECT_EQ(sequencer.play_position, h.loop_begin) << "the first pass wraps at loop_end";
    EXPECT_EQ(sequencer.loop_count, 1);
    tick(int64_t(h.loop_end) - h.loop_begin - 1);
    EXPECT_EQ(sequencer.play_position, h.loop_end - 1);
    tick(1);
    EXPECT_EQ(sequencer.play_position, h.loop_begin) << "the second pass wraps after loop_end - loop_begin steps";
    EXPECT_EQ(sequencer.loop_count, 2);
    EXPECT_EQ(sequencer.master_volume, 127) << "repeat-one holds the volume";
  }
  EngineSetRepeatOne(0);
  ResetEngineState();
}

std::string EditionName(const ::testing::TestParamInfo<const EditionProfile*>& info) {
  std::string name = info.param->edition_name;
  std::replace(name.begin(), name.end(), '-', '_');
  return name;
}

INSTANTIATE_TEST_SUITE_P(Editions, SongCheck, ::testing::ValuesIn(AllEditionProfiles()), EditionName);

}  // namespace
