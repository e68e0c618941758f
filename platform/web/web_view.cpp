#include "platform/web/web_view.h"

#include <vector>

#include "platform/system/text.h"
#include "platform/window/menu.h"
#include "platform/window/message_box.h"
#include "platform/window/presentation.h"

namespace {

// The page's one thread reads and writes all of it.
struct WebView {
  PlatformWindow* window = nullptr;
  std::vector<Colour> taken;          // the client area as last taken
  PresentationQueue queue;
  std::vector<uint8_t> rgba = std::vector<uint8_t>(size_t(kClientWidth) * kClientHeight * 4, 0xFF);
  bool rgba_changed = false;          // `rgba` holds a picture not yet handed to the page
  WebPictures pictures = WebPictures::held;
  bool picture_waiting = false;       // taken mode: the window changed since the last take
  int changes = 0;
  bool box_open = false;
  std::string box_caption, box_text;
};

WebView view;

// Pictures held for their sound at most: a hidden page draws no frames while
// its sound plays on, and each picture is the whole client area (300 KiB).
constexpr size_t kMostHeldPictures = 32;

void ToRgba(const std::vector<Colour>& pixels) {
  for (size_t i = 0; i < pixels.size(); ++i) {
    const Colour c = pixels[i];
    view.rgba[4 * i] = RedOf(c);
    view.rgba[4 * i + 1] = GreenOf(c);
    view.rgba[4 * i + 2] = BlueOf(c);
    view.rgba[4 * i + 3] = 0xFF;
  }
}

// A tick draws the strip ahead of its sound: take the picture now, show it when heard.
void OnWindowChange(void*, const Rect&, uint64_t) {
  // Inside a tick of the worklet's render: only note it, the worklet takes it after the block.
  if (view.pictures == WebPictures::taken) {
    view.picture_waiting = true;
    return;
  }
  uint64_t due = 0;
  const Rect changed = TakeWindowChanges(view.window, view.taken, &due);
  if (changed.Empty()) return;
  view.queue.Push({view.taken, changed, due});
  // The oldest is shown as if its time had come: the next presentation shows it or a newer one.
  PendingFrame oldest;
  while (view.queue.Size() > kMostHeldPictures && view.queue.TakeDue(view.queue.FramesUntilNext(0), &oldest)) {
    ToRgba(oldest.pixels);
    view.rgba_changed = true;
  }
}

void OnStateChange(void*) { view.changes |= kWebTitleChanged | kWebMenuChanged; }
void OnMenuChange(void*) { view.changes |= kWebMenuChanged; }

void OnMessageBox(const char* text, const char* caption) {
  view.box_open = true;
  view.box_caption = ShownShiftJis(caption);
  view.box_text.clear();
  for (char c : ShownShiftJis(text))
    if (c != '\r') view.box_text += c;
  view.changes |= kWebBoxChanged;
}

void AppendJsonString(std::string& out, const std::string& text) {
  out += '"';
  for (char c : text) {
    const auto b = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (b < 0x20) {
      static const char kHex[] = "0123456789abcdef";
      out += "\\u00";
      out += kHex[b >> 4];
      out += kHex[b & 15];
    } else {
      out += c;
    }
  }
  out += '"';
}

void AppendMenuJson(std::string& out, const std::vector<MenuItemView>& items) {
  out += '[';
  for (size_t i = 0; i < items.size(); ++i) {
    const MenuItemView& v = items[i];
    if (i) out += ',';
    if (v.kind == MenuItemView::Kind::separator) {
      out += "{\"kind\":\"separator\"}";
    } else if (v.kind == MenuItemView::Kind::popup) {
      out += "{\"kind\":\"popup\",\"text\":";
      AppendJsonString(out, ShownShiftJis(v.text));
      out += ",\"items\":";
      AppendMenuJson(out, v.items);
      out += '}';
    } else {
      out += "{\"kind\":\"command\",\"id\":" + std::to_string(v.id) + ",\"text\":";
      AppendJsonString(out, ShownShiftJis(v.text));
      out += std::string(",\"checked\":") + (v.checked ? "true" : "false");
      out += std::string(",\"default\":") + (v.is_default ? "true" : "false") + '}';
    }
  }
  out += ']';
}

}  // namespace

void StartWebView(PlatformWindow* window, WebPictures pictures) {
  view.window = window;
  view.pictures = pictures;
  view.taken.clear();   // the first take is then the whole client area, whatever the view took before
  view.queue = PresentationQueue();
  view.rgba_changed = false;
  view.changes = kWebTitleChanged | kWebMenuChanged;
  SetMessageBoxHandler(&OnMessageBox);
  SetWindowChangeListener(window, &OnWindowChange, nullptr);
  SetWindowStateListener(window, &OnStateChange, nullptr);
  SetMenuChangeListener(&OnMenuChange, nullptr);
  // What the window holds already is due at once.
  OnWindowChange(nullptr, {0, 0, kClientWidth, kClientHeight}, 0);
}

int TakeWebViewPicture(uint64_t* due) {
  if (!view.window || !view.picture_waiting) return 0;
  view.picture_waiting = false;
  uint64_t frame = 0;
  TakeWindowChanges(view.window, view.taken, &frame);   // `taken` holds the whole area either way
  ToRgba(view.taken);
  *due = frame;
  return 1;
}

void StopWebView() {
  if (!view.window) return;
  SetWindowChangeListener(view.window, nullptr, nullptr);
  SetWindowStateListener(view.window, nullptr, nullptr);
  SetMenuChangeListener(nullptr, nullptr);
  SetMessageBoxHandler(nullptr);
  view.window = nullptr;
}

int PresentWebView(uint64_t playing) {
  PendingFrame frame;
  if (view.queue.TakeDue(playing, &frame)) ToRgba(frame.pixels);
  else if (!view.rgba_changed) return 0;
  view.rgba_changed = false;
  return 1;
}

const uint8_t* WebViewPixels() { return view.rgba.data(); }

int TakeWebViewChanges() {
  const int changes = view.changes;
  view.changes = 0;
  return changes;
}

std::string WebViewTitle() {
  if (!view.window) return "";
  char title[512];
  GetWindowTitle(view.window, title, sizeof title);
  return ShownShiftJis(title);
}

std::string WebViewMenuJson() {
  std::string out;
  AppendMenuJson(out, view.window ? SnapshotMenu(GetWindowMenu(view.window)) : std::vector<MenuItemView>{});
  return out;
}

std::string WebViewBoxJson() {
  if (!view.box_open) return "";
  std::string out = "{\"caption\":";
  AppendJsonString(out, view.box_caption);
  out += ",\"text\":";
  AppendJsonString(out, view.box_text);
  return out + '}';
}

void DismissWebViewBox() {
  view.box_open = false;
  view.changes |= kWebBoxChanged;
}
