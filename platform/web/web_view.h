#pragma once
// The web page's view of the main window: what the page's script reads to
// draw the canvas, the document title, the HTML menus and the message box.
// Each change of the client area is taken whole as it is made and held until
// the audio the page plays reaches the frame of the tick that drew it
// (platform/window/presentation.h), so the strip moves with the music heard.
// The audio worklet's instance of the program holds nothing: it takes the
// newest picture after each block it renders (TakeWebViewPicture) and posts
// it to the page, which holds it for its sound.
// Titles and menus are handed over in UTF-8; the menu as JSON.
// Limits: one window; the page or the worklet polls, nothing calls it.
// Thread contract: the one thread of the instance (the web build has no other).
#include <cstdint>
#include <string>

#include "platform/window/window.h"

// How the view keeps pictures: `held` queues each change with the output
// frame of its sound for PresentWebView; `taken` keeps only the newest, for
// TakeWebViewPicture, and allocates nothing per change.
enum class WebPictures { held, taken };

// Starts viewing `window` (its whole client area is due at once) and shows
// message boxes through the view. StopWebView removes the listeners.
void StartWebView(PlatformWindow* window, WebPictures pictures = WebPictures::held);
void StopWebView();

// With WebPictures::taken: when the window changed since the last call (or
// the view just started), takes the whole client area into the RGBA pixels,
// sets `*due` to the output frame from which it belongs on screen (0 = at
// once) and returns 1; 0 when nothing changed.
int TakeWebViewPicture(uint64_t* due);

// Presents the newest picture due by output frame `playing` into the RGBA
// pixels (kClientWidth x kClientHeight, rows top first, alpha opaque); 1 when
// they changed since the last call, 0 when not.
int PresentWebView(uint64_t playing);
const uint8_t* WebViewPixels();

// What changed since the last call: kWebTitleChanged, kWebMenuChanged, kWebBoxChanged.
constexpr int kWebTitleChanged = 1;
constexpr int kWebMenuChanged = 2;
constexpr int kWebBoxChanged = 4;
int TakeWebViewChanges();

// The window title in UTF-8.
std::string WebViewTitle();
// The window's menu bar as JSON: an array of items, each
// {"kind":"command","id":N,"text":"...","checked":B,"default":B},
// {"kind":"separator"} or {"kind":"popup","text":"...","items":[...]}.
std::string WebViewMenuJson();
// The open message box as JSON {"caption":"...","text":"..."} (CR LF as a
// newline), or an empty text when none is open; DismissWebViewBox closes it.
std::string WebViewBoxJson();
void DismissWebViewBox();
