#pragma once
// Between the Win32 window (win32_desktop.cpp, which includes windows.h) and
// our window and menu models (win32_model.cpp, which includes the model
// headers). The two cannot meet in one file: the system's headers declare
// functions and macros of the same names as the models' (PostQuitMessage,
// WM_CREATE, InsertMenuItem). Texts cross as Shift-JIS.
#include <cstdint>
#include <string>
#include <vector>

struct PlatformWindow;

namespace win32_model {

// The client area, in px (window.h's, which this side cannot include).
constexpr int32_t kWidth = 320;
constexpr int32_t kHeight = 240;

// What changed in the model, as the listeners report it.
enum Change : uint32_t { kPixels = 1, kTitle = 2, kMenus = 4 };
// Called on the changing thread; must only post and return.
using ChangeNotice = void (*)(uint32_t changes);
using QuitNotice = void (*)(int32_t exit_code);

struct MenuEntry {
  enum class Kind { command, separator, popup } kind = Kind::command;
  uint16_t id = 0;
  std::string text;   // Shift-JIS
  bool checked = false;
  bool is_default = false;
  std::vector<MenuEntry> items;
};

struct PixelChange {
  int32_t left = 0, top = 0, right = 0, bottom = 0;   // empty when nothing changed
  uint64_t due_frame = 0;
};

// Listens to `window`, its menus and the quit request; null notices stop listening.
void Listen(PlatformWindow* window, ChangeNotice changes, QuitNotice quit);
// True once a quit was asked; *code receives its code.
bool QuitAsked(int32_t* code);

// The model's state, taken on the window thread.
std::string Title(PlatformWindow* window);
std::vector<MenuEntry> Menus(PlatformWindow* window);
// Copies the changed pixels into `pixels` (the whole client area, 0x00RRGGBB, rows top first).
PixelChange TakePixels(PlatformWindow* window, std::vector<uint32_t>& pixels);
// Milliseconds until the output plays `due_frame` (0 when now, past or unknown).
int32_t MillisecondsUntil(uint64_t due_frame);

// The user's actions, to the window's procedure.
void Command(PlatformWindow* window, uint16_t id);
void Activate(PlatformWindow* window, bool active);
void Close(PlatformWindow* window);

// Message boxes and the screen: installs how boxes are shown (null restores the default).
using MessageBoxShower = void (*)(const char* text, const char* caption);
void ShowMessageBoxesWith(MessageBoxShower shower);
void NoteScreenSize(int32_t width, int32_t height);

}  // namespace win32_model
