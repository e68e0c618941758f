// The commands as a person meets them: the play item and the title through
// start, song change, stop and play again; repeat one song; the version box;
// the volume control; ids outside the table; closing and quitting.
#include <gmock/gmock.h>

#include "display/display_target.h"
#include "display/scan_strip.h"
#include "editions/edition_profile.h"
#include "engine/engine.h"
#include "engine/sequencer.h"
#include "platform/system/launch.h"
#include "platform/window/message_loop.h"
#include "platform/system/text.h"
#include "shell/command_ids.h"
#include "shell/commands.h"
#include "shell/main_window.h"
#include "shell/song_menus.h"
#include "sound/sound_output.h"
#include "tests/shell/shell_fixture.h"
#include "tests/support/song_builder.h"

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

namespace {

class CommandsTest : public ShellFixture {};

// The first line of the menu bar whose text is `text`, or "".
std::string Line(const std::string& menu, const std::string& text) {
  size_t at = 0;
  while (at < menu.size()) {
    size_t end = menu.find('\n', at);
    const std::string line = menu.substr(at, end - at);
    if (line.find(text) != std::string::npos) return line.substr(line.find_first_not_of(' '));
    at = end + 1;
  }
  return "";
}

TEST_F(CommandsTest, ThePlayItemAndTheTitleFollowStartSongChangeStopAndPlayAgain) {
  Start("2004-12-14");
  EXPECT_EQ(Title(), "Plinkat 44khz [停止中]");
  EXPECT_EQ(Line(Menu(), "再生"), "item 40007 ■再生");
  Command(40007);   // play: row 0
  EXPECT_EQ(Line(Menu(), "停止"), "item 40010 ■停止");
  EXPECT_EQ(Title(), "Plinkat 44khz [演奏中]");
  EXPECT_TRUE(EngineIsPlaying());
  Command(40020);   // another song: the item and the title stay
  EXPECT_EQ(current_song_index.load(), 7);
  EXPECT_EQ(Line(Menu(), "停止"), "item 40010 ■停止");
  EXPECT_EQ(Title(), "Plinkat 44khz [演奏中]");
  Command(40010);   // stop
  EXPECT_FALSE(EngineIsPlaying());
  EXPECT_EQ(Line(Menu(), "演奏"), "item 40007 □演奏");
  EXPECT_EQ(Line(Menu(), "再生"), "") << "never ■再生 again";
  EXPECT_EQ(Title(), "Plinkat 44khz [停止中]");
  EXPECT_EQ(current_song_index.load(), 7) << "stopping keeps the song and its mark";
  Command(40007);   // play again: row 0, not the song stopped
  EXPECT_EQ(current_song_index.load(), 0);
  EXPECT_EQ(Title(), "Plinkat 44khz [演奏中]");
}

TEST_F(CommandsTest, TheStatusWordIsFoundBytewiseFromTheEnd) {
  Start("2002-07-05");
  // "ー" is 81 5B in Shift-JIS: its second byte is "[", which must not be taken for the status.
  SetWindowTitle(window, Utf8ToShiftJis("Plinkat ワールド [停止中]").value().c_str());
  for (int i = 0; i < 3; ++i) {
    SetTitleStatus(window, Utf8ToShiftJis("演奏中").value().c_str());
    SetTitleStatus(window, Utf8ToShiftJis("停止中").value().c_str());
  }
  SetTitleStatus(window, Utf8ToShiftJis("演奏中").value().c_str());
  EXPECT_EQ(Title(), "Plinkat ワールド [演奏中]");
}

// Titles as long as the title buffer takes (255 bytes), "[" at their end:
// the word is cut to what fits, and where not even "]" fits the title stays.
TEST_F(CommandsTest, TheStatusWordFitsTheLongestTitle) {
  Start("2002-07-05");
  const struct {
    size_t length;      // of the title, its last byte "["
    const char* after;  // the title's end afterwards
  } rows[] = {
      {246, "[PLAYING]"},   // room to spare
      {247, "[PLAYING]"},   // exactly 255 bytes with the word
      {250, "[PLAY]"},
      {254, "[]"},          // room for "]" only
      {255, "["},           // none: unchanged (the room once wrapped to a huge count)
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.length);
    SetWindowTitle(window, (std::string(row.length - 1, 'A') + "[").c_str());
    SetTitleStatus(window, "PLAYING");
    char title[1024];   // the whole title the window holds, not only what a 256-byte buffer shows
    ASSERT_LT(GetWindowTitle(window, title, sizeof title), 256);
    EXPECT_EQ(std::string(title), std::string(row.length - 1, 'A') + row.after);
  }
}

