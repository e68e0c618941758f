#include "platform/qt/qt_view.h"

#include <QCloseEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QMenuBar>
#include <QPaintEvent>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleOptionMenuItem>
#include <QKeyEvent>
#include <QVBoxLayout>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <chrono>
#include <cstring>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <sys/resource.h>
#include <mutex>

#include "platform/time/clock_link.h"
#include "platform/window/menu.h"
#include "platform/qt/qt_icon.h"
#include "platform/qt/qt_menus.h"
#include "platform/qt/qt_mpris.h"
#include "platform/system/report_times.h"
#include "platform/system/text.h"
#include "platform/window/window.h"

// The menu bar's style: the application's, except that the item the keyboard
// (F10, Alt) or the pointer has selected is drawn highlighted as when its
// menu is open. Some styles highlight a bar item only with its menu open, so
// a keyboard user saw nothing until Down.
class SelectedBarItemStyle : public QProxyStyle {
 public:
  void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                   const QWidget* widget) const override {
    if (element == CE_MenuBarItem && (option->state & State_Selected) && !(option->state & State_Sunken)) {
      if (const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option)) {
        QStyleOptionMenuItem selected = *item;
        selected.state |= State_Sunken;
        QProxyStyle::drawControl(element, &selected, painter, widget);
        return;
      }
    }
    QProxyStyle::drawControl(element, option, painter, widget);
  }
};

// The picture: the shown image, scaled by whole device pixels without smoothing.
class QtClientArea : public QWidget {
 public:
  QtClientArea(QWidget* parent, const QImage* shown) : QWidget(parent), shown_(shown) {
    setFixedSize(kClientWidth, kClientHeight);
    setAttribute(Qt::WA_OpaquePaintEvent);
  }
  qint64 first_paint_ns = 0;   // wall clock, ns since the epoch
  QEventLoop* first_paint_wait = nullptr;  // ended by the first paint

 protected:
  void paintEvent(QPaintEvent* event) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    const qreal ratio = devicePixelRatioF();
    if (ratio == std::floor(ratio)) {
      painter.drawImage(event->rect(), *shown_, event->rect());
    } else {
      DrawAtWholeScale(painter, ratio);
    }
    if (!first_paint_ns) {
      NoteFirstPaint();
      if (first_paint_wait) first_paint_wait->quit();
    }
  }

 private:
  // A fractional scale (QT_SCALE_FACTOR=1.5) would draw picture pixels one
  // or two screen pixels wide: draw at the largest whole scale that fits
  // instead, centred on black, into an image of the widget's device pixels
  // that is shown one to one.
  void DrawAtWholeScale(QPainter& painter, qreal ratio) {
    const int device_width = int(std::lround(width() * ratio));
    const int device_height = int(std::lround(height() * ratio));
    const int scale = std::max(1, std::min(device_width / kClientWidth, device_height / kClientHeight));
    QImage canvas(device_width, device_height, QImage::Format_RGB32);
    canvas.fill(Qt::black);
    const QImage picture = shown_->scaled(kClientWidth * scale, kClientHeight * scale);  // nearest neighbour
    QPainter on_canvas(&canvas);
    on_canvas.drawImage(QPoint((device_width - picture.width()) / 2, (device_height - picture.height()) / 2), picture);
    on_canvas.end();
    canvas.setDevicePixelRatio(ratio);
    painter.drawImage(QPointF(0, 0), canvas);
  }

  // For measurements: PLINKAT_REPORT_TIMES=1 prints the moment (and each
  // timer's first tick, platform/time/timer.cpp).
  void NoteFirstPaint() {
    timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    first_paint_ns = qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
    if (!std::getenv("PLINKAT_REPORT_TIMES")) return;
    // The processor time spent until now too: on a loaded machine the wall
    // clock says more about the other programs than about this one.
    rusage used{};
    getrusage(RUSAGE_SELF, &used);
    const long cpu_ms = (used.ru_utime.tv_sec + used.ru_stime.tv_sec) * 1000 +
                        (used.ru_utime.tv_usec + used.ru_stime.tv_usec) / 1000;
    timespec window_thread{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &window_thread);
    std::fprintf(stderr, "plinkat: first paint at %lld ns, cpu %ld ms, window thread %ld ms\n",
                 static_cast<long long>(first_paint_ns), cpu_ms,
                 long(window_thread.tv_sec) * 1000 + window_thread.tv_nsec / 1000000);
  }
  const QImage* shown_;
};

