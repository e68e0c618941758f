// zvo play: a song through the real audio device, with its position shown
// until the fade ends or Ctrl-C. On a terminal the keyboard steers it (keys
// in zvo_play_keys.h): play and stop, the next and previous song of the
// edition (and on to the next at the end of each fade, as the program does),
// repeat-one, mute and solo per track, with a level meter per track. With
// stdin no terminal it plays the one song and shows one line a step. With
// --watch it plays a song file (or song text) and swaps in each save at the
// step playing (tools/zvo/zvo_watch.h), and starts it again after a fade.
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <thread>

#include "editions/edition_profile.h"
#include "engine/engine.h"
#include "engine/engine_hooks.h"
#include "platform/audio/audio_output.h"
#include "platform/system/resources.h"
#include "platform/audio/audio_device.h"
#include "platform/audio/stem_mix.h"
#include "platform/system/text.h"
#include "platform/time/virtual_clock.h"
#include "sound/sound_output.h"
#include "tools/zvo/zvo_commands.h"
#include "tools/zvo/zvo_note_gate.h"
#include "tools/zvo/zvo_play_keys.h"
#include "tools/zvo/zvo_play_view.h"
#include "tools/zvo/zvo_session.h"
#include "tools/zvo/zvo_watch.h"

namespace {

// Set by the timer thread at the end of the last fade, or by Ctrl-C.
std::atomic<bool> finished{false};
// The catalogue row playing, -1 for a song file; moved on by the timer thread at a fade's end.
std::atomic<int> song_row{-1};
const SongCatalogue* catalogue = nullptr;   // set before the clock runs; read by both threads
// Set before the clock runs (--watch); read by the timer thread at a fade's end.
std::atomic<bool> watching{false};

void OnInterrupt(int) { finished = true; }

// Loads and starts catalogue row `row` (wrapping); false when it cannot play.
// Main thread, or the timer thread inside a tick.
bool StartRow(int row) {
  const int count = int(catalogue->count);
  row = ((row % count) + count) % count;
  song_row = row;
  EngineStop();
  EngineLoadSong(catalogue->rows[row].resource_name);
  EngineSetBar(0);
  return EnginePlay() != 0;
}

// The end of a fade: on to the next song when steering, else the end. Timer thread, inside its tick.
void EndOfFade() {
  // A watched song has no next: the author hears it again from the start.
  if (watching && RestartWatchedSong()) return;
  // A next song that cannot play ends the player as the last fade does.
  if (catalogue != nullptr && song_row >= 0 && StartRow(song_row + 1)) return;
  CloseNoteGate(true);   // the rest of this tick starts nothing of the ending song
  EngineStop();
  finished = true;
}

struct Position {
  int32_t step, pass, fade;
};

Position ReadPosition() {
  const EnginePlayState s = EngineGetPlayState();
  return {s.play_position, s.loop_count + 1, s.master_volume};
}

// A watched file's news between the position lines: a reload on stdout, an
// error on stderr (where editors look for "file:line:column: message").
void PrintWatchReport(const WatchReport& report, bool terminal) {
  if (terminal) std::fputs("\r\x1b[K", stdout);   // over the position line, which comes again below
  std::fflush(stdout);
  std::fprintf(report.kind == WatchReport::Kind::failed ? stderr : stdout, "%s\n", report.text.c_str());
  std::fflush(report.kind == WatchReport::Kind::failed ? stderr : stdout);
}

// The plain player, as it always was: one line a step, or one line redrawn on
// a terminal. A watched song shows its bar as bar.beat, counted from 1 as its text counts bars.
void ShowPositionUntilEnd(int steps_per_bar, SongWatch* watch) {
  const bool terminal = isatty(STDOUT_FILENO);
  int32_t shown_step = -1;
  while (!finished) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    if (watch) {
      const WatchReport report = watch->Look();
      if (report.kind != WatchReport::Kind::none) {
        PrintWatchReport(report, terminal);
        shown_step = -1;
      }
    }
    const Position p = ReadPosition();
    if (p.step == shown_step) continue;   // one line a step when not on a terminal
    shown_step = p.step;
    const std::string bar = watch ? BarBeat(p.step, watch->Head()) : std::to_string(p.step / steps_per_bar);
    std::printf("%sstep %6d  bar %4s  pass %3d  fade %3d/127%s", terminal ? "\r" : "", p.step, bar.c_str(),
                p.pass, p.fade, terminal ? "  " : "\n");
    std::fflush(stdout);
  }
  std::printf("\n");
}

// The name and bar length of what plays now.
struct NowPlaying {
  int row = -2;   // the row these were read for
  std::string name;
  int steps_per_bar = 1;
};

void ReadNowPlaying(const ZvoOptions& options, NowPlaying& now, int steps_per_bar_of_file) {
  now.row = song_row;
  if (now.row < 0) {
    now.name = ZvoSongName(options);
    now.steps_per_bar = steps_per_bar_of_file;
    return;
  }
  const SongCatalogueEntry& entry = catalogue->rows[now.row];
  now.name = std::string(entry.resource_name) + "  " + ShownShiftJis(entry.title);
  // Read from the resources as they are: selecting the edition again would race the timer thread.
  SongImage image;
  auto found = FindResource(entry.resource_name, "ZVO");
  if (found && !ReadSongImage(*found, kNoteCapacity, image))
    now.steps_per_bar = std::max(1, image.header.meter_a * image.header.meter_b);
}

