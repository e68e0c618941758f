// plinkat-headless [--edition E]: starts the edition as the desktop program
// does (start-up in order, sound on the virtual clock, its audio rendered
// and dropped), then reads lines from standard input. After start-up and
// after each line it prints the state and a line ".":
//   input    command ID | ticks N | active 0|1 | dismiss
//   state    title <window title>
//            popup <text> / item <id> <text> / separator   (a popup's items indented
//            by two spaces; " [checked]", " [default]" appended)
//            song <current_song_index>
//            engine <playing|stopped> position <p> pass <loop_count> volume <master_volume>
//            strip <strip_x>
//            box <caption> | <text>      while a message box is open (CR LF shown as \n)
// Texts are UTF-8. An unknown line changes nothing and prints "error <line>"
// to standard error (the line's first bytes, escaped); a line longer than
// kLongestLine is read no further and is such a line. The quit command ends
// the program with its exit code; running out of memory ends it with one
// line and status 1.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <new>
#include <string>
#include <vector>

#include "display/scan_strip.h"
#include "editions/edition_profile.h"
#include "editions/edition_resources.h"
#include "engine/engine.h"
#include "engine/engine_hooks.h"
#include "platform/audio/audio_output.h"
#include "platform/system/instance.h"
#include "platform/window/menu.h"
#include "platform/window/message_box.h"
#include "platform/window/message_loop.h"
#include "platform/system/resources.h"
#include "platform/system/text.h"
#include "platform/time/virtual_clock.h"
#include "platform/window/window.h"
#include "shell/main_window.h"
#include "shell/song_menus.h"

namespace {

// No line of the protocol comes near this; the rest of a longer line is skipped unread into memory.
constexpr size_t kLongestLine = 4096;

// The open message box, if any (caption, text), in UTF-8. Main thread only:
// every message of this program runs on it.
bool box_open = false;
std::string box_caption, box_text;

void RecordBox(const char* text, const char* caption) {
  box_open = true;
  box_caption = ShownShiftJis(caption);
  box_text.clear();
  for (char c : ShownShiftJis(text)) {
    if (c == '\r') continue;
    if (c == '\n') box_text += "\\n";
    else box_text += c;
  }
}

uint64_t ticks_seen = 0;   // every tick steps the strip

void CountTick() { ++ticks_seen; }

void PrintMenu(const std::vector<MenuItemView>& items, const std::string& indent) {
  for (const MenuItemView& v : items) {
    std::string line = indent;
    if (v.kind == MenuItemView::Kind::separator) line += "separator";
    else if (v.kind == MenuItemView::Kind::popup) line += "popup " + ShownShiftJis(v.text);
    else line += "item " + std::to_string(v.id) + " " + ShownShiftJis(v.text);
    if (v.checked) line += " [checked]";
    if (v.is_default) line += " [default]";
    std::cout << line << "\n";
    PrintMenu(v.items, indent + "  ");
  }
}

void PrintState(PlatformWindow* window) {
  char title[256];
  GetWindowTitle(window, title, sizeof title);
  std::cout << "title " << ShownShiftJis(title) << "\n";
  PrintMenu(SnapshotMenu(GetWindowMenu(window)), "");
  const EnginePlayState s = EngineGetPlayState();
  std::cout << "song " << current_song_index.load() << "\n"
            << "engine " << (EngineIsPlaying() ? "playing" : "stopped") << " position " << s.play_position
            << " pass " << s.loop_count << " volume " << s.master_volume << "\n"
            << "strip " << strip_x.load() << "\n";
  if (box_open) std::cout << "box " << box_caption << " | " << box_text << "\n";
  std::cout << "." << std::endl;
}

// Advances the virtual clock by `n` ticks of the running song; nothing while no clock runs.
void Ticks(uint64_t n) {
  PcmFormat f = DefaultOutputFormat();
  (void)GetAudioOutputFormat(&f);   // the pulled output chosen at start-up has one; else the default stands
  // 64 frames are far less than a step, so no tick past the n-th is rendered.
  std::vector<uint8_t> out(size_t(f.block_align) * 64);
  const uint64_t target = ticks_seen + n;
  while (ticks_seen < target && EngineIsPlaying()) RenderAudio(out.data(), 64);
}

bool ReadNumber(const std::string& text, uint64_t max, uint64_t* value) {
  if (text.empty() || text.size() > 10) return false;
  uint64_t v = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + uint64_t(c - '0');
  }
  if (v > max) return false;
  *value = v;
  return true;
}

