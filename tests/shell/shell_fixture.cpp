#include "tests/shell/shell_fixture.h"

#include <unistd.h>

#include "display/display_target.h"
#include "editions/edition_profile.h"
#include "editions/edition_resources.h"
#include "engine/engine.h"
#include "platform/audio/audio_output.h"
#include "platform/window/menu.h"
#include "platform/window/message_box.h"
#include "platform/window/message_loop.h"
#include "platform/system/text.h"
#include "platform/time/virtual_clock.h"
#include "shell/main_window.h"
#include "shell/song_menus.h"

namespace {

std::vector<std::string> boxes;

void RecordBox(const char* text, const char* caption) {
  boxes.push_back(ShiftJisToUtf8(caption).value() + " | " + ShiftJisToUtf8(text).value());
}

void Print(const std::vector<MenuItemView>& items, const std::string& indent, std::string& out) {
  for (const MenuItemView& v : items) {
    out += indent;
    if (v.kind == MenuItemView::Kind::separator) out += "separator";
    else if (v.kind == MenuItemView::Kind::popup) out += "popup " + ShiftJisToUtf8(v.text).value();
    else out += "item " + std::to_string(v.id) + " " + ShiftJisToUtf8(v.text).value();
    if (v.checked) out += " [checked]";
    if (v.is_default) out += " [default]";
    out += "\n";
    Print(v.items, indent + "  ", out);
  }
}

}  // namespace

void ShellFixture::Start(const char* edition) {
  SelectEdition(*FindEditionProfile(edition));
  const ResourceTable table = EditionResources(edition);
  for (size_t i = 0; i < table.count; ++i) {
    const ResourceEntry& e = table.entries[i];
    resources.Add(e.name, e.type, std::vector<uint8_t>(e.bytes, e.bytes + e.size));
  }
  UseAudioOutput(AudioOutputKind::pulled);
  UseVirtualClock(true);
  SetMessageBoxHandler(&RecordBox);
  boxes.clear();
  ResetQuitRequest();
  EngineSetRepeatOne(0);
  current_song_index = 0;
  SetStripRunning(true);
  window = StartPlinkat(("plinkat-test-" + std::to_string(getpid())).c_str());
  ASSERT_NE(window, nullptr);
}

void ShellFixture::TearDown() {
  if (window) StopPlinkat(window);
  window = nullptr;
  SetMessageBoxHandler(nullptr);
  UseVirtualClock(false);
  UseAudioOutput(AudioOutputKind::device);
  EngineSetRepeatOne(0);
  SelectEdition(*FindEditionProfile(kNewestEditionName));
}

std::string ShellFixture::Menu() const {
  std::string out;
  Print(SnapshotMenu(GetWindowMenu(window)), "", out);
  return out;
}

std::string ShellFixture::Title() const {
  char title[256];
  GetWindowTitle(window, title, sizeof title);
  return ShiftJisToUtf8(title).value();
}

void ShellFixture::Command(uint16_t id) { SendWindowMessage(window, WM_COMMAND, id, 0); }

void ShellFixture::Play(uint32_t ms) {
  PcmFormat f = DefaultOutputFormat();
  EXPECT_EQ(GetAudioOutputFormat(&f), 1);
  std::vector<uint8_t> out(size_t(f.block_align) * 4096);
  for (uint64_t left = uint64_t(ms) * f.samples_per_sec / 1000; left > 0;) {
    const uint32_t n = uint32_t(std::min<uint64_t>(left, 4096));
    RenderAudio(out.data(), n);
    left -= n;
  }
}

std::vector<std::string> ShellFixture::TakeBoxes() {
  std::vector<std::string> out;
  out.swap(boxes);
  return out;
}
