#pragma once
// zvo play --watch: the song file is looked at every few hundred ms; once a
// save has settled it is compiled again (song text) or read again (a song
// file) and swapped in under the engine lock, at the step that was playing.
// A save that does not compile leaves the old version playing. Main thread
// only, except where a function says otherwise.
#include <chrono>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/song_format.h"
#include "tools/zvo/zvo_session.h"

// What a look at a file's status sees. Editors save by writing in place
// (size and time change), by renaming a new file over the old one (a new
// inode) or by deleting and creating it; any of these changes the stamp.
struct FileStamp {
  bool present = false;
  int64_t modified_ns = 0;   // last write, in ns since the file system's epoch
  uint64_t size = 0;
  uint64_t inode = 0;        // 0 where the system has none (Windows)
  uint64_t device = 0;
  bool operator==(const FileStamp&) const = default;
};

// The stamp of `path` now; not present when it cannot be looked at.
FileStamp StampOf(const std::string& path);

// Says when a save has settled: the stamp changed and then held still from
// one look to the next. A file half written by a slow writer keeps changing,
// so it is read only once the writer is done (or has paused for a whole look).
class SaveWatch {
 public:
  explicit SaveWatch(const FileStamp& read) : seen_(read) {}
  // One look's stamp; true once per settled change: read the file now.
  bool Settled(const FileStamp& now) {
    if (now != seen_) {
      seen_ = now;
      changed_ = true;
      return false;
    }
    if (!changed_) return false;
    changed_ = false;
    return true;
  }

 private:
  FileStamp seen_;
  bool changed_ = false;
};

// The step after a swap: `at` while the new song still reaches it, else its
// loop start (a step past loop_end would never come round again).
inline int32_t StepAfterSwap(int32_t at, const SongHeader& head) {
  return at < head.loop_end ? at : head.loop_begin;
}

// "bar.beat" of `step`, both from 1 as song text counts bars: a bar is
// meter_a beats of meter_b steps.
inline std::string BarBeat(int32_t step, const SongHeader& head) {
  const int64_t beat_steps = head.meter_b > 0 ? head.meter_b : 1;
  const int64_t bar_steps = beat_steps * (head.meter_a > 0 ? head.meter_a : 1);
  // Floored: a loop may begin before step 0.
  const int64_t bar = (step >= 0 ? step : step - bar_steps + 1) / bar_steps;
  const int64_t beat = (step - bar * bar_steps) / beat_steps;
  return std::to_string(bar + 1) + "." + std::to_string(beat + 1);
}

// What one look at the watched file did.
struct WatchReport {
  enum class Kind { none, reloaded, failed } kind = Kind::none;
  std::string text;   // one line for the terminal; empty with none
};

class SongWatch {
 public:
  // Reads and compiles `path` the first time; false with the reason on
  // stderr. Song text unless the file is a song image (by its magic or a
  // .zvo name), decided here once so that a half-written file never flips it.
  bool Begin(const std::string& path);
  // The version playing now.
  const SongHeader& Head() const { return head_; }
  std::span<const uint8_t> Image() const { return image_; }
  // Looks at the file when a look is due (every kLookEvery); a settled save
  // is read, compiled and swapped in at the playing step.
  WatchReport Look();
  // "file:line:column: message" of the last save that did not compile; empty
  // once a save compiles again.
  const std::string& LastError() const { return last_error_; }

  static constexpr std::chrono::milliseconds kLookEvery{200};

 private:
  // The image of `source`, or false with last_error_ set.
  bool Compile(const std::vector<uint8_t>& source, std::vector<uint8_t>& image, SongHeader& head);
  WatchReport Swap(std::vector<uint8_t> source, std::vector<uint8_t> image, const SongHeader& head);

  std::string path_;
  std::string shown_;          // the path as messages show it
  bool song_text_ = true;
  std::vector<uint8_t> source_;   // the bytes read for the version playing
  std::vector<uint8_t> image_;
  SongHeader head_{};
  std::string last_error_;
  bool text_error_ = false;    // last_error_ is the compiler's "file:line:column: message"
  SaveWatch save_{FileStamp{}};
  std::chrono::steady_clock::time_point next_look_{};
};

// Opens the device, loads the watched song's first version, rewinds and
// plays; false with a message when the device or the clock does not start.
bool StartWatchedSong(const ZvoOptions& options, const SongWatch& watch);
// At the end of a fade: the watched song again from step 0 (there is no next
// song). False when its clock does not start. Timer thread, inside its tick.
bool RestartWatchedSong();
