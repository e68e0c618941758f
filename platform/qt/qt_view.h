#pragma once
// The desktop view of the main window: a QMainWindow whose client area is
// exactly the window model's pixels (320 x 240 px, fixed size) under a menu
// bar that mirrors the model's menus, with the model's title and the
// edition's icon. Offers: presenting the model as it changes, and sending
// the user's commands, activation and closing to the window's procedure.
// Limits: one view at a time; no repaint requests of its own (the model
// keeps its pixels).
//
// The model's listeners, called on any thread, only queue work to the GUI
// thread; everything else runs on the GUI thread, which is the program's
// window thread.
#include <QImage>
#include <QMainWindow>
#include <QTimer>
#include <deque>
#include <memory>
#include <vector>

#include "platform/graphics/drawing.h"

struct PlatformWindow;
class QtClientArea;
class QStyle;

class QtWindowView : public QMainWindow {
 public:
  // Presents `window`, which must outlive the view. GUI thread.
  explicit QtWindowView(PlatformWindow* window);
  // Stops listening to the model; queued work for this view is dropped. GUI thread.
  ~QtWindowView() override;

  // The picture as shown now (for tests). GUI thread.
  const QImage& ShownPicture() const { return shown_; }
  // The client area as the screen gets it, in device pixels (for tests). GUI thread.
  QImage ScreenPixels() const;

  // Shows what the model painted now and, the first time, waits until the
  // window system has let the picture be painted on screen (at most
  // `wait_ms`), as a real window's first update does. GUI thread.
  void PresentPainted(int wait_ms);

  // Queued by the model's listeners, and run when a change is due; GUI thread.
  void TakePixels();
  void ShowTitle();
  void ShowMenus();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  // A change to the picture, shown once the output plays its sound (at `due_ns`, 0 = at once).
  struct DueFrame {
    qint64 due_ns;
    uint64_t frame;  // the output frame it is due at (0 = at once)
    QRect rect;
    QImage patch;   // the new pixels of rect
  };
  // Shows the waiting changes that are due; arms the timer for the next one,
  // or plans the next look when the clock's steps drew them.
  void PresentDueFrames();
  // Paints the first `count` waiting changes into the shown picture and
  // repaints them; true when one of them was drawn by the clock.
  bool PresentUpTo(size_t count);
  void PlanNextLook();

  PlatformWindow* window_;
  QtClientArea* client_;
  std::unique_ptr<QStyle> bar_style_;  // the menu bar's (it does not own it)
  std::vector<Colour> taken_;     // the model's pixels as last taken
  QImage shown_;                  // what the client area shows
  std::deque<DueFrame> due_;      // taken, not yet shown (oldest first)
  QTimer due_timer_;
  uint64_t last_due_frame_ = 0;   // of the latest change drawn by the clock
  uint64_t period_frames_ = 0;    // between the last two such changes (0 = unknown)
};