namespace {

// Between the model's listeners (any thread) and the one view (GUI thread).
// The lock is held only to post an event, so no drawing thread waits long,
// and never while the view is destroyed half-way.
struct ViewLink {
  std::mutex lock;
  QtWindowView* view = nullptr;       // guarded by lock
  std::atomic<bool> pixels_queued{false}, title_queued{false}, menus_queued{false};
};
ViewLink view_link;

// Any thread (the model's listeners): posts `work` to the view's thread
// unless a request of that kind is already waiting there.
void Queue(std::atomic<bool>& queued, void (QtWindowView::*work)()) {
  if (queued.exchange(true)) return;  // one pending request covers every change since
  std::lock_guard hold(view_link.lock);
  if (QtWindowView* view = view_link.view)
    QMetaObject::invokeMethod(
        view,
        [view, work, &queued] {
          // Read what this thread wrote under the link's lock, under it too:
          // Qt's own queue hands the call over in a way the race checker cannot see.
          QtWindowView* target;
          void (QtWindowView::*call)();
          std::atomic<bool>* flag;
          {
            std::lock_guard seen(view_link.lock);
            target = view;
            call = work;
            flag = &queued;
          }
          *flag = false;
          (target->*call)();
        },
        Qt::QueuedConnection);
}

void OnPixels(void*, const Rect&, uint64_t) { Queue(view_link.pixels_queued, &QtWindowView::TakePixels); }
void OnState(void*) {
  Queue(view_link.title_queued, &QtWindowView::ShowTitle);
  Queue(view_link.menus_queued, &QtWindowView::ShowMenus);
}
void OnMenus(void*) { Queue(view_link.menus_queued, &QtWindowView::ShowMenus); }

qint64 NowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// When the output plays `due_frame` (0, now, when unknown), on NowNs's clock.
qint64 DueNs(uint64_t due_frame) {
  std::chrono::steady_clock::time_point at;
  if (!clock_link::LiveFrameTime(due_frame, &at)) return 0;
  return std::chrono::duration_cast<std::chrono::nanoseconds>(at.time_since_epoch()).count();
}

}  // namespace

QtWindowView::QtWindowView(PlatformWindow* window)
    : window_(window), taken_(size_t(kClientWidth) * kClientHeight, kWindowGrey),
      shown_(kClientWidth, kClientHeight, QImage::Format_RGB32) {
  shown_.fill(QColor(RedOf(kWindowGrey), GreenOf(kWindowGrey), BlueOf(kWindowGrey)));
  client_ = new QtClientArea(this, &shown_);
  setCentralWidget(client_);
  layout()->setSizeConstraint(QLayout::SetFixedSize);  // not resizable
  setWindowIcon(EditionIcon());
  bar_style_ = std::make_unique<SelectedBarItemStyle>();
  menuBar()->setStyle(bar_style_.get());
  due_timer_.setSingleShot(true);
  due_timer_.setTimerType(Qt::PreciseTimer);
  connect(&due_timer_, &QTimer::timeout, this, [this] { TakePixels(); });
  const WindowPlacement placement = GetWindowPlacement(window);
  move(placement.x, placement.y);
  {
    std::lock_guard hold(view_link.lock);
    // A listener that raced with the last view's end may have left a flag set.
    view_link.pixels_queued = view_link.title_queued = view_link.menus_queued = false;
    view_link.view = this;
  }
  SetWindowChangeListener(window, &OnPixels, nullptr);
  SetWindowStateListener(window, &OnState, nullptr);
  SetMenuChangeListener(&OnMenus, nullptr);
  TakePixels();
  ShowTitle();
  ShowMenus();
}

QtWindowView::~QtWindowView() {
  menuBar()->setStyle(nullptr);  // the bar outlives bar_style_
  SetWindowChangeListener(window_, nullptr, nullptr);
  SetWindowStateListener(window_, nullptr, nullptr);
  SetMenuChangeListener(nullptr, nullptr);
  std::lock_guard hold(view_link.lock);  // a listener that read the old one finishes first
  view_link.view = nullptr;
}

QImage QtWindowView::ScreenPixels() const { return client_->grab().toImage(); }

void QtWindowView::TakePixels() {
  uint64_t due_frame = 0;
  const Rect r = TakeWindowChanges(window_, taken_, &due_frame);
  if (!r.Empty()) {
    // Only the changed rectangle is copied: a strip step changes a narrow band.
    DueFrame change{DueNs(due_frame), due_frame, QRect(r.left, r.top, r.Width(), r.Height()),
                    QImage(r.Width(), r.Height(), QImage::Format_RGB32)};
    for (int32_t y = r.top; y < r.bottom; ++y) {
      auto* row = reinterpret_cast<QRgb*>(change.patch.scanLine(y - r.top));
      const Colour* from = &taken_[size_t(y) * kClientWidth + r.left];
      for (int32_t x = 0; x < r.Width(); ++x) row[x] = 0xFF000000u | from[x];
    }
    // Shown when its sound is heard; the next step may redraw before then.
    due_.push_back(std::move(change));
  }
  PresentDueFrames();
}

void QtWindowView::PresentPainted(int wait_ms) {
  TakePixels();
  if (client_->first_paint_ns || !isVisible()) return;
  QEventLoop wait;
  client_->first_paint_wait = &wait;
  QTimer::singleShot(wait_ms, &wait, &QEventLoop::quit);
  wait.exec();
  client_->first_paint_wait = nullptr;
}