// Runs one input line; false when it is no line of the protocol.
bool RunLine(PlatformWindow* window, const std::string& line) {
  const size_t space = line.find(' ');
  const std::string verb = line.substr(0, space);
  const std::string arg = space == std::string::npos ? "" : line.substr(space + 1);
  uint64_t n;
  if (verb == "command" && ReadNumber(arg, 65535, &n)) {
    SendWindowMessage(window, WM_COMMAND, uintptr_t(n), 0);
  } else if (verb == "ticks" && ReadNumber(arg, 1000000, &n)) {
    Ticks(n);
  } else if (verb == "active" && (arg == "0" || arg == "1")) {
    SendWindowMessage(window, WM_ACTIVATEAPP, arg == "1" ? 1 : 0, 0);
  } else if (line == "dismiss") {
    box_open = false;
  } else {
    return false;
  }
  return true;
}

// Reads one line into `line`, keeping at most kLongestLine bytes; false at the end of input.
bool ReadLine(std::string& line, bool& too_long) {
  line.clear();
  too_long = false;
  int c;
  while ((c = std::cin.get()) != EOF && c != '\n') {
    if (line.size() < kLongestLine) line += char(c);
    else too_long = true;
  }
  return c != EOF || !line.empty();
}

// The line as "error" shows it: its first bytes, control bytes and others past ASCII escaped.
std::string ShownLine(const std::string& line, bool too_long) {
  std::string out;
  for (size_t i = 0; i < line.size() && i < 80; ++i) {
    const auto byte = static_cast<unsigned char>(line[i]);
    if (byte >= 0x20 && byte < 0x7F) {
      out += line[i];
    } else {
      char escaped[5];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
      out += escaped;
    }
  }
  if (line.size() > 80 || too_long) out += "...";
  return out;
}

int Run(PlatformWindow* window) {
  ObserveEngineTicks(&CountTick);
  // A desktop activates the window as it shows it.
  SendWindowMessage(window, WM_ACTIVATEAPP, 1, 0);
  PrintState(window);
  std::string line;
  bool too_long = false;
  int32_t code = 0;
  while (!QuitRequested(&code) && ReadLine(line, too_long)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (too_long || !RunLine(window, line)) std::fprintf(stderr, "error %s\n", ShownLine(line, too_long).c_str());
    PrintState(window);
  }
  return code;
}

}  // namespace

int main(int argc, char** argv) {
  const char* edition_name = kNewestEditionName;
  for (int i = 1; i < argc; ++i) {
    if (std::string(argv[i]) == "--edition" && i + 1 < argc) {
      edition_name = argv[++i];
    } else if (std::string(argv[i]) == "--help" || std::string(argv[i]) == "-h") {
      std::printf("usage: plinkat-headless [--edition E]\n");
      return 0;
    } else {
      std::fprintf(stderr, "usage: plinkat-headless [--edition E]\n");
      return 2;
    }
  }
  const EditionProfile* edition = FindEditionProfile(edition_name);
  if (!edition) {
    std::fprintf(stderr, "plinkat-headless: unknown edition '%s'\n", edition_name);
    return 2;
  }
  SelectEdition(*edition);
  UseResourceTable(EditionResources(edition_name));
  UseAudioOutput(AudioOutputKind::pulled);
  UseVirtualClock(true);
  SetMessageBoxHandler(&RecordBox);
  // Its own guard: a headless run never keeps the desktop program from starting, nor another run.
  // No other process uses its name, so it is let go at once: no lock file
  // stays behind, whether the run ends, is killed or runs out of memory.
  const std::string guard = "Plinkat-headless-" + std::to_string(getpid());
  int code = 1;
  try {
    PlatformWindow* window = StartPlinkat(guard.c_str());
    ReleaseSingleInstance(guard.c_str());
    // The guard is this process's own, so no other instance holds it: no window is a failure.
    if (!window) {
      std::fputs("plinkat-headless: the program did not start\n", stderr);
      return 1;
    }
    code = Run(window);
    StopPlinkat(window);
  } catch (const std::bad_alloc&) {
    // The program is half started or half stopped: no orderly stop, one line.
    ReleaseSingleInstance(guard.c_str());
    std::cout.flush();
    std::fputs("plinkat-headless: out of memory\n", stderr);
    std::_Exit(1);
  }
  return code;
}