TEST_F(CommandsTest, RepeatOneFreezesAFadeAndReleasingItLetsTheFadeGoOn) {
  Start("2002-06-06");
  Command(40005);
  const int32_t first_pass_ms = song.loop_end * song.step_ms;
  Play(uint32_t(first_pass_ms + 10 * song.step_ms));
  const int32_t fading = EngineGetPlayState().master_volume;
  ASSERT_LT(fading, 127);
  ASSERT_GT(fading, 0);
  Command(40009);
  EXPECT_THAT(Line(Menu(), "一曲だけ"), HasSubstr("[checked]"));
  Play(uint32_t(20 * song.step_ms));
  EXPECT_EQ(EngineGetPlayState().master_volume, fading) << "frozen where it stood";
  Command(40009);
  EXPECT_THAT(Line(Menu(), "一曲だけ"), Not(HasSubstr("[checked]")));
  Play(uint32_t(5 * song.step_ms));
  EXPECT_LT(EngineGetPlayState().master_volume, fading);
}

TEST_F(CommandsTest, TheVersionBoxOfACreditEdition) {
  Start("2001-09-29");
  Command(40003);
  EXPECT_THAT(TakeBoxes(), ElementsAre("Version | Plinkat\r\n2001/09/29\r\nby Quorvel\r\n\r\nｲﾗｽﾄ by Ulvane"));
}

TEST_F(CommandsTest, TheVolumeCommandStartsAMixerOrSaysItCouldNot) {
  Start("2004-12-14");
  SetVolumeControlCandidates({"/nonexistent/mixer", "/bin/true"});
  Command(40066);
  EXPECT_THAT(TakeBoxes(), IsEmpty()) << "the second candidate started";
  SetVolumeControlCandidates({"/nonexistent/mixer", "relative/path"});
  Command(40007);   // playing: the caption still says stopped
  Command(40066);
  EXPECT_THAT(TakeBoxes(), ElementsAre("Plinkat 44khz [停止中] | ボリューム設定を起動できませんでした"));
  SetVolumeControlCandidates({});
}

TEST_F(CommandsTest, IdsOutsideTheTableChangeNothing) {
  for (const char* edition : {"2004-12-07", "2002-07-05"}) {
    Start(edition);
    Command(40013);
    const std::string menu = Menu(), title = Title();
    const int32_t index = current_song_index.load();
    for (uint16_t id : {0, 40002 + 0, 40048, 40066, 40099, 65535}) {
      if (id == 40002) continue;   // the strip step is a command
      Command(id);
    }
    EXPECT_EQ(Menu(), menu) << edition;
    EXPECT_EQ(Title(), title) << edition;
    EXPECT_EQ(current_song_index.load(), index) << edition;
    EXPECT_TRUE(EngineIsPlaying()) << edition;
    EXPECT_THAT(TakeBoxes(), IsEmpty()) << edition << ": no volume command in this edition";
    TearDown();
  }
}

