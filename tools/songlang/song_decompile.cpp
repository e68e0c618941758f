// Prints a song as text that compiles back to the same bytes. Gaps become
// rests, bar lines mark whole bars, and '@' places whatever does not follow
// from the events before it (out-of-order or coinciding events).
#include <algorithm>
#include <map>

#include "tools/songlang/song_text.h"

namespace {

// Drum names as song texts write them: "bass01".
std::string LowerCase(std::string_view name) {
  std::string out(name);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return out;
}

constexpr int kTokensPerLine = 16;

int64_t FloorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

std::string NoteName(int key) {
  static const char* const kNames[12] = {"c", "c#", "d", "d#", "e", "f",
                                         "f#", "g", "g#", "a", "a#", "b"};
  return kNames[key % 12] + std::to_string(key / 12);
}

// Steps an event takes in the text; what is left of its gap becomes a rest.
// A gap longer than a number of the language (positions span 2^32 steps) is
// left to the rests, which split it.
int64_t TextLength(const std::vector<SongEventData>& events, size_t i) {
  const SongEventData& e = events[i];
  const int64_t own = e.duration > 0 ? e.duration : 1;
  if (i + 1 == events.size()) return own;
  const int64_t gap = int64_t(events[i + 1].position) - e.position;
  if (gap <= 0) return 0;
  if (e.key != kNone && e.duration > 0 && e.duration < gap) return e.duration;
  return gap <= kLargestSongTextNumber ? gap : own;
}

uint8_t DefaultGate(uint8_t key, int64_t len) {
  if (key == kNone) return 0;
  return uint8_t(len > 255 ? 255 : len);
}

template <typename T>
T MostCommon(const std::map<T, int>& counts, T fallback) {
  T best = fallback;
  int best_count = 0;
  for (const auto& [value, count] : counts)
    if (count > best_count) best = value, best_count = count;
  return best;
}

class TrackPrinter {
 public:
  TrackPrinter(const SongTrackData& track, int number, int64_t bar, std::string& out)
      : track_(track), number_(number), bar_(bar), out_(out) {}

  void Print() {
    const auto& events = track_.events;
    std::map<int64_t, int> lengths;
    std::map<int, int> keys;
    for (size_t i = 0; i < events.size(); ++i) {
      if (TextLength(events, i) > 0) ++lengths[TextLength(events, i)];
      if (events[i].key != kNone) ++keys[events[i].key];
    }
    hit_key_ = Drums() ? MostCommon(keys, 27) : -1;
    PrintTrackLine();
    if (events.empty()) return;
    default_length_ = MostCommon<int64_t>(lengths, 1);
    if (default_length_ != 1) Token("l" + std::to_string(default_length_));
    for (size_t i = 0; i < events.size(); ++i) PrintEvent(i);
    if (on_line_ > 0) out_ += "\n";
  }

 private:
  bool Drums() const { return number_ >= kMelodyTrackCount; }

  void PrintTrackLine() {
    out_ += "\ntrack " + std::to_string(number_);
    const int inst = track_.instrument;
    if (!Drums() && inst <= 99) out_ += " wave " + std::to_string(inst);
    else if (Drums() && inst < kDrumNameCount) out_ += " drum " + LowerCase(DrumNameTable[inst]);
    else out_ += " instrument " + std::to_string(inst);
    if (track_.fine_tune != 1000) out_ += " tune " + std::to_string(track_.fine_tune);
    if (track_.pizzicato == 1) out_ += " pizzicato";
    else if (track_.pizzicato != 0) out_ += " pizzicato " + std::to_string(track_.pizzicato);
    if (Drums() && hit_key_ != 27) out_ += " key " + std::to_string(hit_key_);
    out_ += "\n";
  }

  void Token(const std::string& text) {
    if (on_line_ == kTokensPerLine) {
      out_ += "\n";
      on_line_ = 0;
    }
    out_ += on_line_ == 0 ? "  " : " ";
    out_ += text;
    ++on_line_;
  }

