// MPRIS on Qt's D-Bus: one object at /org/mpris/MediaPlayer2 that answers
// the two MPRIS interfaces, their properties and introspection by hand
// (a virtual object: no generated adaptor), and sends PropertiesChanged.
#include "platform/qt/qt_mpris.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QStringList>
#include <QThread>
#include <cstdio>
#include <memory>
#include <unistd.h>

namespace {

const QString kPath = QStringLiteral("/org/mpris/MediaPlayer2");
const QString kRoot = QStringLiteral("org.mpris.MediaPlayer2");
const QString kPlayer = QStringLiteral("org.mpris.MediaPlayer2.Player");
const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");
const QString kIntrospectable = QStringLiteral("org.freedesktop.DBus.Introspectable");

// What introspection shows of the two interfaces (QtDBus adds the standard ones).
const char kInterfacesXml[] = R"(  <interface name="org.mpris.MediaPlayer2">
    <method name="Raise"/>
    <method name="Quit"/>
    <property name="CanQuit" type="b" access="read"/>
    <property name="CanRaise" type="b" access="read"/>
    <property name="HasTrackList" type="b" access="read"/>
    <property name="Identity" type="s" access="read"/>
    <property name="DesktopEntry" type="s" access="read"/>
    <property name="SupportedUriSchemes" type="as" access="read"/>
    <property name="SupportedMimeTypes" type="as" access="read"/>
  </interface>
  <interface name="org.mpris.MediaPlayer2.Player">
    <method name="Next"/>
    <method name="Previous"/>
    <method name="Pause"/>
    <method name="PlayPause"/>
    <method name="Stop"/>
    <method name="Play"/>
    <method name="Seek"><arg direction="in" name="Offset" type="x"/></method>
    <method name="SetPosition"><arg direction="in" name="TrackId" type="o"/><arg direction="in" name="Position" type="x"/></method>
    <method name="OpenUri"><arg direction="in" name="Uri" type="s"/></method>
    <property name="PlaybackStatus" type="s" access="read"/>
    <property name="Rate" type="d" access="read"/>
    <property name="MinimumRate" type="d" access="read"/>
    <property name="MaximumRate" type="d" access="read"/>
    <property name="Metadata" type="a{sv}" access="read"/>
    <property name="Volume" type="d" access="read"/>
    <property name="CanGoNext" type="b" access="read"/>
    <property name="CanGoPrevious" type="b" access="read"/>
    <property name="CanPlay" type="b" access="read"/>
    <property name="CanPause" type="b" access="read"/>
    <property name="CanSeek" type="b" access="read"/>
    <property name="CanControl" type="b" access="read"/>
  </interface>
)";

QString FromUtf8(const std::string& text) { return QString::fromStdString(text); }

// Answers one message on the GUI thread: the link's commands and state are the window thread's.
class MprisObject : public QDBusVirtualObject {
 public:
  explicit MprisObject(void (*raise)()) : raise_(raise) {}

  // Called by QtDBus and by Reply; a path other than the player's gets an empty string, so it
  // shows no interfaces.
  QString introspect(const QString& path) const override {
    return path == kPath ? QString::fromLatin1(kInterfacesXml) : QString();
  }

