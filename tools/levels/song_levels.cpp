#include "tools/levels/song_levels.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstring>
#include <numbers>

#include "editions/edition_profile.h"
#include "engine/engine.h"
#include "engine/song_format.h"
#include "platform/audio/audio_output.h"
#include "platform/system/resources.h"
#include "platform/audio/stem_mix.h"
#include "sound/sound_output.h"

namespace {

// The analogue section (B0 s² + B1 s + B2) / (A0 s² + A1 s + A2) by the
// bilinear transform at `rate`.
Biquad Bilinear(double B0, double B1, double B2, double A0, double A1, double A2, double rate) {
  const double k = 2 * rate, k2 = k * k;
  const double a0 = A0 * k2 + A1 * k + A2;
  Biquad q;
  q.b0 = (B0 * k2 + B1 * k + B2) / a0;
  q.b1 = (2 * B2 - 2 * B0 * k2) / a0;
  q.b2 = (B0 * k2 - B1 * k + B2) / a0;
  q.a1 = (2 * A2 - 2 * A0 * k2) / a0;
  q.a2 = (A0 * k2 - A1 * k + A2) / a0;
  return q;
}

double Magnitude(const FilterChain& f, double hz, double rate) {
  const std::complex<double> z1 = std::polar(1.0, -2 * std::numbers::pi * hz / rate);
  std::complex<double> h = f.gain;
  for (const Biquad& q : f.sections)
    h *= (q.b0 + q.b1 * z1 + q.b2 * z1 * z1) / (1.0 + q.a1 * z1 + q.a2 * z1 * z1);
  return std::abs(h);
}

// The cookbook high- and low-pass sections (prewarped bilinear).
Biquad Pass(bool high, double hz, double q, double rate) {
  const double w = 2 * std::numbers::pi * hz / rate;
  const double c = std::cos(w), alpha = std::sin(w) / (2 * q);
  const double a0 = 1 + alpha;
  Biquad b;
  b.b0 = (high ? (1 + c) / 2 : (1 - c) / 2) / a0;
  b.b1 = (high ? -(1 + c) : (1 - c)) / a0;
  b.b2 = b.b0;
  b.a1 = -2 * c / a0;
  b.a2 = (1 - alpha) / a0;
  return b;
}

FilterChain Butterworth(bool high, double hz, double rate, int order) {
  FilterChain f;
  if (order == 4) {
    f.sections = {Pass(high, hz, 0.54119610, rate), Pass(high, hz, 1.3065630, rate)};
  } else {
    f.sections = {Pass(high, hz, std::numbers::sqrt2 / 2, rate)};
  }
  return f;
}

double Sample(const uint8_t* frame, int channel, uint16_t bits) {
  if (bits == 16) {
    int16_t s;
    std::memcpy(&s, frame + channel * 2, 2);
    return s / 32768.0;
  }
  return (double(frame[channel]) - 128.0) / 128.0;
}

double ShareOf(const PowerMeter& part, const PowerMeter& whole) {
  return whole.sum > 0 ? part.sum / whole.sum : 0;
}

// Filters each channel's block in place, section by section. Two channels go
// side by side, so one's recurrence runs while the other's waits: the sum of
// squares of a song's first pass is most of the measuring time.
void FilterBlock(std::vector<FilterChain>& chains, std::vector<std::vector<double>>& x, size_t n) {
  size_t c = 0;
  for (; c + 1 < chains.size(); c += 2) {
    double* xl = x[c].data();
    double* xr = x[c + 1].data();
    const double gl = chains[c].gain, gr = chains[c + 1].gain;
    for (size_t i = 0; i < n; ++i) {
      xl[i] *= gl;
      xr[i] *= gr;
    }
    for (size_t k = 0; k < chains[c].sections.size(); ++k) {
      // On copies, so the state stays in registers rather than going to memory at every sample.
      Biquad l = chains[c].sections[k], r = chains[c + 1].sections[k];
      for (size_t i = 0; i < n; ++i) {
        xl[i] = l.Run(xl[i]);
        xr[i] = r.Run(xr[i]);
      }
      chains[c].sections[k] = l;
      chains[c + 1].sections[k] = r;
    }
  }
  for (; c < chains.size(); ++c)
    for (size_t i = 0; i < n; ++i) x[c][i] = chains[c].Run(x[c][i]);
}

void AddBlock(PowerMeter& m, const std::vector<std::vector<double>>& x, size_t n) {
  for (const std::vector<double>& channel : x) {
    double s[4] = {0, 0, 0, 0};
    size_t i = 0;
    for (; i + 4 <= n; i += 4)
      for (int j = 0; j < 4; ++j) s[j] += channel[i + j] * channel[i + j];
    for (; i < n; ++i) s[0] += channel[i] * channel[i];
    m.sum += s[0] + s[1] + s[2] + s[3];
    m.count += n;
  }
}

}  // namespace

