// The MPRIS player's mapping, without a bus: the properties GetAll answers
// for a state, and which of the program's commands each method runs in each
// state (the music box has no pause: Pause stops).
#include <gtest/gtest.h>

#include <QDBusObjectPath>
#include <QStringList>
#include <string>

#include "platform/qt/qt_mpris.h"

namespace {

// Checks how a player link and a state turn into MPRIS property maps and command calls, by calling
// the mapping functions directly. The link's callbacks append a word to one shared string, so a
// test can read back which commands ran and in what order. That string outlives each case, so it
// must be cleared before a call whose effects are compared.
std::string ran;   // the commands run, in order

MediaPlayerLink RecordingLink() {
  MediaPlayerLink link;
  link.identity = "Plinkat 44khz";
  link.desktop_entry = "plinkat-2004-12-14";
  link.album = "2004-12-14";
  // The trailing space keeps commands apart in the log: a stop followed by a play would read "stop
  // play ".
  link.play = [] { ran += "play "; };
  link.stop = [] { ran += "stop "; };
  link.next = [] { ran += "next "; };
  link.previous = [] { ran += "previous "; };
  link.quit = [] { ran += "quit "; };
  return link;
}

TEST(MprisMapping, PropertiesFollowTheState) {
  const MediaPlayerLink link = RecordingLink();
  const QVariantMap root = MprisRootProperties(link);
  EXPECT_EQ(root.value("Identity").toString(), "Plinkat 44khz");
  EXPECT_EQ(root.value("DesktopEntry").toString(), "plinkat-2004-12-14");
  EXPECT_TRUE(root.value("CanQuit").toBool());
  EXPECT_TRUE(root.value("CanRaise").toBool());

  MediaPlayerState state{.playing = true, .track = 3, .title = "さくらさくら", .length_us = 54720000};
  QVariantMap player = MprisPlayerProperties(link, state);
  EXPECT_EQ(player.value("PlaybackStatus").toString(), "Playing");
  for (const char* can : {"CanGoNext", "CanGoPrevious", "CanPlay", "CanPause", "CanControl"})
    EXPECT_TRUE(player.value(can).toBool()) << can;
  EXPECT_FALSE(player.value("CanSeek").toBool());
  const QVariantMap metadata = player.value("Metadata").toMap();
  EXPECT_EQ(metadata.value("xesam:title").toString(), QString::fromUtf8("さくらさくら"));
  EXPECT_EQ(metadata.value("xesam:album").toString(), "2004-12-14");
  // The stored type is checked first because toLongLong would also convert a plain int and hide
  // the wrong type.
  ASSERT_EQ(metadata.value("mpris:length").userType(), QMetaType::LongLong) << "MPRIS wants an int64";
  EXPECT_EQ(metadata.value("mpris:length").toLongLong(), 54720000);
  ASSERT_EQ(metadata.value("mpris:trackid").userType(), qMetaTypeId<QDBusObjectPath>()) << "an object path";
  EXPECT_EQ(metadata.value("mpris:trackid").value<QDBusObjectPath>().path(), "/org/plinkat/track/3");

  // Track and title stay set. A length of 0 stands for unknown, so the key must be absent rather
  // than hold 0.
  state.playing = false;
  state.length_us = 0;
  player = MprisPlayerProperties(link, state);
  EXPECT_EQ(player.value("PlaybackStatus").toString(), "Stopped");
  EXPECT_FALSE(player.value("Metadata").toMap().contains("mpris:length")) << "an unknown length is left out";
}

TEST(MprisMapping, MethodsRunTheProgramsCommands) {
  const MediaPlayerLink link = RecordingLink();
  const QString root = "org.mpris.MediaPlayer2", player = "org.mpris.MediaPlayer2.Player";
  // The field known is the expected return value and runs the exact log. A known method may run
  // nothing: Seek returns true with an empty log, while Raise on the player interface returns
  // false. An empty interface name still finds Play, as D-Bus lets a caller leave the interface
  // out.
  const struct {
    bool playing;
    QString interface, member;
    bool known;
    const char* runs;
  } kCases[] = {
      {false, player, "Play", true, "play "},       {true, player, "Play", true, ""},
      {false, player, "Pause", true, ""},           {true, player, "Pause", true, "stop "},
      {false, player, "PlayPause", true, "play "},  {true, player, "PlayPause", true, "stop "},
      {false, player, "Stop", true, ""},            {true, player, "Stop", true, "stop "},
      {false, player, "Next", true, "next "},       {true, player, "Previous", true, "previous "},
      {true, player, "Seek", true, ""},             {true, player, "OpenUri", true, ""},
      {true, root, "Raise", true, "raise "},        {true, root, "Quit", true, "quit "},
      {true, player, "Raise", false, ""},           {true, root, "Play", false, ""},
      {true, "org.example.Other", "Play", false, ""}, {false, "", "Play", true, "play "},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE((c.interface + "." + c.member + (c.playing ? " playing" : " stopped")).toStdString());
    ran.clear();
    const MediaPlayerState state{.playing = c.playing};
    // Raise is passed as a separate argument, not set in the link, but writes to the same log, so
    // an unwanted raise fails the comparison too.
    EXPECT_EQ(RunMprisMethod(link, state, c.interface, c.member, [] { ran += "raise "; }), c.known);
    EXPECT_EQ(ran, c.runs);
  }
}

}  // namespace