  // True claims the message even when its answer is only queued; false would let QtDBus send an
  // error of its own.
  bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
    if (QThread::currentThread() == QCoreApplication::instance()->thread()) {
      Answer(message, connection);
      return true;
    }
    // Message and connection are captured by value, since the references end with this call. With
    // this object as the context, a call still queued when the object is destroyed is dropped.
    QMetaObject::invokeMethod(
        this, [this, message, connection] { Answer(message, connection); }, Qt::QueuedConnection);
    return true;
  }

  // Sends PropertiesChanged for the player's properties that differ from those last sent.
  void SendChanges(QDBusConnection& connection) {
    const MediaPlayerLink* link = CurrentMediaPlayerLink();
    if (link == nullptr || link->state == nullptr) return;
    const QVariantMap now = MprisPlayerProperties(*link, link->state());
    QVariantMap changed;
    // Compared by top-level key: a new title alone makes the whole Metadata map count as changed,
    // and it is sent complete.
    for (auto it = now.begin(); it != now.end(); ++it)
      if (!sent_.contains(it.key()) || sent_.value(it.key()) != it.value()) changed.insert(it.key(), it.value());
    sent_ = now;
    if (changed.isEmpty()) return;
    QDBusMessage signal = QDBusMessage::createSignal(kPath, kProperties, QStringLiteral("PropertiesChanged"));
    // The signal's arguments are the interface, the new values and the names of properties changed
    // without a value. The last list is empty because the values are always sent along.
    signal << kPlayer << changed << QStringList();
    connection.send(signal);
  }

 private:
  // Reply comes first because it also carries out the command; a caller that wants no reply still
  // gets its Play or Stop run, and only the success answer is dropped.
  void Answer(const QDBusMessage& message, const QDBusConnection& connection) {
    QDBusMessage reply = Reply(message);
    if (!message.isReplyRequired() && reply.type() != QDBusMessage::ErrorMessage) return;
    connection.send(reply);
  }

  QDBusMessage Reply(const QDBusMessage& message) {
    const MediaPlayerLink* link = CurrentMediaPlayerLink();
    if (link == nullptr || link->state == nullptr)
      return message.createErrorReply(QDBusError::Failed, QStringLiteral("the player is shutting down"));
    // Read once for each message, so the properties in one answer agree with each other and a
    // method decides on one state.
    const MediaPlayerState state = link->state();
    const QString interface = message.interface();
    if (interface == kProperties) return PropertiesReply(message, *link, state);
    if (interface == kIntrospectable && message.member() == QLatin1String("Introspect"))
      return message.createReply(QStringLiteral("<node>\n") + introspect(kPath) + QStringLiteral("</node>\n"));
    // The command has run by the time the reply is made, so a caller that waits for the answer
    // knows it was carried out.
    if (!RunMprisMethod(*link, state, interface, message.member(), raise_))
      return message.createErrorReply(QDBusError::UnknownMethod, QStringLiteral("no such method: ") + message.member());
    return message.createReply();
  }

  // The interface is checked before the member, so a Get on an unknown interface reports the
  // interface, not the property. Missing arguments read as empty strings. GetAll with an empty
  // interface name gets an empty map, as no branch fills it.
  QDBusMessage PropertiesReply(const QDBusMessage& message, const MediaPlayerLink& link,
                               const MediaPlayerState& state) {
    const QList<QVariant> args = message.arguments();
    const QString interface = args.value(0).toString();
    QVariantMap all;
    if (interface == kRoot) all = MprisRootProperties(link);
    else if (interface == kPlayer) all = MprisPlayerProperties(link, state);
    else if (!interface.isEmpty() || message.member() != QLatin1String("GetAll"))
      return message.createErrorReply(QDBusError::UnknownInterface, QStringLiteral("no such interface: ") + interface);
    if (message.member() == QLatin1String("GetAll")) return message.createReply(QVariant(all));
    const QString name = args.value(1).toString();
    if (message.member() == QLatin1String("Get")) {
      if (!all.contains(name))
        return message.createErrorReply(QDBusError::UnknownProperty, QStringLiteral("no such property: ") + name);
      // Get returns a D-Bus variant, hence the QDBusVariant wrapper; without it the bare value's
      // type would go out. GetAll needs none, as a QVariantMap is already sent as a{sv}.
      return message.createReply(QVariant::fromValue(QDBusVariant(all.value(name))));
    }
    if (message.member() == QLatin1String("Set"))
      return message.createErrorReply(QStringLiteral("org.freedesktop.DBus.Error.PropertyReadOnly"),
                                      QStringLiteral("the player's properties are read-only"));
    return message.createErrorReply(QDBusError::UnknownMethod, QStringLiteral("no such method: ") + message.member());
  }

  void (*raise_)();
  QVariantMap sent_;   // the player's properties as last sent (or first read)
};

