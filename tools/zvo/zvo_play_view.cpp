#include "tools/zvo/zvo_play_view.h"

#ifdef _WIN32
#include <conio.h>
#include <io.h>
#else
#include <termios.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "tools/zvo/zvo_play_keys.h"

namespace {

#ifndef _WIN32
termios saved_mode{};
#endif
bool keyboard_taken = false;
int lines_drawn = 0;

constexpr int kMeterCells = 6;
constexpr float kMeterFloorDb = -48.0f;

// The meter of one track: its key, M (muted) or S (soloed), and a bar in dB.
std::string TrackCell(const PlayerView& view, int track) {
  const float db = view.peaks[track] > 0 ? 20.0f * std::log10(view.peaks[track]) : kMeterFloorDb;
  const int filled = std::clamp(int(std::lround((db - kMeterFloorDb) / -kMeterFloorDb * kMeterCells)), 0,
                                kMeterCells);
  const bool soloed = view.soloed >> track & 1u, muted = view.muted >> track & 1u;
  std::string cell(1, kMuteKeys[track]);
  cell += soloed ? 'S' : muted ? 'M' : ' ';
  cell += std::string(filled, '#') + std::string(kMeterCells - filled, '.') + ' ';
  return cell;
}

std::string Line(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Line(const char* format, ...) {
  char text[256];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  return std::string(text) + "\x1b[K\n";   // clears what a longer previous line left
}

}  // namespace

#ifdef _WIN32
// The console reads single keys without echo by itself (_getch).
bool TakeKeyboard() {
  keyboard_taken = _isatty(_fileno(stdin)) != 0;
  return keyboard_taken;
}

void RestoreKeyboard() { keyboard_taken = false; }

char ReadKey() { return _kbhit() ? static_cast<char>(_getch()) : '\0'; }
#else
bool TakeKeyboard() {
  if (!isatty(STDIN_FILENO) || tcgetattr(STDIN_FILENO, &saved_mode) != 0) return false;
  termios raw = saved_mode;
  raw.c_lflag &= ~tcflag_t(ICANON | ECHO);   // ISIG stays: Ctrl-C still ends the player
  raw.c_cc[VMIN] = 0;
  raw.c_cc[VTIME] = 0;
  if (tcsetattr(STDIN_FILENO, TCSANOW, &raw) != 0) return false;
  keyboard_taken = true;
  std::atexit(RestoreKeyboard);
  return true;
}

void RestoreKeyboard() {
  if (!keyboard_taken) return;
  tcsetattr(STDIN_FILENO, TCSANOW, &saved_mode);
  keyboard_taken = false;
}

char ReadKey() {
  char c = '\0';
  return read(STDIN_FILENO, &c, 1) == 1 ? c : '\0';
}
#endif

void DrawPlayerView(const PlayerView& v) {
  std::string frame;
  if (lines_drawn > 0) frame += "\x1b[" + std::to_string(lines_drawn) + "A\r";   // back to the block's top
  else frame += "\x1b[?25l";                                                     // no cursor while drawing
  frame += "\x1b[?7l";   // a line wider than the terminal is cut, not wrapped: the block keeps its height
  frame += Line("%s", v.song.c_str());
  frame += Line("%-7s  repeat-one %-3s  step %6d  bar %4s  pass %3d  fade %3d/127", v.playing ? "playing" : "stopped",
                v.repeat_one ? "on" : "off", v.step, v.bar.c_str(), v.pass, v.fade);
  std::string melody = "melody  ", drums = "drums   ";
  for (int t = 0; t < 8; ++t) melody += TrackCell(v, t);
  for (int t = 8; t < 16; ++t) drums += TrackCell(v, t);
  frame += Line("%s", melody.c_str());
  frame += Line("%s", drums.c_str());
  if (v.watching) {
    frame += Line("%s", v.news.empty() ? "watching: each save plays on from the step playing" : v.news.c_str());
    frame += Line("space play/stop  r repeat-one  1-8 q-i mute  Shift+key solo  Ctrl-C quit");
  } else {
    frame += Line("space play/stop  n/p next/previous  r repeat-one  1-8 q-i mute  Shift+key solo  Ctrl-C quit");
  }
  lines_drawn = v.watching ? 6 : 5;
  frame += "\x1b[?7h";
  std::fwrite(frame.data(), 1, frame.size(), stdout);
  std::fflush(stdout);
}

void EndPlayerView() {
  if (lines_drawn > 0) std::fputs("\x1b[?25h", stdout);
  lines_drawn = 0;
  std::fflush(stdout);
}
