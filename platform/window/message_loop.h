#pragma once
// The message loop's quit request, as commands and the window procedure
// make it: the loop ends with the code of the first request. The desktop
// loop and the headless program both end on it.
// Also the messages a window procedure receives.
// Thread contract: any thread.
#include <cstdint>

struct PlatformWindow;

// Window messages, with the numbers the system gives them.
constexpr uint32_t WM_CREATE = 0x0001;
constexpr uint32_t WM_DESTROY = 0x0002;
constexpr uint32_t WM_PAINT = 0x000F;
constexpr uint32_t WM_CLOSE = 0x0010;
constexpr uint32_t WM_ACTIVATEAPP = 0x001C;
constexpr uint32_t WM_COMMAND = 0x0111;

// A window procedure: the message, its two parameters; what it returns.
using WindowProcedure = intptr_t (*)(PlatformWindow* window, uint32_t message, uintptr_t wparam, intptr_t lparam);

// Asks the message loop to end with `exit_code`; a later request does not change the code.
void PostQuitMessage(int32_t exit_code);
// True once a quit was asked; *exit_code receives its code.
bool QuitRequested(int32_t* exit_code);
// Forgets a quit request (tests, and a new run of the loop).
void ResetQuitRequest();

// Told once of the first quit request, with its code, on the requesting
// thread; a desktop loop uses it to wake up and end. Must return quickly and
// never wait. Null removes it. A request made before the listener was set is
// not replayed: check QuitRequested after setting it.
using QuitListener = void (*)(void* context, int32_t exit_code);
void SetQuitListener(QuitListener listener, void* context);