// Does what a key asks. Main thread.
void Steer(const PlayerKey& key, TrackMutes& mutes, bool& playing, SoundDevice* device) {
  switch (key.action) {
    case PlayerAction::play_stop:
      if (playing)
        EngineStop();
      playing = !playing && EnginePlay() != 0;
      break;
    // Without a catalogue (a watched file) there is no other song to go to.
    case PlayerAction::next_song:
      if (catalogue != nullptr) playing = StartRow(song_row + 1);
      break;
    case PlayerAction::previous_song:
      if (catalogue != nullptr) playing = StartRow(song_row < 0 ? -1 : song_row - 1);
      break;
    case PlayerAction::repeat_one: EngineSetRepeatOne(EngineRepeatOne() ? 0 : 1); break;
    case PlayerAction::mute:
    case PlayerAction::solo:
      mutes.Apply(key);
      SetMutedStems(device, mutes.Silent());
      break;
    case PlayerAction::none: break;
  }
}

// The steerable player: keys in, the status block out, every 40 ms.
void SteerUntilEnd(const ZvoOptions& options, int steps_per_bar_of_file, SongWatch* watch) {
  SoundDevice* device = engine_device.load();
  // The started song's device takes it; without it the meters would only stay at zero.
  (void)UseStemMixing(device, true);
  TrackMutes mutes;
  bool playing = true;
  NowPlaying now;
  PlayerView view;
  view.watching = watch != nullptr;
  while (!finished) {
    for (char c = ReadKey(); c != '\0'; c = ReadKey()) Steer(DecodePlayerKey(c), mutes, playing, device);
    if (now.row != song_row) ReadNowPlaying(options, now, steps_per_bar_of_file);
    if (watch) {
      const WatchReport report = watch->Look();
      // An error stays until a save compiles; a reload until the next save.
      if (report.kind != WatchReport::Kind::none) view.news = report.text;
    }
    const Position p = ReadPosition();
    view.song = now.name;
    view.playing = playing;
    view.repeat_one = EngineRepeatOne() != 0;
    view.step = p.step, view.pass = p.pass, view.fade = p.fade;
    view.bar = watch ? BarBeat(p.step, watch->Head()) : std::to_string(p.step / now.steps_per_bar);
    view.muted = mutes.muted, view.soloed = mutes.soloed;
    TakeStemPeaks(device, view.peaks);
    DrawPlayerView(view);
    std::this_thread::sleep_for(std::chrono::milliseconds(40));
  }
  EndPlayerView();
  RestoreKeyboard();
}

}  // namespace

int RunPlay(std::span<char* const> args) {
  ZvoOptions options;
  if (!ParseZvoOptions(args, options)) return 2;
  EngineSetRepeatOne(TakeFlag(options.rest, "--repeat-one") ? 1 : 0);
  const bool watch_file = TakeFlag(options.rest, "--watch");
  if (!TakeSongOperand(options, ZvoUsage("play"))) return 2;
  if (watch_file && !options.song_resource.empty())
    return RefuseArguments("--watch takes a song file, not --song", ZvoUsage("play"));
  std::vector<uint8_t> bytes;
  SongImage image;
  SongWatch watch;
  if (watch_file ? !watch.Begin(options.song_path) : !ReadZvoSong(options, bytes, image)) return 1;

  const bool steer = TakeKeyboard();
  catalogue = steer && !watch_file ? FindEditionProfile(options.edition)->catalogue : nullptr;
  watching = watch_file;
  if (steer && !options.song_resource.empty())
    for (size_t row = 0; row < catalogue->count; ++row)
      if (options.song_resource == catalogue->rows[row].resource_name) song_row = int(row);
  UseVirtualClock(false);
  UseAudioOutput(AudioOutputKind::device);
  InstallSystemAudio();
  JoinEngineToProgram({.PlayNextSong = &EndOfFade});
  InstallNoteGate();
  // Any of the signals that end a session ends the play as Ctrl-C does: the
  // device closes, the terminal is given back.
#ifdef _WIN32
  for (int s : {SIGINT, SIGTERM}) std::signal(s, &OnInterrupt);
#else
  for (int s : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) std::signal(s, &OnInterrupt);
#endif
  if (!(watch_file ? StartWatchedSong(options, watch) : StartZvoSong(options))) return 1;

  const int steps_per_bar = std::max(1, image.header.meter_a * image.header.meter_b);
  SongWatch* const watched = watch_file ? &watch : nullptr;
  if (watched && !steer) {
    std::printf("watching %s: each save plays on from the step playing\n", ShownPath(options.song_path).c_str());
    std::fflush(stdout);
  }
  if (steer)
    SteerUntilEnd(options, steps_per_bar, watched);
  else
    ShowPositionUntilEnd(steps_per_bar, watched);
  EngineStop();
  // Let released notes and drums ring out before the device closes.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  CloseSoundDevice();
  return 0;
}
