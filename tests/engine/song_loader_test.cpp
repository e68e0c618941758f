// The Song record: defaults, pools, the song format reader and both loaders.
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/sequencer.h"
#include "platform/window/message_box.h"
#include "platform/system/text.h"
#include "tests/support/hook_recorder.h"
#include "tests/support/song_builder.h"
#include "tests/support/test_resources.h"

using ::testing::ElementsAre;

namespace {

// The tests build images with SongBuilder, register them as resources or write them to disk, load
// them into the global song and then read its tracks. The recorder shows which voices a load
// prepared.
class SongLoaderTest : public ::testing::Test {
 protected:
  // Setting the defaults also allocates the note pools, without which loads are refused. The calls
  // this makes are dropped.
  void SetUp() override {
    ResetEngineState();
    song.ResetToDefaults();
    hooks.Take();
  }
  void TearDown() override { song.FreePools(); }

  // The events of a track as "position:key:duration:volume:pan".
  static std::vector<std::string> Events(int track) {
    // Follows the links from the first note and not the pool's slots, so an event left over from
    // an earlier song does not show up.
    std::vector<std::string> out;
    for (NoteEvent* e = song.tracks[track].first_note; e; e = e->next)
      out.push_back(std::to_string(e->position) + ":" + std::to_string(e->key) + ":" +
                    std::to_string(e->duration) + ":" + std::to_string(e->volume_level) + ":" +
                    std::to_string(e->pan_index));
    return out;
  }