  void BarLine() {
    Token("|");
    out_ += "\n";
    on_line_ = 0;
  }

  void Advance(int64_t steps) {
    cursor_ += steps;
    if (bar_ > 0 && steps > 0 && cursor_ % bar_ == 0) BarLine();
  }

  // Up to the next bar line, whole bars as one rest, then the rest of the gap;
  // a rest longer than a number of the language is split (whole bars stay whole).
  void Rests(int64_t to) {
    const int64_t longest = bar_ > 0 ? kLargestSongTextNumber / bar_ * bar_ : kLargestSongTextNumber;
    while (cursor_ < to) {
      int64_t len = to - cursor_;
      if (bar_ > 0) {
        const int64_t boundary = (FloorDiv(cursor_, bar_) + 1) * bar_;
        if (boundary > to) len = to - cursor_;
        else if (cursor_ % bar_ != 0) len = boundary - cursor_;
        else len = std::max<int64_t>(bar_, (to - cursor_) / bar_ * bar_);
      }
      len = std::min(len, longest);
      Token(len == default_length_ ? "r" : "r:" + std::to_string(len));
      Advance(len);
    }
  }

  std::string Pitch(uint8_t key) const {
    if (key == kNone) return "x";
    if (Drums() && key == hit_key_) return "h";
    if (!Drums() && key <= 95) return NoteName(key);
    return "k" + std::to_string(key);
  }

  void PrintEvent(size_t i) {
    const SongEventData& e = track_.events[i];
    const bool out_of_order = i > 0 && e.position <= track_.events[i - 1].position;
    if (out_of_order || e.position < cursor_) {
      Token("@" + std::to_string(e.position));
      cursor_ = e.position;
    } else {
      Rests(e.position);
    }
    if (e.volume_level != kNone) Token("v" + std::to_string(e.volume_level));
    if (e.pan_index != kNone) Token("p" + std::to_string(e.pan_index));
    const int64_t len = TextLength(track_.events, i);
    std::string text = Pitch(e.key);
    if (len != default_length_) text += ":" + std::to_string(len);
    if (e.duration != DefaultGate(e.key, len)) text += "/" + std::to_string(e.duration);
    Token(text);
    Advance(len);
  }

  const SongTrackData& track_;
  int number_;
  int64_t bar_;
  std::string& out_;
  int hit_key_ = -1;
  int64_t default_length_ = 1;
  int64_t cursor_ = 0;
  int on_line_ = 0;
};

std::string LoopPointText(int32_t step, int64_t bar) {
  if (bar > 0 && step % bar == 0) {
    const int64_t number = step / bar + 1;
    if (number <= INT32_MAX) return "bar " + std::to_string(number);
  }
  return std::to_string(step);
}

bool TrackIsDefault(const SongTrackData& t) {
  return t.events.empty() && t.fine_tune == 1000 && t.instrument == 0 && t.pizzicato == 0;
}

}  // namespace

std::string DecompileSong(const SongData& song) {
  const int64_t bar = int64_t(song.meter_a) * song.meter_b;
  std::string out;
  if (song.version == 1) out += "format Zvo-01\n";
  out += "step " + std::to_string(song.step_ms) + "\n";
  out += "meter " + std::to_string(song.meter_a) + " " + std::to_string(song.meter_b) + "\n";
  out += "loop " + LoopPointText(song.loop_begin, bar) + " " + LoopPointText(song.loop_end, bar) + "\n";
  for (int t = 0; t < kTrackCount; ++t) {
    if (TrackIsDefault(song.tracks[t])) continue;
    TrackPrinter(song.tracks[t], t, bar, out).Print();
  }
  for (size_t i = 0; i < song.trailer.size(); ++i) {
    static const char kHex[] = "0123456789abcdef";
    if (i % 16 == 0) out += "\ntrailer";
    out += ' ';
    out += kHex[song.trailer[i] >> 4];
    out += kHex[song.trailer[i] & 15];
  }
  if (!song.trailer.empty()) out += "\n";
  return out;
}
