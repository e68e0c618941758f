// The desktop on Qt: the application, message boxes, the loop that ends on
// the quit request, and SIGINT/SIGTERM turned into that request.
#include <QApplication>
#include <QMessageBox>
#include <QScreen>
#include <QThread>
#include <QtGlobal>
#include <QSocketNotifier>
#include <fontconfig/fontconfig.h>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>
#include <unistd.h>

#include "platform/window/desktop.h"
#include "platform/system/launch.h"
#include "platform/window/message_box.h"
#include "platform/window/media_player.h"
#include "platform/window/message_loop.h"
#include "platform/qt/qt_fonts.h"
#include "platform/qt/qt_mpris.h"
#include "platform/qt/qt_view.h"
#include "platform/window/system_metrics.h"
#include "platform/window/window.h"
#include "platform/system/text.h"

namespace {

int app_argc = 0;
std::unique_ptr<QApplication> app;
// The signal handler's only work is a byte into this pipe.
int signal_pipe[2] = {-1, -1};
std::unique_ptr<QSocketNotifier> signal_notifier;
// The one view, made when start-up shows the window; GUI thread only.
std::unique_ptr<QtWindowView> shown_view;

QString Utf8(const char* sjis) { return QString::fromStdString(ShownShiftJis(sjis)); }

void ShowQtMessageBox(const char* text, const char* caption) {
  // Modal to the window; the timer thread never waits for it, so playback goes on.
  QMessageBox box(QMessageBox::NoIcon, Utf8(caption), Utf8(text), QMessageBox::Ok, shown_view.get());
  box.exec();
}

void OnSignal(int) {
  const int saved = errno;
  const char byte = 1;
  [[maybe_unused]] ssize_t n = write(signal_pipe[1], &byte, 1);
  errno = saved;
}

// First thing: a signal during the rest of start-up waits in the pipe
// instead of ending the program with the signal's status.
void CatchQuitSignals() {
  if (pipe2(signal_pipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
  struct sigaction action = {};
  action.sa_handler = &OnSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
}

// Once the application exists: what the pipe holds becomes the quit request.
void QuitOnSignals() {
  if (signal_pipe[0] < 0) return;
  signal_notifier = std::make_unique<QSocketNotifier>(signal_pipe[0], QSocketNotifier::Read);
  QObject::connect(signal_notifier.get(), &QSocketNotifier::activated, [] {
    char bytes[16];
    while (read(signal_pipe[0], bytes, sizeof bytes) > 0) {
    }
    PostQuitMessage(0);  // as the quit command does
  });
}

// Any thread: ends the loop on the GUI thread (posting never waits).
void EndLoopOnQuit(void*, int32_t exit_code) {
  QMetaObject::invokeMethod(qApp, [exit_code] { QCoreApplication::exit(exit_code); }, Qt::QueuedConnection);
}

// Without a session bus (a bare X server, a test machine) the toolkit's bus
// library would start a bus daemon for us through dbus-launch: some 40 ms of
// processor time at every start, and a daemon left running after we end. A
// desktop session has its bus in the environment or at $XDG_RUNTIME_DIR/bus.
void NoBusDaemonOfOurOwn() {
  const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  if (address && *address) return;
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime && *runtime && access((std::string(runtime) + "/bus").c_str(), F_OK) == 0) return;
  SetOwnEnvironment("DBUS_SESSION_BUS_ADDRESS", "disabled:");
}

// The picture is small and changes a narrow band at a time: plain image
// requests carry it at once, where shared memory would cost a round trip to
// the display server (and a wake-up of Qt's event reader) before each frame.
void NoSharedMemoryImages() {
  if (!std::getenv("QT_XCB_NO_MITSHM")) SetOwnEnvironment("QT_XCB_NO_MITSHM", "1");
}

// Reading the font configuration costs a start some 30 ms. A second thread
// reads it while Qt connects to the display and the program starts up; the
// view waits for it before its first widget asks for a font.
std::thread font_warm_up;

void WarmUpFonts() {
  font_warm_up = std::thread([] { FcInit(); });
}

void FontsWarm() {
  if (font_warm_up.joinable()) font_warm_up.join();
}

// Start-up shows the window before it paints the picture and opens the
// sound device, so the picture is on screen while the rest starts.
void ShowView(PlatformWindow* window) {
  FontsWarm();
  if (!shown_view) shown_view = std::make_unique<QtWindowView>(window);
  shown_view->show();
}

// A first paint on screen takes a map and an expose from the display
// server: a few ms on a desktop. Later updates are the listener's.
constexpr int kFirstPaintWaitMs = 300;

void PresentPainted(PlatformWindow* window) {
  if (!shown_view || QThread::currentThread() != shown_view->thread()) return;
  (void)window;
  shown_view->PresentPainted(kFirstPaintWaitMs);
}

const WindowPresenter kQtPresenter{.show = &ShowView, .painted = &PresentPainted};

// The media controls' Raise: the window comes to the front and takes the
// keyboard (without a window manager, Qt sets the input focus itself).
void RaiseView() {
  if (!shown_view) return;
  shown_view->setWindowState(shown_view->windowState() & ~Qt::WindowMinimized);
  shown_view->show();
  shown_view->raise();
  shown_view->activateWindow();
}

const MediaControlsBackend kQtMediaControls{.raise_running_copy = &RaiseRunningMprisCopy};

// Qt ends the process on two faults of the display: it cannot be opened
// (a fatal message while the application starts, then abort), or its
// connection breaks (a warning, then exit(1), which would run our exit
// handlers and destroy Qt's objects after Qt has torn itself down). Both
// become one line of ours and status 1 at once, with nothing run after.
// What Qt says while it starts waits here until it is known to have started.
QtMessageHandler qt_default_handler = nullptr;
std::atomic<bool> app_starting{false};
std::mutex held_lock;  // guards held_text
std::vector<std::pair<QtMsgType, QString>> held_text;

[[noreturn]] void EndForTheDisplay(const char* what) {
  const char* display = std::getenv("DISPLAY");
  std::fprintf(stderr, "plinkat: %s (DISPLAY=%s)\n", what, display ? display : "");
  std::fflush(stderr);
  _exit(1);
}

void OnQtMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (message.contains(QLatin1String("connection broke"))) EndForTheDisplay("the display went away");
  if (app_starting.load()) {
    if (type == QtFatalMsg) EndForTheDisplay("no display could be opened");
    std::lock_guard<std::mutex> lock(held_lock);
    held_text.emplace_back(type, message);
    return;
  }
  qt_default_handler(type, context, message);
}

// Qt has started: what it said meanwhile is said now, as it would have been.
void SayHeldMessages() {
  app_starting = false;
  std::lock_guard<std::mutex> lock(held_lock);
  for (const auto& [type, text] : held_text) qt_default_handler(type, QMessageLogContext(), text);
  held_text.clear();
}

bool HaveDisplay() {
  for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
    if (const char* value = std::getenv(name); value && *value) return true;
  return false;
}

}  // namespace

