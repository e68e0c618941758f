#pragma once
// The program as an MPRIS player on the session bus, so media keys, the
// desktop's media controls and tools such as playerctl drive it: the root
// interface (Identity, DesktopEntry, Raise, Quit) and the player interface
// (PlaybackStatus, Metadata, Play, Pause, PlayPause, Stop, Next, Previous),
// read from and run through the program's MediaPlayerLink
// (platform/window/media_player.h). The music box has no pause: Pause stops.
// Limits: no seeking, no position, no track list; properties are read-only.
//
// Threads: every method runs on the GUI thread (a call that arrives on
// Qt's bus thread is handed over to it), and PropertiesChanged is sent from
// there, when the view shows a new title or menus (the model's notifications).
#include <QString>
#include <QVariantMap>
#include <cstdint>

#include "platform/window/media_player.h"

// The bus name a player registers first; a second one on the same bus gets
// this plus ".instance<process id>".
inline constexpr const char* kMprisBusName = "org.mpris.MediaPlayer2.plinkat";

// Registers the player on the session bus, `raise` bringing the window to
// the front; without a session bus, says so once on stderr and does nothing.
// 1 registered, 0 not. GUI thread, once the link is set.
int StartMprisPlayer(void (*raise)());
// Leaves the bus. GUI thread.
void StopMprisPlayer();
// The program's state may have changed: sends PropertiesChanged with what
// did since the last call. Nothing without a registered player. GUI thread.
void NoteMprisStateChanged();

// The properties of org.mpris.MediaPlayer2 and of its Player interface, as
// GetAll answers them. Any thread.
QVariantMap MprisRootProperties(const MediaPlayerLink& link);
QVariantMap MprisPlayerProperties(const MediaPlayerLink& link, const MediaPlayerState& state);
// Runs method `member` of `interface` through the link, given the state it
// was called in; `raise` for Raise. True for a method the player has (those
// it accepts and ignores, such as Seek, included). GUI thread.
bool RunMprisMethod(const MediaPlayerLink& link, const MediaPlayerState& state, const QString& interface,
                    const QString& member, void (*raise)());

// The media controls' raise of a running copy (MediaControlsBackend): calls
// Raise on the player whose bus name belongs to `process_id`; 1 answered, 0
// not (no session bus, no such player). GUI thread.
int RaiseRunningMprisCopy(int64_t process_id);