  HookRecorder hooks;
  TestResources resources;
};

TEST_F(SongLoaderTest, DefaultsAreAnEmptySongWithVoicesOnWaveformZeroAndBass01) {
  EXPECT_EQ(song.step_ms, 128);
  EXPECT_EQ(song.meter_a, 4);
  EXPECT_EQ(song.meter_b, 4);
  EXPECT_EQ(song.note_capacity, 4096);
  EXPECT_EQ(song.loop_begin, 0);
  EXPECT_EQ(song.loop_end, 4080);
  for (const SongTrack& t : song.tracks) {
    EXPECT_EQ(t.first_note, nullptr);
    EXPECT_EQ(t.fine_tune, 1000);
    // The last slot shows that the pool has its full 4096 entries and that they are cleared to the
    // end.
    EXPECT_EQ(t.note_pool[4095].key, kNone);
  }
  // SetUp has already taken the calls of its own reset, so the reset is repeated to record them:
  // eight melody voices, then eight drum voices.
  song.ResetToDefaults();
  std::vector<std::string> calls = hooks.Take();
  ASSERT_EQ(calls.size(), 16u);
  EXPECT_EQ(calls[0], "MakeMelodyInstrument 0 0 0");
  EXPECT_EQ(calls[7], "MakeMelodyInstrument 7 0 0");
  EXPECT_EQ(calls[8], "LoadDrumSample Bass01 0");
  EXPECT_EQ(calls[15], "LoadDrumSample Bass01 7");
}

TEST_F(SongLoaderTest, ReadsHeadTrackSettingsAndColumnsPerTrack) {
  resources.Add("tune", "ZVO",
                SongBuilder()
                    .Step(90).Meter(3, 4).Loop(8, 48)
                    .Track(0, 20, 1003).Track(3, 7, 997, 1).Track(10, 2)
                    .Note(0, 0, 36, 2, 200, 6).Note(0, 4, 40, 1)
                    .Event(3, {5, 255, 0, 100, 0})
                    .Note(10, 2, 27, 0, 180, 12)
                    .Bytes());
  // A note built without volume and pan reads back as 255 in both, as the second event of track 0
  // shows below.
  ASSERT_EQ(song.LoadFromResource("TUNE"), 1);   // names match without regard to case
  EXPECT_EQ(song.step_ms, 90);
  EXPECT_EQ(song.meter_a, 3);
  EXPECT_EQ(song.meter_b, 4);
  EXPECT_EQ(song.loop_begin, 8);
  EXPECT_EQ(song.loop_end, 48);
  EXPECT_EQ(song.tracks[0].instrument, 20);
  EXPECT_EQ(song.tracks[0].fine_tune, 1003);
  EXPECT_EQ(song.tracks[3].pizzicato, 1);
  // Track 1 and 2 are empty and add no bytes: track 3's block follows track 0's pan column.
  EXPECT_THAT(Events(0), ElementsAre("0:36:2:200:6", "4:40:1:255:255"));
  EXPECT_THAT(Events(1), ElementsAre());
  EXPECT_THAT(Events(3), ElementsAre("5:255:0:100:0"));
  EXPECT_THAT(Events(10), ElementsAre("2:27:0:180:12"));
  // Every track's voice is prepared, empty or not; drum track 10 is drum voice 2.
  std::vector<std::string> calls = hooks.Take();
  // The calls come in track order, so the index is the track number. Track 9 was given no settings
  // and gets Bass01, the name for instrument 0; instrument 2 is Snare01.
  EXPECT_EQ(calls[0], "MakeMelodyInstrument 0 20 0");
  EXPECT_EQ(calls[3], "MakeMelodyInstrument 3 7 1");
  EXPECT_EQ(calls[10], "LoadDrumSample Snare01 2");
  EXPECT_EQ(calls[9], "LoadDrumSample Bass01 1");
}

TEST_F(SongLoaderTest, VersionOneIgnoresPizzicatoBytes) {
  // Both images carry a pizzicato byte of 1; only the version in the magic differs.
  for (auto [magic, expected] : {std::pair{"Zvo-01", 0}, std::pair{"Zvo-02", 1}}) {
    resources.Add("p", "ZVO", SongBuilder().Magic(magic).Track(2, 5, 1000, 1).Bytes());
    ASSERT_EQ(song.LoadFromResource("p"), 1) << magic;
    EXPECT_EQ(song.tracks[2].pizzicato, expected) << magic;
  }
}

TEST_F(SongLoaderTest, SixteenEmptyTracksMakeA114ByteSilentSong) {
  std::vector<uint8_t> bytes = SongBuilder().Bytes();
  // An 18-byte head and 16 tracks of 6 bytes each: 18 + 96 = 114, with no note blocks after them.
  ASSERT_EQ(bytes.size(), 114u);
  // A song with a note is loaded first, so the empty lists at the end prove that the second load
  // cleared them.
  resources.Add("silent", "ZVO", SongBuilder().Note(4, 0, 30, 1).Bytes());
  ASSERT_EQ(song.LoadFromResource("silent"), 1);
  resources.Add("silent", "ZVO", bytes);
  ASSERT_EQ(song.LoadFromResource("silent"), 1);
  for (const SongTrack& t : song.tracks) EXPECT_EQ(t.first_note, nullptr);
}

TEST_F(SongLoaderTest, ShorterSongLeavesStaleSlotsUnlinked) {
  // The long song fills slots 0 to 2 of track 0's pool. The short one writes slot 0 and ends its
  // list there.
  resources.Add("long", "ZVO", SongBuilder().Note(0, 0, 30, 1).Note(0, 2, 31, 1).Note(0, 4, 32, 1).Bytes());
  resources.Add("short", "ZVO", SongBuilder().Note(0, 8, 40, 1).Bytes());
  ASSERT_EQ(song.LoadFromResource("long"), 1);
  ASSERT_EQ(song.LoadFromResource("short"), 1);
  EXPECT_THAT(Events(0), ElementsAre("8:40:1:255:255"));
  EXPECT_EQ(song.tracks[0].note_pool[2].position, 4);   // untouched, off the list
}

// Images the loaders refuse; the previous song must stay loaded, untouched.
// The loaders hand back the reader's reason: what is wrong, and at which byte.
struct BadImage {
  const char* why;
  std::vector<uint8_t> bytes;
  SongFormatErrorKind kind;
  size_t offset;
};

std::vector<BadImage> BadImages() {
  using enum SongFormatErrorKind;
  // Offsets point at the faulty field: the 18-byte head, 6 bytes for each earlier track, then +2
  // for the instrument or +4 for the note count. Track 5's count is at 18 + 30 + 4 = 52. An image
  // that is too short reports its own length instead.
  std::vector<BadImage> cases = {
      {"last digit differs", SongBuilder().Magic("Zvo-03").Bytes(), bad_magic, 0},
      {"lower-case first letter", SongBuilder().Magic("zvo-02").Bytes(), bad_magic, 0},
      {"upper-case V and O", SongBuilder().Magic("ZVO-02").Bytes(), bad_magic, 0},
      {"underscore for dash", SongBuilder().Magic("Zvo_01").Bytes(), bad_magic, 0},
      {"five bytes of magic only", {'Z', 'v', 'o', '-', '0'}, too_short, 5},
      {"empty", {}, too_short, 0},
      {"note_count above the pool's 4096 slots", SongBuilder().ClaimNoteCount(5, 4097).Bytes(), too_many_notes,
       18 + 6 * 5 + 4},
      {"drum instrument 12 names no sample", SongBuilder().Track(9, 12).Bytes(), drum_name_out_of_range,
       18 + 6 * 9 + 2},
      {"drum instrument 255", SongBuilder().Track(15, 255).Bytes(), drum_name_out_of_range, 18 + 6 * 15 + 2},
      {"counts claim events the image lacks", SongBuilder().ClaimNoteCount(0, 3).Bytes(), too_short, 114},
  };
  std::vector<uint8_t> full = SongBuilder().Note(0, 0, 36, 1).Note(12, 3, 20, 0).Bytes();
  // The cuts fall right after the magic, one byte before the end of the track settings, one byte
  // before the end of the notes, and a little further inside them.
  for (size_t n : {size_t(6), size_t(113), full.size() - 1, full.size() - 5})
    cases.push_back({"cut short", std::vector<uint8_t>(full.begin(), full.begin() + n), too_short, n});
  return cases;
}

TEST_F(SongLoaderTest, RefusedImagesLeaveThePreviousSongAndCursors) {
  resources.Add("good", "ZVO", SongBuilder().Step(77).Track(0, 9).Note(0, 3, 36, 1).Bytes());
  ASSERT_EQ(song.LoadFromResource("good"), 1);
  // A position other than 0 and a cursor on a real event make a load that resets either of them
  // visible.
  song.Seek(2);
  // The address is kept, so the later check also fails if the cursor was set anew on an equal
  // event.
  NoteEvent* cursor = sequencer.track_cursor[0];
  hooks.Take();
  for (const BadImage& c : BadImages()) {
    resources.Add("bad", "ZVO", c.bytes);
    // A fresh record for each case, so a reason left from the case before cannot pass for this
    // one.
    SongLoadFailure failure;
    EXPECT_EQ(song.LoadFromResource("bad", &failure), 0) << c.why;
    EXPECT_EQ(failure.kind, SongLoadFailure::Kind::not_a_song) << c.why;
    EXPECT_EQ(failure.format.kind, c.kind) << c.why;
    EXPECT_EQ(failure.format.offset, c.offset) << c.why;
    EXPECT_STRNE(failure.format.message, "") << c.why;
    EXPECT_EQ(song.step_ms, 77) << c.why;
    EXPECT_EQ(song.tracks[0].instrument, 9) << c.why;
    EXPECT_THAT(Events(0), ElementsAre("3:36:1:255:255")) << c.why;
    EXPECT_EQ(sequencer.track_cursor[0], cursor) << c.why;
    EXPECT_EQ(sequencer.play_position, 2) << c.why;
  }
  SongLoadFailure failure;
  EXPECT_EQ(song.LoadFromResource("no such song", &failure), 0);
  EXPECT_EQ(failure.kind, SongLoadFailure::Kind::no_such_resource);
  // Nothing was taken inside the loop, so this one check covers all the refused images and the
  // missing resource.
  EXPECT_THAT(hooks.Take(), ElementsAre()) << "a refused load must not touch the voices";
}

TEST_F(SongLoaderTest, EveryTruncationOfAValidSongIsRefused) {
  // Notes on the first and last tracks and on the first drum track let the cuts fall in different
  // note blocks as well as in the head and settings.
  std::vector<uint8_t> full =
      SongBuilder().Note(0, 0, 36, 1).Note(0, 1, 37, 1).Note(8, 0, 20, 0).Note(15, 2, 21, 0).Bytes();
  for (size_t n = 0; n < full.size(); ++n)
    EXPECT_EQ(song.LoadFromImage(std::span(full.data(), n)), 0) << n << " bytes";
  EXPECT_EQ(song.LoadFromImage(full), 1);
  full.push_back(0xEE);   // bytes after the last note block are never read
  EXPECT_EQ(song.LoadFromImage(full), 1);
}

TEST_F(SongLoaderTest, ReaderNamesTheFaultAndItsOffset) {
  SongImage image;
  SongFormatError e = ReadSongImage(SongBuilder().Track(11, 12).Bytes(), 4096, image);
  EXPECT_EQ(e.kind, SongFormatErrorKind::drum_name_out_of_range);
  EXPECT_EQ(e.offset, 18u + 6 * 11 + 2);
  e = ReadSongImage(SongBuilder().ClaimNoteCount(1, 10).Bytes(), 4096, image);
  EXPECT_EQ(e.kind, SongFormatErrorKind::too_short);
  // The same image gives a different fault when the pool has 9 slots: the claim of 10 is checked
  // against the capacity before the missing events are noticed. The count of track 1 is at 18 + 6
  // + 4 = 28.
  e = ReadSongImage(SongBuilder().ClaimNoteCount(1, 10).Bytes(), 9, image);
  EXPECT_EQ(e.kind, SongFormatErrorKind::too_many_notes);
  EXPECT_EQ(e.offset, 18u + 6 + 4);
}

TEST_F(SongLoaderTest, MelodyInstrumentAbove99StillLoads) {
  hooks.Take();
  resources.Add("w", "ZVO", SongBuilder().Track(1, 150).Note(1, 0, 30, 1).Bytes());
  EXPECT_EQ(song.LoadFromResource("w"), 1);
  // The instrument byte is passed on as a signed value: 150 - 256 = -106. Unlike a drum instrument
  // out of range, it does not make the reader refuse the song.
  EXPECT_EQ(hooks.Take()[1], "MakeMelodyInstrument 1 -106 0");   // the voice refuses it
}

NoteEvent* FailingAllocator(uint16_t) { return nullptr; }

TEST_F(SongLoaderTest, SongWithoutPoolsRefusesLoads) {
  resources.Add("ok", "ZVO", SongBuilder().Note(0, 0, 36, 1).Bytes());
  Song fresh;
  // The failing allocator is in place only while this one song sets its defaults; SetUp in later
  // tests needs real pools again.
  SetNotePoolAllocator(&FailingAllocator);
  fresh.ResetToDefaults();
  SetNotePoolAllocator(nullptr);
  EXPECT_FALSE(fresh.HasPools());
  EXPECT_EQ(fresh.note_capacity, 4096);
  EXPECT_EQ(fresh.loop_end, 4080);   // the other defaults are still set
  SongLoadFailure failure;
  EXPECT_EQ(fresh.LoadFromResource("ok", &failure), 0);
  EXPECT_EQ(failure.kind, SongLoadFailure::Kind::no_pools);
  // The global song had pools until now, so this covers a song that lost them as well as one that
  // never got any. TearDown frees them a second time, which must do no harm.
  song.FreePools();
  EXPECT_EQ(song.LoadFromResource("ok"), 0);
}

// The message handler is a plain function, so what it receives is kept in a global that the test
// must clear itself.
std::vector<std::pair<std::string, std::string>> shown;
void RecordMessage(const char* text, const char* caption) { shown.emplace_back(text, caption); }

TEST_F(SongLoaderTest, FileLoaderReadsTheSameBytesAndExplainsFailures) {
  // With the handler in place a failed load records its message, and the test does not wait for
  // someone to close a box.
  SetMessageBoxHandler(&RecordMessage);
  shown.clear();
  const std::string dir = ::testing::TempDir();
  auto write = [&](const std::string& name, const std::vector<uint8_t>& bytes) {
    // The stream is a temporary and closes at the end of this statement, so the bytes are in the
    // file before the loader opens it.
    std::ofstream(dir + name, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return dir + name;
  };
  const std::string good = write("good.zvo", SongBuilder().Step(99).Note(2, 1, 50, 3, 10, 4).Bytes());
  ASSERT_EQ(song.LoadFromFile(good.c_str()), 1);
  EXPECT_EQ(song.step_ms, 99);
  EXPECT_THAT(Events(2), ElementsAre("1:50:3:10:4"));
  EXPECT_TRUE(shown.empty());

  // The box receives Shift-JIS text, so the expected strings are converted from the source's UTF-8
  // before they are compared.
  const std::string cannot_access = Utf8ToShiftJis("ファイルにアクセスできません").value();
  const std::string cannot_use = Utf8ToShiftJis("このファイルは使えません").value();
  // A directory with a song's name exists but cannot be read as a file, which must be told apart
  // from a missing one.
  std::filesystem::create_directories(dir + "dir.zvo");
  // The box says one of its two texts; the reason comes back whole.
  const struct {
    std::string path;
    // A reference to one of the two strings above, which outlive the table.
    const std::string& box;
    SongLoadFailure::Kind kind;
    FileReadError file_error;
    int file_errno;
    SongFormatErrorKind format;
    size_t offset;
  } rows[] = {
      {dir + "missing.zvo", cannot_access, SongLoadFailure::Kind::cannot_read, FileReadError::cannot_open, ENOENT,
       SongFormatErrorKind::none, 0},
      {dir + "dir.zvo", cannot_access, SongLoadFailure::Kind::cannot_read, FileReadError::not_a_file, EISDIR,
       SongFormatErrorKind::none, 0},
      {write("bad.zvo", SongBuilder().Magic("Zvo-2").Bytes()), cannot_use, SongLoadFailure::Kind::not_a_song,
       FileReadError::none, 0, SongFormatErrorKind::bad_magic, 0},
      {write("cut.zvo", SongBuilder().ClaimNoteCount(0, 1).Bytes()), cannot_use, SongLoadFailure::Kind::not_a_song,
       FileReadError::none, 0, SongFormatErrorKind::too_short, 114},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.path);
    shown.clear();
    SongLoadFailure failure;
    EXPECT_EQ(song.LoadFromFile(row.path.c_str(), &failure), 0);
    // Exactly one box for each failure; the check must stop the test here, because the next line
    // reads the first entry.
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], std::make_pair(row.box, std::string("Error (Load)")));
    EXPECT_EQ(failure.kind, row.kind);
    EXPECT_EQ(failure.file_error, row.file_error);
    EXPECT_EQ(failure.file_errno, row.file_errno);
    EXPECT_EQ(failure.format.kind, row.format);
    EXPECT_EQ(failure.format.offset, row.offset);
  }
  // The song from the good file is still loaded after all four failures.
  EXPECT_EQ(song.step_ms, 99);
  SetMessageBoxHandler(nullptr);
}

}  // namespace