FilterChain AWeighting(double rate) {
  const double pi2 = 2 * std::numbers::pi;
  const double w1 = pi2 * 20.598997, w2 = pi2 * 107.65265, w3 = pi2 * 737.86223, w4 = pi2 * 12194.217;
  FilterChain f;
  f.sections = {
      Bilinear(1, 0, 0, 1, 2 * w1, w1 * w1, rate),           // s² / (s + w1)²
      Bilinear(1, 0, 0, 1, w2 + w3, w2 * w3, rate),          // s² / ((s + w2)(s + w3))
      Bilinear(0, 0, 1, 1, 2 * w4, w4 * w4, rate),           // 1 / (s + w4)²
  };
  f.gain = 1 / Magnitude(f, 1000, rate);
  return f;
}

FilterChain HighPass(double hz, double rate, int order) { return Butterworth(true, hz, rate, order); }
FilterChain LowPass(double hz, double rate, int order) { return Butterworth(false, hz, rate, order); }

double PowerMeter::Db() const {
  if (count == 0 || sum <= 0) return -200;
  return 10 * std::log10(sum / double(count));
}

SongLevels MeasureSong(const char* resource_name, bool per_track) {
  SongLevels out;
  const auto bytes = FindResource(resource_name, "ZVO");
  SongImage image;
  if (!bytes || ReadSongImage(*bytes, 4096, image)) return out;
  const SongHeader& h = image.header;
  const int32_t bar = h.meter_a * h.meter_b;

  // The lead window: eight bars from the bar where the tune's first note sounds.
  int32_t first_note = -1;
  for (size_t i = 0; i < image.tracks[0].note_count && first_note < 0; ++i)
    if (ImageKey(image, 0, i) != kNone) first_note = ImagePosition(image, 0, i);
  if (first_note < 0 || bar <= 0) return out;
  const int32_t window_begin = first_note / bar * bar;
  const int32_t window_end = std::min<int32_t>(window_begin + 8 * bar, h.loop_end);
  for (int t = 0; t < 8; ++t) {
    double sum = 0;
    int n = 0, lo = 999, hi = -1;
    for (size_t i = 0; i < image.tracks[t].note_count; ++i) {
      const int32_t pos = ImagePosition(image, t, i);
      const uint8_t key = ImageKey(image, t, i);
      if (key == kNone || pos < window_begin || pos >= window_end) continue;
      sum += key;
      ++n;
      lo = std::min<int>(lo, key);
      hi = std::max<int>(hi, key);
    }
    out.mean_key[t] = n ? sum / n : -1;
    out.lowest_key[t] = n ? lo : -1;
    out.highest_key[t] = n ? hi : -1;
  }

  EngineSetRepeatOne(0);
  JoinEngineToSoundDevice();
  if (!OpenSoundDevice()) return out;
  EngineLoadSong(resource_name);
  EngineSetBar(0);
  SoundDevice* device = engine_device.load();
  PcmFormat format{};
  const uint32_t block_frames = 1024;
  if (!EnginePlay() || !device || !GetAudioOutputFormat(&format) || !UseStemMixing(device, true, block_frames)) {
    CloseSoundDevice();
    return out;
  }
  const double rate = format.samples_per_sec;
  const int channels = format.channels;
  const uint16_t bits = format.bits_per_sample;
  const double frames_per_step = h.step_ms / 1000.0 * rate;
  const uint64_t pass_frames = uint64_t(h.loop_end * frames_per_step);
  const uint64_t lead_begin = uint64_t(window_begin * frames_per_step);
  const uint64_t lead_end = uint64_t(window_end * frames_per_step);

  // Filters per channel: mix high-pass, mix A, tune A, rest A, mix low-pass;
  // per track a full-band meter and a 5 kHz high-pass.
  std::vector<FilterChain> mix_hp(channels, HighPass(150, rate, 2)), mix_a(channels, AWeighting(rate)),
      tune_a(channels, AWeighting(rate)), rest_a(channels, AWeighting(rate)), mix_low(channels, LowPass(100, rate, 4)),
      mix_dc(channels, HighPass(20, rate, 2));
  std::vector<std::vector<FilterChain>> track_high(kLevelTracks, std::vector<FilterChain>(channels, HighPass(5000, rate, 4))),
      track_dc(kLevelTracks, std::vector<FilterChain>(channels, HighPass(20, rate, 2)));
  PowerMeter hp, aw, tune, rest, low, whole;
  std::array<PowerMeter, kLevelTracks> track_all, track_hf;
  double peak = 0;

  std::vector<uint8_t> block(size_t(block_frames) * format.block_align);
  std::vector<std::vector<double>> mix(channels, std::vector<double>(block_frames)), work;
  uint64_t frame = 0;
  bool stems_on = true;
  while (frame < pass_frames) {
    const uint32_t n = uint32_t(std::min<uint64_t>(block_frames, pass_frames - frame));
    // Past the lead window only the mix is needed, and the plain mixer is quicker.
    if (stems_on && !per_track && frame >= lead_end) stems_on = !UseStemMixing(device, false);
    RenderAudio(block.data(), n);
    const uint8_t* tune_bytes = stems_on ? StemAudio(device, 0) : nullptr;
    for (int c = 0; c < channels; ++c) {
      double block_peak = 0;
      for (uint32_t f = 0; f < n; ++f) {
        const double m = Sample(&block[size_t(f) * format.block_align], c, bits);
        mix[c][f] = m;
        const double a = std::fabs(m);
        block_peak = a > block_peak ? a : block_peak;
      }
      peak = std::max(peak, block_peak);
    }
    work = mix;
    FilterBlock(mix_hp, work, n);
    AddBlock(hp, work, n);
    work = mix;
    FilterBlock(mix_a, work, n);
    AddBlock(aw, work, n);
    if (per_track) {
      // The voices' DC offset is no sound: band shares are of what lies above 20 Hz.
      work = mix;
      FilterBlock(mix_dc, work, n);
      AddBlock(whole, work, n);
      FilterBlock(mix_low, work, n);
      AddBlock(low, work, n);
    }
    if (tune_bytes && frame < lead_end) {
      // The tune and the rest (the mix less the tune), weighted from the start so
      // the filters have settled when the window opens.
      std::vector<std::vector<double>> tune_block(channels, std::vector<double>(n));
      work = mix;
      for (int c = 0; c < channels; ++c)
        for (uint32_t f = 0; f < n; ++f) {
          tune_block[c][f] = Sample(tune_bytes + size_t(f) * format.block_align, c, bits);
          work[c][f] -= tune_block[c][f];
        }
      FilterBlock(tune_a, tune_block, n);
      FilterBlock(rest_a, work, n);
      const size_t from = size_t(std::max<uint64_t>(lead_begin, frame) - frame);
      const size_t to = size_t(std::min<uint64_t>(lead_end, frame + n) - frame);
      for (int c = 0; c < channels; ++c)
        for (size_t f = from; f < to; ++f) {
          tune.Add(tune_block[c][f]);
          rest.Add(work[c][f]);
        }
    }
    if (per_track) {
      for (int s = 0; s < kLevelTracks; ++s) {
        const uint8_t* stem = StemAudio(device, s);
        if (!stem) continue;
        for (uint32_t f = 0; f < n; ++f)
          for (int c = 0; c < channels; ++c) {
            const double v = track_dc[s][c].Run(Sample(stem + size_t(f) * format.block_align, c, bits));
            track_all[s].Add(v);
            track_hf[s].Add(track_high[s][c].Run(v));
          }
      }
    }
    frame += n;
  }
  if (stems_on) (void)UseStemMixing(device, false);   // off again on the device it was on for
  CloseSoundDevice();

  out.ok = true;
  out.rate = format.samples_per_sec;
  out.lead_db = tune.Db() - rest.Db();
  out.loudness_hp150_db = hp.Db();
  out.loudness_a_db = aw.Db();
  out.peak_db = peak > 0 ? 20 * std::log10(peak) : -200;
  out.below_100_share = ShareOf(low, whole);
  for (int s = 0; s < kLevelTracks; ++s) {
    out.track_db[s] = track_all[s].Db();
    out.above_5k_share[s] = ShareOf(track_hf[s], track_all[s]);
  }
  return out;
}
