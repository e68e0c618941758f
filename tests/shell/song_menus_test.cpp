// The song menus: built in catalogue order in both layouts with the
// placeholders gone, the bold mark moving with each start (across the two
// menus at row 18 and back to row 0 after the last), auto-advance through a
// two-row edition, the window's size and place, and a user's choice against
// auto-advance on another thread.
#include <gmock/gmock.h>

#include <atomic>
#include <random>
#include <thread>

#include "display/screen_surface.h"
#include "display/title_card.h"
#include "editions/edition_profile.h"
#include "engine/engine.h"
#include "platform/audio/audio_output.h"
#include "platform/window/menu.h"
#include "platform/window/message_box.h"
#include "platform/window/system_metrics.h"
#include "platform/system/text.h"
#include "platform/time/virtual_clock.h"
#include "shell/main_window.h"
#include "shell/song_menus.h"
#include "tests/shell/shell_fixture.h"
#include "tests/support/song_builder.h"

using ::testing::HasSubstr;
using ::testing::Not;

namespace {

class SongMenusTest : public ShellFixture {};

// The ids of a popup's command items, in order, and which one is bold (0 = none).
struct SongItems {
  std::vector<int32_t> ids;
  int32_t bold = 0;
};
SongItems ItemsOf(PlatformWindow* window, int position) {
  SongItems out;
  const std::vector<MenuItemView> bar = SnapshotMenu(GetWindowMenu(window));
  for (const MenuItemView& v : bar[size_t(position)].items) {
    if (v.kind != MenuItemView::Kind::command) continue;
    out.ids.push_back(v.id);
    if (v.is_default) out.bold = v.id;
  }
  return out;
}

TEST_F(SongMenusTest, EveryEditionsMenusHoldItsCatalogueInOrderWithoutPlaceholders) {
  for (const EditionProfile* edition : AllEditionProfiles()) {
    SCOPED_TRACE(edition->edition_name);
    Start(edition->edition_name);
    EXPECT_THAT(Menu(), Not(HasSubstr("dummy")));
    std::vector<int32_t> expected;
    for (const SongCatalogueEntry& row : edition->catalogue->Rows()) expected.push_back(row.command_id);
    std::vector<int32_t> shown = ItemsOf(window, 1).ids;
    if (edition->song_menu_layout == SongMenuLayout::two_song_menus) {
      const std::vector<int32_t> second = ItemsOf(window, 2).ids;
      EXPECT_EQ(shown.size(), 18u);
      shown.insert(shown.end(), second.begin(), second.end());
    } else {
      ASSERT_EQ(shown.back(), 40009) << "the repeat item stays below the songs";
      shown.pop_back();
    }
    EXPECT_EQ(shown, expected);
    const std::string first_title = ShiftJisToUtf8(edition->catalogue->rows[0].title).value();
    EXPECT_THAT(Menu(), HasSubstr(std::to_string(expected[0]) + " " + first_title));
    TearDown();
  }
}

TEST_F(SongMenusTest, TheBoldMarkCrossesToTheSecondMenuAtRow18AndBackAfterTheLastRow) {
  Start("2004-12-14");
  Command(40030);   // row 17
  EXPECT_EQ(ItemsOf(window, 1).bold, 40030);
  EXPECT_EQ(ItemsOf(window, 2).bold, 0);
  PlayNextSong();
  EXPECT_EQ(current_song_index.load(), 18);
  EXPECT_EQ(ItemsOf(window, 1).bold, 0);
  EXPECT_EQ(ItemsOf(window, 2).bold, 40031);
  Command(40047);   // the last row
  PlayNextSong();
  EXPECT_EQ(current_song_index.load(), 0);
  EXPECT_EQ(ItemsOf(window, 1).bold, 40013);
  EXPECT_EQ(ItemsOf(window, 2).bold, 0);
}

TEST_F(SongMenusTest, ATwoRowEditionAlternatesAtTheEndOfEachFade) {
  Start("2002-06-06");
  Command(40007);
  std::vector<int32_t> rows;
  for (int i = 0; i < 3; ++i) {
    const int32_t before = current_song_index.load();
    // The first pass, then the 64-step fade, then the next song starts.
    for (int step = 0; step < 4000 && current_song_index.load() == before; ++step) Play(200);
    rows.push_back(current_song_index.load());
    EXPECT_EQ(ItemsOf(window, 1).bold, CurrentEdition().catalogue->rows[rows.back()].command_id);
  }
  EXPECT_EQ(rows, (std::vector<int32_t>{1, 0, 1}));
  EXPECT_EQ(Title(), "Plinkat [演奏中]") << "auto-advance leaves the title alone";
}

TEST_F(SongMenusTest, TheWindowIsSizedByEitherFrameRuleAndCentred) {
  // Dialog frame 3, sizing frame 4, caption 18, menu bar 19 on 1024 x 768.
  for (FrameMetrics frame : {FrameMetrics::dialog_frame, FrameMetrics::sizing_frame}) {
    const WindowPlacement p = MainWindowPlacement(frame);
    EXPECT_EQ(p.width, 326);
    EXPECT_EQ(p.height, 283);
    EXPECT_EQ(p.x, 349);
    EXPECT_EQ(p.y, 242);
  }
  SetScreenSize(300, 200);
  EXPECT_EQ(MainWindowPlacement(FrameMetrics::dialog_frame).x, -13) << "not clamped";
  EXPECT_EQ(MainWindowPlacement(FrameMetrics::dialog_frame).y, -41);
  SetScreenSize(1024, 768);
}

// Auto-advance on real timer threads every few milliseconds while the window
// thread sends random commands: no race (ThreadSanitizer), no deadlock, and
// one consistent state at the end: the song of current_song_index plays,
// its item alone is bold and its title is on the picture.
TEST_F(SongMenusTest, RandomCommandsAgainstAutoAdvanceEndInOneConsistentState) {
  Start("2004-12-14");
  StopPlinkat(window);
  window = nullptr;
  // Every song a two-step loop at 10 ms a step: a fade and a hand-over every 0.7 s.
  for (const SongCatalogueEntry& row : CurrentEdition().catalogue->Rows())
    resources.Add(row.resource_name, "ZVO",
                  SongBuilder().Step(10).Loop(0, 2).Note(0, 0, 40, 1, 200).Note(8, 1, 27, 0, 200).Bytes());
  UseVirtualClock(false);
  UseAudioOutput(AudioOutputKind::null_output);
  window = StartPlinkat(("plinkat-test-" + std::to_string(getpid())).c_str());
  ASSERT_NE(window, nullptr);
  SetMessageBoxHandler([](const char*, const char*) {});   // the version box, dismissed at once
  const char* env = std::getenv("PLINKAT_STRESS_COMMANDS");
  const int commands = env ? std::atoi(env) : 20000;
  std::mt19937 random(20261217);
  const auto& rows = CurrentEdition().catalogue->Rows();
  const uint16_t fixed[] = {40007, 40010, 40009, 40003, 40002};
  for (int i = 0; i < commands; ++i) {
    const uint32_t r = random() % 10;
    Command(r < 5 ? uint16_t(rows[random() % rows.size()].command_id) : fixed[r - 5]);
    if (i % 64 == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  if (EngineRepeatOne()) Command(40009);
  Command(40007);
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));   // two hand-overs at least
  std::lock_guard lock(EngineLock());   // no tick moves on while we look
  const int32_t index = current_song_index.load();
  const SongCatalogueEntry& row = rows[size_t(index)];
  EXPECT_TRUE(EngineIsPlaying());
  const bool first = index < 18;
  EXPECT_EQ(ItemsOf(window, first ? 1 : 2).bold, row.command_id);
  EXPECT_EQ(ItemsOf(window, first ? 2 : 1).bold, 0);
  const std::vector<Colour> drawn = CopyPixels(*screen_surface.load());
  DrawTitleCard(row.title);
  EXPECT_EQ(CopyPixels(*screen_surface.load()), drawn) << "the title on the picture is row " << index << "'s";
}

}  // namespace
