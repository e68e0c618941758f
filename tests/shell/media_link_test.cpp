// The program as the desktop's media controls see it: its name, launcher and
// edition; what plays, its title without the note sign and its length (the
// next song starts when that time has played); play and stop as the menu
// commands, next and previous around the catalogue's ends, quit.
#include <gtest/gtest.h>

#include <string>

#include "editions/edition_profile.h"
#include "engine/engine.h"
#include "platform/system/text.h"
#include "platform/window/menu.h"
#include "platform/window/message_loop.h"
#include "shell/media_link.h"
#include "shell/song_menus.h"
#include "tests/shell/shell_fixture.h"

namespace {

class MediaLinkTest : public ShellFixture {
 protected:
  void TearDown() override {
    LeaveMediaControls();
    ShellFixture::TearDown();
  }
  const MediaPlayerLink& Link() {
    const MediaPlayerLink* link = CurrentMediaPlayerLink();
    EXPECT_NE(link, nullptr);
    return *link;
  }
  static std::string RowTitle(int32_t row) { return ShownShiftJis(CurrentEdition().catalogue->rows[row].title); }
};

TEST_F(MediaLinkTest, TellsWhatPlaysAndRunsTheCommands) {
  Start("2004-12-14");
  JoinMediaControls("plinkat-2004-12-14");
  const MediaPlayerLink& link = Link();
  EXPECT_EQ(link.identity, "Plinkat 44khz");
  EXPECT_EQ(link.desktop_entry, "plinkat-2004-12-14");
  EXPECT_EQ(link.album, "2004-12-14");
  const int32_t last = int32_t(CurrentEdition().catalogue->count) - 1;

  MediaPlayerState state = link.state();
  EXPECT_FALSE(state.playing);
  EXPECT_EQ(state.track, 0) << "stopped, the row the play command starts";
  EXPECT_EQ("♪ " + state.title, RowTitle(0)) << "the title without its note sign";
  EXPECT_GT(state.length_us, 0);

  const struct {
    void (*command)();
    bool playing;
    int32_t track;
    const char* title_status;
  } kSteps[] = {{link.play, true, 0, "[演奏中]"},     {link.next, true, 1, "[演奏中]"},
                {link.previous, true, 0, "[演奏中]"}, {link.previous, true, last, "[演奏中]"},
                {link.next, true, 0, "[演奏中]"},     {link.play, true, 0, "[演奏中]"},
                {link.stop, false, 0, "[停止中]"},    {link.stop, false, 0, "[停止中]"},
                {link.next, true, 1, "[演奏中]"}};
  int step = 0;
  for (const auto& s : kSteps) {
    SCOPED_TRACE(step++);
    s.command();
    state = link.state();
    EXPECT_EQ(state.playing, s.playing);
    EXPECT_EQ(state.track, s.track);
    EXPECT_EQ("♪ " + state.title, RowTitle(s.track));
    EXPECT_EQ(state.length_us, SongPlayingMs(CurrentEdition().catalogue->rows[s.track].resource_name) * 1000);
    EXPECT_NE(Title().find(s.title_status), std::string::npos) << Title();
  }
  int32_t code = -1;
  EXPECT_FALSE(QuitRequested(&code));
  link.quit();
  EXPECT_TRUE(QuitRequested(&code));
  EXPECT_EQ(code, 0);
}

// The length is the first pass and the fade: auto-advance starts the next
// song when it has played, not a step before or after. Through the change
// the player is playing, also when the menus tell of the new song (while one
// clock has stopped and the next has not started yet).
TEST_F(MediaLinkTest, TheNextSongStartsWhenTheLengthHasPlayedAndPlayingGoesOn) {
  Start("2004-12-14");
  JoinMediaControls("plinkat-2004-12-14");
  Link().play();
  const int64_t length_ms = Link().state().length_us / 1000;
  ASSERT_GT(length_ms, 1000);
  static std::string seen;   // the state at each change of the menus
  seen.clear();
  SetMenuChangeListener(
      [](void*) {
        const MediaPlayerState state = CurrentMediaState();
        seen += (state.playing ? "playing " : "stopped ") + std::to_string(state.track) + ";";
      },
      nullptr);
  // Within half a step (the first song's is 120 ms) of its end, on either side.
  Play(uint32_t(length_ms - 60));
  EXPECT_EQ(current_song_index.load(), 0) << "still the first song just before its end";
  Play(120);
  SetMenuChangeListener(nullptr, nullptr);
  EXPECT_EQ(current_song_index.load(), 1) << "the next song just after";
  EXPECT_NE(seen.find("playing 1;"), std::string::npos) << seen;
  EXPECT_EQ(seen.find("stopped"), std::string::npos) << "never stopped on the way: " << seen;
  EXPECT_TRUE(Link().state().playing);
}

TEST(CatalogueRows, GoAroundTheEnds) {
  const struct {
    int32_t from, steps, count, row;
  } kCases[] = {{0, 1, 5, 1}, {4, 1, 5, 0}, {0, -1, 5, 4}, {3, -1, 5, 2}, {0, 1, 1, 0}, {0, -1, 1, 0}, {2, 1, 0, 0}};
  for (const auto& c : kCases)
    EXPECT_EQ(CatalogueRowFrom(c.from, c.steps, c.count), c.row) << c.from << " " << c.steps << " of " << c.count;
}

TEST(HolderProcess, ReadsTheProcessOfTheHoldersLine) {
  const struct {
    const char* line;
    int64_t pid;
  } kCases[] = {{"Plinkat 44khz, edition 2004-12-14 (process 4242)", 4242},
                {"a (process 1) title (process 77)", 77},
                {"", 0},
                {"Plinkat (process )", 0},
                {"Plinkat (process 12x)", 0},
                {"Plinkat (process 12", 0},
                {"Plinkat (process 99999999999999999999999)", 0}};
  for (const auto& c : kCases) EXPECT_EQ(HolderProcess(c.line), c.pid) << c.line;
}

}  // namespace
