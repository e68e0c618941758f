// The web edition's program: every edition's profile and the core. Two
// instances of it run: the page's (web/page.js) draws the window before
// any sound may start, and the audio worklet's (web/worklet.js), started
// with the same edition and resource pack at the first gesture, plays:
// each block it renders runs the song's ticks on the virtual clock, and
// it posts the pictures, title, menus and box to the page. Each instance
// is driven through these calls on its own one thread.
#include <emscripten/emscripten.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "editions/edition_profile.h"
#include "platform/audio/audio_output.h"
#include "platform/system/resources.h"
#include "platform/time/virtual_clock.h"
#include "platform/web/resource_pack.h"
#include "platform/web/web_view.h"
#include "platform/window/message_loop.h"
#include "platform/window/window.h"
#include "shell/main_window.h"

namespace {

struct Program {
  std::vector<uint8_t> pack_bytes;   // the resource table points into them
  ResourcePack pack;
  PlatformWindow* window = nullptr;
  PcmFormat format = DefaultOutputFormat();
  std::vector<uint8_t> audio;        // the latest rendered block
  std::string text;                  // the latest text handed to the page
};

Program program;

const char* Hand(std::string text) {
  program.text = std::move(text);
  return program.text.c_str();
}

}  // namespace

extern "C" {

// Starts `edition` with its resource pack (`size` bytes at `pack`, copied):
// 1 started; 0 for an unknown edition or a pack that cannot be read (the
// reason on the console), or when a program runs already. `take_pictures`
// 1: the caller takes each newest picture (plinkat_take_picture, the
// worklet); 0: the view holds them for plinkat_present (the page).
EMSCRIPTEN_KEEPALIVE int plinkat_start(const char* edition, const uint8_t* pack, uint32_t size, int take_pictures) {
  if (program.window) return 0;
  const EditionProfile* profile = FindEditionProfile(edition);
  if (!profile) {
    std::fprintf(stderr, "plinkat: unknown edition '%s'\n", edition);
    return 0;
  }
  program.pack_bytes.assign(pack, pack + size);
  const PackResult read = ReadResourcePack(program.pack_bytes, &program.pack);
  if (!read.ok) {
    std::fprintf(stderr, "plinkat: resources of %s: %s at byte %zu\n", edition, read.message.c_str(), read.offset);
    return 0;
  }
  SelectEdition(*profile);
  UseResourceTable(program.pack.Table());
  // The page pulls the audio as its worklet asks; the song's ticks fire from those pulls.
  UseAudioOutput(AudioOutputKind::pulled);
  UseVirtualClock(true);
  // One page is one program: the page needs no guard against a second copy.
  program.window = StartPlinkat("Plinkat-web");
  if (!program.window) return 0;
  (void)GetAudioOutputFormat(&program.format);   // without a device the default format stands
  StartWebView(program.window, take_pictures ? WebPictures::taken : WebPictures::held);
  // A desktop activates the window as it shows it.
  SendWindowMessage(program.window, WM_ACTIVATEAPP, 1, 0);
  return 1;
}

// Every edition's name, oldest first, as a JSON array.
EMSCRIPTEN_KEEPALIVE const char* plinkat_editions() {
  std::string out = "[";
  for (const EditionProfile* p : AllEditionProfiles()) {
    if (out.size() > 1) out += ',';
    out += std::string("\"") + p->edition_name + '"';
  }
  return Hand(out + "]");
}

// The output format of the audio plinkat_render hands out.
EMSCRIPTEN_KEEPALIVE uint32_t plinkat_output_rate() { return program.format.samples_per_sec; }
EMSCRIPTEN_KEEPALIVE uint32_t plinkat_output_channels() { return program.format.channels; }
EMSCRIPTEN_KEEPALIVE uint32_t plinkat_output_bits() { return program.format.bits_per_sample; }

// Renders the next `frames` frames of the mix (ticks fire on the way); the
// bytes, frames x block align, valid until the next call. A call for no more
// frames than the one before allocates nothing.
EMSCRIPTEN_KEEPALIVE const uint8_t* plinkat_render(uint32_t frames) {
  program.audio.resize(size_t(frames) * program.format.block_align);
  RenderAudio(program.audio.data(), frames);
  return program.audio.data();
}

// Frames rendered so far: a song started now has its first step at this output frame.
EMSCRIPTEN_KEEPALIVE double plinkat_rendered_frames() { return static_cast<double>(RenderedAudioFrames()); }

EMSCRIPTEN_KEEPALIVE void plinkat_command(uint32_t id) {
  if (program.window) SendWindowMessage(program.window, WM_COMMAND, id & 0xFFFF, 0);
}

// The page has (1) or has lost (0) the focus: the strip runs while it has.
EMSCRIPTEN_KEEPALIVE void plinkat_active(int on) {
  if (program.window) SendWindowMessage(program.window, WM_ACTIVATEAPP, on ? 1 : 0, 0);
}

// 1 when the quit command ended the program; the page stops its sound then.
EMSCRIPTEN_KEEPALIVE int plinkat_quit_requested() {
  int32_t code = 0;
  return QuitRequested(&code) ? 1 : 0;
}

// The view (platform/web/web_view.h); `playing` is the output frame heard now.
EMSCRIPTEN_KEEPALIVE int plinkat_present(double playing) { return PresentWebView(static_cast<uint64_t>(playing)); }
EMSCRIPTEN_KEEPALIVE const uint8_t* plinkat_pixels() { return WebViewPixels(); }
// With pictures taken: the output frame of the newest picture, now in
// plinkat_pixels (0 = at once), or -1 when the window has not changed.
EMSCRIPTEN_KEEPALIVE double plinkat_take_picture() {
  uint64_t due = 0;
  return TakeWebViewPicture(&due) ? static_cast<double>(due) : -1.0;
}
EMSCRIPTEN_KEEPALIVE int plinkat_changes() { return TakeWebViewChanges(); }
EMSCRIPTEN_KEEPALIVE const char* plinkat_title() { return Hand(WebViewTitle()); }
EMSCRIPTEN_KEEPALIVE const char* plinkat_menu() { return Hand(WebViewMenuJson()); }
EMSCRIPTEN_KEEPALIVE const char* plinkat_box() { return Hand(WebViewBoxJson()); }
EMSCRIPTEN_KEEPALIVE void plinkat_dismiss_box() { DismissWebViewBox(); }

}  // extern "C"