void QtWindowView::PresentDueFrames() {
  // A few ms early is not seen; it spares a wake-up when a planned look comes just before.
  const qint64 now = NowNs();
  size_t due = 0;
  while (due < due_.size() && due_[due].due_ns <= now + 3000000) ++due;
  const bool stepped = PresentUpTo(due);
  if (!due_.empty()) {
    // Looking then anyway, the view need not be told of the steps drawn
    // meanwhile (a tick leads its sound by more than a step when the output's
    // blocks are long).
    if (due_.front().frame != 0) PlanWindowLook(window_, due_.front().frame);
    due_timer_.start(int(std::max<qint64>(0, due_.front().due_ns - now + 999999) / 1000000));
  } else if (stepped) {
    PlanNextLook();
  }
}

bool QtWindowView::PresentUpTo(size_t count) {
  if (count == 0) return false;
  QRect changed;
  bool stepped = false;
  uint64_t frame = 0;  // the newest frame a change shown now is due at
  // In order: a later change over the same pixels wins.
  for (size_t i = 0; i < count; ++i) {
    const DueFrame& change = due_.front();
    for (int y = 0; y < change.rect.height(); ++y)
      std::memcpy(shown_.scanLine(change.rect.top() + y) + change.rect.left() * 4, change.patch.constScanLine(y),
                  size_t(change.rect.width()) * 4);
    changed |= change.rect;
    if (change.frame != 0) {
      // A step taken in two parts repeats its frame; an earlier frame means a new clock.
      if (change.frame > last_due_frame_) {
        period_frames_ = last_due_frame_ != 0 ? change.frame - last_due_frame_ : 0;
        last_due_frame_ = change.frame;
      } else if (change.frame < last_due_frame_) {
        period_frames_ = 0;
        last_due_frame_ = change.frame;
      }
      stepped = true;
      frame = std::max(frame, change.frame);
    }
    due_.pop_front();
  }
  // Painted now, not on a later turn of the loop: it is due now. The first
  // paint waits for the window system to show the window.
  if (client_->first_paint_ns) {
    client_->repaint(changed);
    if (frame != 0) ReportMoment("picture shown for frame", frame);  // to set against the sound heard
  } else {
    client_->update(changed);
  }
  return stepped;
}

// Changes drawn by the clock come a step apart: the view plans to look when
// the next step is due (a little before), so the model need not wake it
// when the tick draws. A step that does not come costs one look; one that
// comes earlier than planned is told as usual.
void QtWindowView::PlanNextLook() {
  uint32_t rate = 0;
  uint64_t frame = 0;
  std::chrono::steady_clock::time_point when;
  if (period_frames_ == 0 || !clock_link::LiveClock(&rate, &frame, &when) || rate == 0) return;
  const uint64_t early = rate / 500;  // 2 ms: the timer's own lateness
  if (period_frames_ <= early) return;
  const uint64_t plan = last_due_frame_ + period_frames_ - early;
  const qint64 at = DueNs(plan);
  if (at == 0) return;  // past, or too far ahead to be the next step
  PlanWindowLook(window_, plan);
  due_timer_.start(int(std::max<qint64>(0, at - NowNs()) / 1000000));
}

void QtWindowView::ShowTitle() {
  char title[512];
  GetWindowTitle(window_, title, sizeof title);
  setWindowTitle(QString::fromStdString(ShownShiftJis(title)));
  NoteMprisStateChanged();   // playing or stopped shows in the title
}

void QtWindowView::ShowMenus() {
  const std::vector<MenuItemView> items = SnapshotMenu(GetWindowMenu(window_));
  SyncMenuActions(menuBar(), items, [this](QAction* action) {
    connect(action, &QAction::triggered, this, [this, action] {
      SendWindowMessage(window_, WM_COMMAND, action->data().toUInt(), 0);
      ShowMenus();  // Qt flipped a checkable action itself: show the model's state again
    });
  });
  NoteMprisStateChanged();   // the song playing shows in the menus (its bold item)
}

void QtWindowView::keyPressEvent(QKeyEvent* event) {
  // F10 selects the bar as Alt does: Qt's menu bar handles Alt (with arrows,
  // Enter, Esc and mnemonics) by watching this window's keys, so F10 becomes
  // an Alt tap here. A key event, not a shortcut: shortcuts wait for the
  // window to be active, which a desktop without a window manager may never say.
  if (event->key() == Qt::Key_F10 && event->modifiers() == Qt::NoModifier) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Alt, Qt::AltModifier);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Alt, Qt::NoModifier);
    QCoreApplication::sendEvent(this, &press);
    QCoreApplication::sendEvent(this, &release);
    return;
  }
  QMainWindow::keyPressEvent(event);
}

void QtWindowView::closeEvent(QCloseEvent* event) {
  // The procedure decides; the loop ends on its quit request, and the window
  // goes when the program stops.
  event->ignore();
  SendWindowMessage(window_, WM_CLOSE, 0, 0);
}