// The object is owned here while the bus holds only a pointer to it, so it must be unregistered
// before this is destroyed. The name is kept because either of two may have been taken, and
// leaving must release that one.
struct Player {
  std::unique_ptr<MprisObject> object;
  QString bus_name;
};
// Null unless both the object and a name are registered; the start, stop and change calls test it
// first.
std::unique_ptr<Player> player;   // GUI thread

// The name this process takes: the plain one, or with its instance suffix when another holds it.
bool RegisterName(QDBusConnection& bus, QString* taken) {
  // For process 4242 the names tried are org.mpris.MediaPlayer2.plinkat and then
  // org.mpris.MediaPlayer2.plinkat.instance4242.
  const QString plain = QString::fromLatin1(kMprisBusName);
  const QString suffixed = plain + QStringLiteral(".instance") + QString::number(getpid());
  for (const QString& name : {plain, suffixed}) {
    if (bus.registerService(name)) {
      *taken = name;
      return true;
    }
  }
  return false;
}

}  // namespace

// CanQuit follows whether the link has a quit command, so a desktop can hide a button that would
// do nothing.
QVariantMap MprisRootProperties(const MediaPlayerLink& link) {
  return {{QStringLiteral("CanQuit"), link.quit != nullptr},
          {QStringLiteral("CanRaise"), true},
          {QStringLiteral("HasTrackList"), false},
          {QStringLiteral("Identity"), FromUtf8(link.identity)},
          {QStringLiteral("DesktopEntry"), FromUtf8(link.desktop_entry)},
          {QStringLiteral("SupportedUriSchemes"), QStringList()},
          {QStringLiteral("SupportedMimeTypes"), QStringList()}};
}

// Track 3 gets the id /org/plinkat/track/3; the id must be sent as an object path, not as a
// string. The Can... values follow which commands the link holds, not whether the player is
// playing now.
QVariantMap MprisPlayerProperties(const MediaPlayerLink& link, const MediaPlayerState& state) {
  QVariantMap metadata{
      {QStringLiteral("mpris:trackid"),
       QVariant::fromValue(QDBusObjectPath(QStringLiteral("/org/plinkat/track/%1").arg(state.track)))},
      {QStringLiteral("xesam:title"), FromUtf8(state.title)},
      {QStringLiteral("xesam:album"), FromUtf8(link.album)}};
  // An unknown or zero length is left out rather than sent as 0. MPRIS counts in microseconds as a
  // signed 64-bit number, so 90 seconds is 90000000.
  if (state.length_us > 0) metadata.insert(QStringLiteral("mpris:length"), qlonglong(state.length_us));
  const bool control = link.play != nullptr && link.stop != nullptr;
  return {{QStringLiteral("PlaybackStatus"), state.playing ? QStringLiteral("Playing") : QStringLiteral("Stopped")},
          {QStringLiteral("Rate"), 1.0},
          {QStringLiteral("MinimumRate"), 1.0},
          {QStringLiteral("MaximumRate"), 1.0},
          {QStringLiteral("Metadata"), metadata},
          {QStringLiteral("Volume"), 1.0},
          {QStringLiteral("CanGoNext"), link.next != nullptr},
          {QStringLiteral("CanGoPrevious"), link.previous != nullptr},
          {QStringLiteral("CanPlay"), link.play != nullptr},
          // Pause stops, so media keys' play/pause toggles the music box.
          {QStringLiteral("CanPause"), link.stop != nullptr},
          {QStringLiteral("CanSeek"), false},
          {QStringLiteral("CanControl"), control}};
}

