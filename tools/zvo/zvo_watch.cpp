#include "tools/zvo/zvo_watch.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <mutex>

#include "engine/engine.h"
#include "engine/sequencer.h"
#include "platform/system/file_read.h"
#include "sound/sound_output.h"
#include "tools/songlang/song_text.h"
#include "tools/zvo/zvo_commands.h"

namespace {

std::string CannotPlayAtStepZero(const std::string& shown) {
  return shown + ": cannot play: the clock does not start at a step of 0 ms (a step takes 1 to 65535 ms)";
}

bool EndsWithZvo(const std::string& path) {
  if (path.size() < 4) return false;
  std::string ext = path.substr(path.size() - 4);
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return ext == ".zvo";
}

}  // namespace

#ifdef _WIN32
FileStamp StampOf(const std::string& path) {
  std::error_code error;
  const auto written = std::filesystem::last_write_time(path, error);
  if (error) return {};
  const uintmax_t size = std::filesystem::file_size(path, error);
  if (error) return {};
  const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(written.time_since_epoch());
  return {.present = true, .modified_ns = int64_t(ns.count()), .size = uint64_t(size)};
}
#else
FileStamp StampOf(const std::string& path) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) return {};
  return {.present = true,
          .modified_ns = int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec,
          .size = uint64_t(st.st_size),
          .inode = uint64_t(st.st_ino),
          .device = uint64_t(st.st_dev)};
}
#endif

bool SongWatch::Begin(const std::string& path) {
  path_ = path;
  shown_ = ShownPath(path);
  // The stamp before the read: a save during it is then seen as a change.
  save_ = SaveWatch(StampOf(path));
  next_look_ = std::chrono::steady_clock::now() + kLookEvery;
  if (!ReadWholeFile(path, source_)) return false;
  song_text_ = !EndsWithZvo(path) && SongMagicVersion(source_) == 0;
  if (Compile(source_, image_, head_)) return true;
  // A compile error keeps the form every tool prints, which editors can jump to.
  std::fprintf(stderr, "%s%s\n", text_error_ ? "" : "zvo: ", last_error_.c_str());
  return false;
}

bool SongWatch::Compile(const std::vector<uint8_t>& source, std::vector<uint8_t>& image, SongHeader& head) {
  text_error_ = false;
  if (song_text_) {
    SongData song;
    SongTextError error;
    if (!CompileSongText(std::string_view(reinterpret_cast<const char*>(source.data()), source.size()), song,
                         error)) {
      error.message = ShownText(error.message, 400);
      last_error_ = FormatSongTextError(shown_, error);
      text_error_ = true;
      return false;
    }
    image = EncodeSong(song);
  } else {
    image = source;
  }
  SongImage checked;
  if (const SongFormatError e = ReadSongImage(image, kNoteCapacity, checked)) {
    last_error_ = shown_ + ": not a usable song: " + e.message + " (byte " + std::to_string(e.offset) + ")";
    return false;
  }
  if (checked.header.step_ms == 0) {
    last_error_ = CannotPlayAtStepZero(shown_);
    return false;
  }
  head = checked.header;
  return true;
}

WatchReport SongWatch::Look() {
  const auto now = std::chrono::steady_clock::now();
  if (now < next_look_) return {};
  next_look_ = now + kLookEvery;
  const FileStamp stamp = StampOf(path_);
  if (!save_.Settled(stamp)) return {};
  std::vector<uint8_t> source;
  const FileReadError read = ReadUserFile(path_.c_str(), kLargestInput, false, source);
  const int saved_errno = errno;
  // Written again while being read: the next looks see it change and settle.
  if (StampOf(path_) != stamp) return {};
  const char* const plays_on = " (the old version plays on)";
  if (read != FileReadError::none) {
    last_error_ = "cannot read " + shown_ + ": " +
                  (read == FileReadError::too_large ? "too large" : FileReadErrorText(read, saved_errno));
    return {WatchReport::Kind::failed, last_error_ + plays_on};
  }
  // Empty is how a file looks between its truncation and its new text: wait for the text.
  if (source.empty()) return {};
  if (source == source_) {
    // Saved as it plays (or put back after a bad save): nothing to swap.
    if (last_error_.empty()) return {};
    last_error_.clear();
    return {WatchReport::Kind::reloaded, shown_ + ": as playing"};
  }
  std::vector<uint8_t> image;
  SongHeader head;
  if (!Compile(source, image, head)) return {WatchReport::Kind::failed, last_error_ + plays_on};
  return Swap(std::move(source), std::move(image), head);
}

WatchReport SongWatch::Swap(std::vector<uint8_t> source, std::vector<uint8_t> image, const SongHeader& head) {
  std::unique_lock lock(EngineLock());
  bool restart = false;
  if (song.step_ms != head.step_ms) {
    // The clock ticks at the old step length: stopped (without the lock, as
    // a tick in flight may need it) and started again at the new one.
    lock.unlock();
    restart = EngineIsPlaying();
    EngineStop();
    lock.lock();
  }
  const int32_t at = sequencer.play_position;
  SongLoadFailure why;
  if (!song.LoadFromImage(image, &why)) {
    lock.unlock();
    if (restart) (void)EnginePlay();   // the old song, which did play before
    last_error_ = shown_ + ": the engine has no room for a song";
    return {WatchReport::Kind::failed, last_error_};
  }
  const int32_t to = StepAfterSwap(at, head);
  const bool past_end = at >= head.loop_end;
  song.Seek(to);
  lock.unlock();

  source_ = std::move(source);
  image_ = std::move(image);
  head_ = head;
  last_error_.clear();
  std::string text = "reloaded " + shown_;
  if (!past_end)
    text += " at step " + std::to_string(to) + ", bar " + BarBeat(to, head);
  else
    text += ": it ends at step " + std::to_string(head.loop_end) + " now, so on from its loop start, step " +
            std::to_string(to) + ", bar " + BarBeat(to, head);
  if (restart) {
    // A step of 0 ms was refused by Compile, so the clock starts.
    if (!EnginePlay()) return {WatchReport::Kind::failed, text + "; its clock did not start"};
    text += "; a step of " + std::to_string(head.step_ms) + " ms now: the clock starts again, pass 1";
  }
  return {WatchReport::Kind::reloaded, text};
}

bool StartWatchedSong(const ZvoOptions& options, const SongWatch& watch) {
  if (!SelectZvoEdition(options)) return false;
  JoinEngineToSoundDevice();
  if (!OpenSoundDevice()) {
    std::fprintf(stderr, "zvo: the sound device of edition %s did not start\n", options.edition.c_str());
    return false;
  }
  {
    std::lock_guard lock(EngineLock());
    SongLoadFailure why;
    // Checked by the watch already; only a song without pools (no device) refuses it.
    if (!song.LoadFromImage(watch.Image(), &why)) {
      std::fprintf(stderr, "zvo: %s: the engine has no room for a song\n", ShownPath(options.song_path).c_str());
      return false;
    }
  }
  if (EnginePlay()) return true;
  std::fprintf(stderr, "zvo: %s\n", CannotPlayAtStepZero(ShownPath(options.song_path)).c_str());
  return false;
}

bool RestartWatchedSong() {
  EngineStop();   // the very clock whose tick this is: it returns at once
  EngineSetBar(0);
  return EnginePlay() != 0;
}