// A song of 0 ms steps cannot play: chosen, or reached by auto-advance, it
// leaves the program stopped as the stop command would, with no box, and
// the next choice plays.
TEST_F(CommandsTest, ASongThatCannotPlayLeavesTheProgramStopped) {
  Start("2002-06-06");   // rows ORIG03 (40005) and OGAWA (40013)
  resources.Add("OGAWA", "ZVO", SongBuilder().Step(0).Loop(0, 16).Note(0, 0, 40, 2).Bytes());
  Command(40013);
  EXPECT_FALSE(EngineIsPlaying());
  EXPECT_EQ(Title(), "Plinkat [停止中]");
  EXPECT_EQ(Line(Menu(), "演奏"), "item 40007 □演奏") << "the play item stays";
  Play(1000);
  EXPECT_EQ(EngineGetPlayState().play_position, 0);

  Command(40005);
  ASSERT_TRUE(EngineIsPlaying());
  EXPECT_EQ(Title(), "Plinkat [演奏中]");
  Command(40013);   // while a song plays
  EXPECT_FALSE(EngineIsPlaying());
  EXPECT_EQ(Title(), "Plinkat [停止中]");
  EXPECT_EQ(Line(Menu(), "演奏"), "item 40007 □演奏");

  Command(40005);
  ASSERT_TRUE(EngineIsPlaying());
  // The first pass, the fade, then auto-advance to the song that cannot play.
  for (int i = 0; i < 4000 && current_song_index.load() == 0; ++i) Play(200);
  EXPECT_EQ(current_song_index.load(), 1);
  EXPECT_FALSE(EngineIsPlaying());
  EXPECT_EQ(Title(), "Plinkat [停止中]");
  EXPECT_EQ(Line(Menu(), "演奏"), "item 40007 □演奏");
  EXPECT_THAT(TakeBoxes(), IsEmpty());
  Command(40007);
  EXPECT_TRUE(EngineIsPlaying()) << "row 0 plays again";
}

TEST_F(CommandsTest, QuitAndCloseBothEndTheLoopWithCodeZero) {
  Start("2004-12-14");
  int32_t code = -1;
  EXPECT_FALSE(QuitRequested(&code));
  Command(40001);
  ASSERT_TRUE(QuitRequested(&code));
  EXPECT_EQ(code, 0);
  ResetQuitRequest();
  SendWindowMessage(window, WM_CLOSE, 0, 0);
  ASSERT_TRUE(QuitRequested(&code));
  EXPECT_EQ(code, 0);
}

}  // namespace

namespace {

// Start-up as a desktop presents it: shown first, then the picture painted
// and on screen, and only then the sound device (a presenter records when).
struct PresenterLog {
  bool shown = false, painted_after_show = false, sound_open_at_paint = true;
  int paints = 0;
  Colour centre_at_paint = 0;
};
PresenterLog presenter_log;

void RecordShow(PlatformWindow*) { presenter_log.shown = true; }
void RecordPainted(PlatformWindow* window) {
  PresenterLog& log = presenter_log;
  log.painted_after_show = log.shown;
  log.sound_open_at_paint = CurrentSoundDevice() != nullptr;
  const Surface& client = WindowClientPixels(window);
  std::lock_guard hold(client.lock);
  log.centre_at_paint = client.pixels[120 * kClientWidth + 160];
  ++log.paints;
}
const WindowPresenter kRecordingPresenter{.show = &RecordShow, .painted = &RecordPainted};

TEST_F(CommandsTest, StartUpShowsTheWindowAndItsPictureBeforeTheSoundOpens) {
  presenter_log = {};
  SetWindowPresenter(&kRecordingPresenter);
  Start("2004-12-14");
  SetWindowPresenter(nullptr);
  EXPECT_TRUE(IsWindowShown(window));
  EXPECT_TRUE(presenter_log.painted_after_show);
  EXPECT_EQ(presenter_log.paints, 1);
  EXPECT_FALSE(presenter_log.sound_open_at_paint);
  EXPECT_NE(CurrentSoundDevice(), nullptr);
  EXPECT_NE(presenter_log.centre_at_paint, kWindowGrey) << "the picture was on the window when it was presented";
}

TEST_F(CommandsTest, TheMainWindowAndTheActiveStateReachTheDisplayAndLeaveWithTheProgram) {
  Start("2004-12-14");
  EXPECT_EQ(MainWindow(), window);
  EXPECT_EQ(DisplayWindow(), window);
  Command(IDM_PLAY);
  struct Case {
    uintptr_t active;
    bool strip_moves;
  };
  for (const Case c : {Case{0, false}, Case{1, true}}) {
    SendWindowMessage(window, WM_ACTIVATEAPP, c.active, 0);
    EXPECT_EQ(StripRunning(), c.strip_moves);
    const int32_t before = strip_x.load();
    Play(500);
    EXPECT_EQ(strip_x.load() != before, c.strip_moves) << "active " << c.active;
  }
  StopPlinkat(window);
  window = nullptr;
  EXPECT_EQ(MainWindow(), nullptr);
  EXPECT_EQ(DisplayWindow(), nullptr);
}

}  // namespace