bool RunMprisMethod(const MediaPlayerLink& link, const MediaPlayerState& state, const QString& interface,
                    const QString& member, void (*raise)()) {
  using Command = void (*)();
  // A command the link lacks is skipped, but the method still counts as known, so the caller gets
  // a normal reply and not an error.
  auto run = [](Command command) {
    if (command != nullptr) command();
  };
  // D-Bus lets a call leave out its interface; such a call is looked up among the root methods
  // first, then the player's.
  if (interface.isEmpty() || interface == kRoot) {
    if (member == QLatin1String("Raise")) return run(raise), true;
    if (member == QLatin1String("Quit")) return run(link.quit), true;
  }
  if (interface.isEmpty() || interface == kPlayer) {
    // Stop and Pause do nothing when stopped, and Play does nothing when playing, so a repeated
    // key press neither restarts the song nor stops it. PlayPause picks its command from the same
    // state.
    const Command stop_if_playing = state.playing ? link.stop : nullptr;
    if (member == QLatin1String("Play")) return run(state.playing ? nullptr : link.play), true;
    if (member == QLatin1String("Pause") || member == QLatin1String("Stop")) return run(stop_if_playing), true;
    if (member == QLatin1String("PlayPause")) return run(state.playing ? link.stop : link.play), true;
    if (member == QLatin1String("Next")) return run(link.next), true;
    if (member == QLatin1String("Previous")) return run(link.previous), true;
    // No seeking and no other songs than the catalogue's: accepted, and nothing happens.
    if (member == QLatin1String("Seek") || member == QLatin1String("SetPosition") ||
        member == QLatin1String("OpenUri"))
      return true;
  }
  // Reply turns this into an UnknownMethod error.
  return false;
}

// The object is registered before the name, because clients watch for the name and may call as
// soon as it appears. A second call finds the player and returns 1 without registering again.
int StartMprisPlayer(void (*raise)()) {
  if (player) return 1;
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) {
    std::fputs("plinkat: no session bus: media keys and the desktop's media controls cannot reach the program\n",
               stderr);
    return 0;
  }
  // Held locally until every step has succeeded, so a failed start leaves the global null and a
  // later call may try again.
  auto made = std::make_unique<Player>();
  made->object = std::make_unique<MprisObject>(raise);
  if (!bus.registerVirtualObject(kPath, made->object.get(), QDBusConnection::SingleNode)) {
    std::fputs("plinkat: the media player object could not be registered on the session bus\n", stderr);
    return 0;
  }
  if (!RegisterName(bus, &made->bus_name)) {
    // The object is destroyed on return, so the bus has to let go of it first.
    bus.unregisterObject(kPath);
    std::fputs("plinkat: no media player name could be taken on the session bus\n", stderr);
    return 0;
  }
  made->object->SendChanges(bus);   // reads the first state: nothing changed yet, nothing sent
  player = std::move(made);
  return 1;
}

// The name goes first, so clients see the player leave before its object disappears, and the
// object is destroyed only once the bus no longer points to it. Afterwards a second stop or a late
// change notice does nothing.
void StopMprisPlayer() {
  if (!player) return;
  QDBusConnection bus = QDBusConnection::sessionBus();
  bus.unregisterService(player->bus_name);
  bus.unregisterObject(kPath);
  player.reset();
}

void NoteMprisStateChanged() {
  if (!player) return;
  QDBusConnection bus = QDBusConnection::sessionBus();
  player->object->SendChanges(bus);
}

// The owner's process id decides, not the name alone. If process 100 holds the plain name and 200
// is wanted, the plain name is passed over and the one ending in .instance200 is tried.
int RaiseRunningMprisCopy(int64_t process_id) {
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected() || bus.interface() == nullptr) return 0;
  const QString plain = QString::fromLatin1(kMprisBusName);
  for (const QString& name : {plain, plain + QStringLiteral(".instance") + QString::number(process_id)}) {
    // A name nobody owns gives an invalid reply, which is passed over like another process's name.
    const QDBusReply<uint> owner = bus.interface()->servicePid(name);
    if (!owner.isValid() || int64_t(owner.value()) != process_id) continue;
    // Blocks the calling thread for up to 5 seconds. An error or a timeout gives 0 without trying
    // the other name, since the right process was already found.
    const QDBusMessage reply =
        bus.call(QDBusMessage::createMethodCall(name, kPath, kRoot, QStringLiteral("Raise")), QDBus::Block, 5000);
    return reply.type() == QDBusMessage::ReplyMessage ? 1 : 0;
  }
  return 0;
}