int OpenDesktop(int* argc, char** argv) {
  if (!HaveDisplay()) {
    std::fputs("plinkat: no display to open a window on (DISPLAY is not set)\n", stderr);
    return 0;
  }
  CatchQuitSignals();
  // Before any thread starts: these set the environment.
  NoBusDaemonOfOurOwn();
  NoSharedMemoryImages();
  WarmUpFonts();
  // Whole device pixels only, so the 320 x 240 picture scales without blur.
  QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::Round);
  app_argc = *argc;
  qt_default_handler = qInstallMessageHandler(&OnQtMessage);
  app_starting = true;
  app = std::make_unique<QApplication>(app_argc, argv);
  SayHeldMessages();
  *argc = app_argc;
  FontsWarm();
  UseJapaneseFont();
  QApplication::setQuitOnLastWindowClosed(false);  // only the quit request ends the loop
  if (QScreen* screen = QGuiApplication::primaryScreen())
    SetScreenSize(screen->geometry().width(), screen->geometry().height());
  SetMessageBoxHandler(&ShowQtMessageBox);
  SetWindowPresenter(&kQtPresenter);
  InstallMediaControls(&kQtMediaControls);
  QuitOnSignals();
  return 1;
}

int RunDesktop(PlatformWindow* window) {
  if (!IsWindowShown(window)) ShowWindow(window);
  QtWindowView& view = *shown_view;
  const auto activation = QObject::connect(app.get(), &QGuiApplication::applicationStateChanged, &view,
                                           [window](Qt::ApplicationState state) {
                                             SendWindowMessage(window, WM_ACTIVATEAPP,
                                                               state == Qt::ApplicationActive, 0);
                                           });
  SendWindowMessage(window, WM_ACTIVATEAPP, QGuiApplication::applicationState() == Qt::ApplicationActive, 0);
  SetQuitListener(&EndLoopOnQuit, nullptr);
  // The media controls reach only a copy that shows its window: a second
  // copy, which ends at start-up, never takes the player's name.
  (void)StartMprisPlayer(&RaiseView);   // without a session bus the program runs on, having said so
  int32_t code = 0;
  if (!QuitRequested(&code)) {
    QApplication::exec();
    QuitRequested(&code);
  }
  StopMprisPlayer();
  SetQuitListener(nullptr, nullptr);
  QObject::disconnect(activation);
  shown_view.reset();
  return code;
}

void CloseDesktop() {
  FontsWarm();
  SetWindowPresenter(nullptr);
  InstallMediaControls(nullptr);
  shown_view.reset();
  SetMessageBoxHandler(nullptr);
  signal_notifier.reset();
  app.reset();
}
