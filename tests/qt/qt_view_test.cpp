// The desktop view against the window and menu models, on Qt's offscreen
// platform: menus, title and picture mirrored (UTF-8 texts, bold default
// items, check marks, every pixel); a song's action plays it; the keyboard
// reaches a song; closing asks the procedure.
#include <gmock/gmock.h>

#include <QApplication>
#include <QBuffer>
#include <QImageReader>
#include <QMenu>
#include <QMenuBar>
#include <QFontInfo>
#include <QRawFont>
#include <QTest>
#include <cmath>
#include <memory>

#include "editions/edition_profile.h"
#include "editions/edition_resources.h"
#include "engine/engine.h"
#include "platform/window/message_loop.h"
#include "platform/qt/qt_fonts.h"
#include "platform/qt/qt_icon.h"
#include "platform/qt/qt_view.h"
#include "platform/window/window.h"
#include "shell/command_ids.h"
#include "tests/shell/shell_fixture.h"

using ::testing::HasSubstr;

namespace {

class QtViewTest : public ShellFixture {
 protected:
  void StartView(const char* edition) {
    Start(edition);
    view = std::make_unique<QtWindowView>(window);
    view->show();
    Settle();
  }
  void TearDown() override {
    view.reset();
    ShellFixture::TearDown();
  }
  // Runs the GUI thread's queued work.
  static void Settle() {
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
  }
  // The view's menu bar in ShellFixture::Menu's form: what the model says, as Qt shows it.
  std::string ViewMenu() const {
    std::string out;
    Print(view->menuBar()->actions(), "", out);
    return out;
  }
  static void Print(const QList<QAction*>& actions, const std::string& indent, std::string& out) {
    for (QAction* a : actions) {
      out += indent;
      if (a->isSeparator()) out += "separator";
      else if (a->menu()) out += "popup " + a->text().toStdString();
      else out += "item " + std::to_string(a->data().toUInt()) + " " + a->text().toStdString();
      if (a->isChecked()) out += " [checked]";
      if (a->font().bold()) out += " [default]";
      out += "\n";
      if (a->menu()) Print(a->menu()->actions(), indent + "  ", out);
    }
  }
  // The first command action whose id is `id`, searching every popup.
  QAction* ActionOf(uint16_t id, const QList<QAction*>& actions) const {
    for (QAction* a : actions) {
      if (a->menu()) {
        if (QAction* found = ActionOf(id, a->menu()->actions())) return found;
      } else if (!a->isSeparator() && a->data().toUInt() == id) {
        return a;
      }
    }
    return nullptr;
  }
  QAction* ActionOf(uint16_t id) const { return ActionOf(id, view->menuBar()->actions()); }
  // Pixels that differ between the model's client area and the shown picture.
  int DifferentPixels() const {
    const QImage& shown = view->ShownPicture();
    const Surface& model = WindowClientPixels(window);
    std::lock_guard hold(model.lock);
    int different = 0;
    for (int y = 0; y < model.height; ++y)
      for (int x = 0; x < model.width; ++x)
        different += (shown.pixel(x, y) & 0xFFFFFF) != model.pixels[size_t(y) * model.width + x];
    return different;
  }

  std::unique_ptr<QtWindowView> view;
};

constexpr uint16_t kFirstSong = 40013;  // the first row of the two-menu editions

TEST_F(QtViewTest, MirrorsMenusTitleAndPictureThroughSongChangesAndRepeat) {
  StartView("2004-12-14");
  EXPECT_EQ(ViewMenu(), Menu());
  EXPECT_EQ(view->windowTitle().toStdString(), Title());
  EXPECT_EQ(DifferentPixels(), 0);
  EXPECT_EQ(view->centralWidget()->size(), QSize(320, 240));
  EXPECT_EQ(view->minimumSize(), view->maximumSize()) << "the window must not be resizable";

  Command(kFirstSong);
  Command(IDM_REPEAT_ONE);
  Play(500);  // the strip moves and the title card is drawn
  Settle();
  EXPECT_THAT(Menu(), HasSubstr("[checked]"));
  EXPECT_EQ(ViewMenu(), Menu());
  EXPECT_EQ(view->windowTitle().toStdString(), "Plinkat 44khz [演奏中]");
  EXPECT_EQ(DifferentPixels(), 0);

  Command(IDM_REPEAT_ONE);
  Command(kFirstSong + 1);
  Settle();
  EXPECT_EQ(ViewMenu(), Menu());
}

TEST_F(QtViewTest, OneMenuEditionShowsItsCommandsOnTheBar) {
  StartView("2002-07-05");
  EXPECT_EQ(ViewMenu(), Menu());
  EXPECT_THAT(ViewMenu(), HasSubstr("item 40007 □演奏"));
}

TEST_F(QtViewTest, TriggeringASongsActionPlaysIt) {
  StartView("2004-12-14");
  QAction* song = ActionOf(kFirstSong);
  ASSERT_NE(song, nullptr);
  song->trigger();
  Settle();
  EXPECT_TRUE(EngineIsPlaying());
  EXPECT_EQ(view->windowTitle().toStdString(), "Plinkat 44khz [演奏中]");
  EXPECT_TRUE(song->font().bold());
  EXPECT_EQ(ViewMenu(), Menu());
  EXPECT_EQ(DifferentPixels(), 0) << "the title card is shown";
}

TEST_F(QtViewTest, TheKeyboardReachesASong) {
  StartView("2004-12-14");
  view->activateWindow();
  QApplication::setActiveWindow(view.get());
  Settle();
  // F10 selects the bar; Right moves to the first song menu, Down opens it; Enter plays a song.
  QTest::keyClick(view.get(), Qt::Key_F10);
  Settle();
  QTest::keyClick(view->menuBar(), Qt::Key_Right);
  QTest::keyClick(view->menuBar(), Qt::Key_Down);
  Settle();
  QWidget* popup = QApplication::activePopupWidget();
  ASSERT_NE(popup, nullptr);
  QTest::keyClick(popup, Qt::Key_Down);
  QTest::keyClick(popup, Qt::Key_Return);
  Settle();
  EXPECT_TRUE(EngineIsPlaying());
  EXPECT_EQ(view->windowTitle().toStdString(), "Plinkat 44khz [演奏中]");
}

TEST_F(QtViewTest, AltThenArrowsReachASong) {
  StartView("2004-12-14");
  view->activateWindow();
  QApplication::setActiveWindow(view.get());
  Settle();
  // Alt alone selects the bar; Right moves to the first song menu; Down opens it.
  QTest::keyPress(view.get(), Qt::Key_Alt, Qt::AltModifier);
  QTest::keyRelease(view.get(), Qt::Key_Alt, Qt::NoModifier);
  Settle();
  QTest::keyClick(view->menuBar(), Qt::Key_Right);
  QTest::keyClick(view->menuBar(), Qt::Key_Down);
  Settle();
  QWidget* popup = QApplication::activePopupWidget();
  ASSERT_NE(popup, nullptr) << "Alt selects the bar and Down opens a menu";
  QTest::keyClick(popup, Qt::Key_Return);
  Settle();
  EXPECT_TRUE(EngineIsPlaying());
  EXPECT_THAT(view->windowTitle().toStdString(), HasSubstr("演奏中"));
  // Esc closes a menu opened by the keyboard without choosing anything.
  QTest::keyClick(view.get(), Qt::Key_F10);
  QTest::keyClick(view->menuBar(), Qt::Key_Down);
  Settle();
  ASSERT_NE(QApplication::activePopupWidget(), nullptr);
  QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
  QTest::keyClick(view->menuBar(), Qt::Key_Escape);
  Settle();
  EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
}

// Every text of every menu bar, popups included.
void MenuTexts(const QList<QAction*>& actions, QStringList& out) {
  for (QAction* a : actions) {
    if (a->isSeparator()) continue;
    out << a->text();
    if (a->menu()) MenuTexts(a->menu()->actions(), out);
  }
}

TEST_F(QtViewTest, EveryMenuTextOfEveryEditionIsSetInOneJapaneseFont) {
  ASSERT_TRUE(UseJapaneseFont());
  const QFont font = QApplication::font();
  const QRawFont raw = QRawFont::fromFont(font);  // the one face, without fallbacks
  ASSERT_TRUE(raw.isValid());
  EXPECT_TRUE(font.families().contains(QFontInfo(font).family())) << QFontInfo(font).family().toStdString();
  for (const EditionProfile* profile : AllEditionProfiles()) {
    const EditionProfile& edition = *profile;
    StartView(edition.edition_name);
    QStringList texts;
    MenuTexts(view->menuBar()->actions(), texts);
    EXPECT_GT(texts.size(), 3) << edition.edition_name;
    for (const QString& text : texts)
      for (char32_t c : text.toUcs4())
        if (c != '&') EXPECT_TRUE(raw.supportsCharacter(c)) << edition.edition_name << ": U+" << std::hex << uint32_t(c)
                                                            << " of " << text.toStdString();
    TearDown();
  }
}

// Whatever the scale factor (this program runs at 1 and at 1.5), every
// picture pixel is a square of the same whole number of screen pixels: at a
// fractional factor the picture is drawn at the largest whole scale that
// fits, centred.
class QtScaleTest : public QtViewTest {};

TEST_F(QtScaleTest, EveryPicturePixelIsTheSameWholeSquare) {
  StartView("2004-12-14");
  const QImage screen = view->ScreenPixels().convertToFormat(QImage::Format_RGB32);
  const QImage& picture = view->ShownPicture();
  const qreal ratio = view->devicePixelRatioF();
  const int scale = std::max(1, int(std::floor(ratio)));
  ASSERT_GE(screen.width(), kClientWidth * scale);
  ASSERT_GE(screen.height(), kClientHeight * scale);
  const int left = (screen.width() - kClientWidth * scale) / 2, top = (screen.height() - kClientHeight * scale) / 2;
  int wrong = 0;
  for (int y = 0; y < screen.height(); ++y)
    for (int x = 0; x < screen.width(); ++x) {
      const int px = (x - left) / scale, py = (y - top) / scale;
      const bool inside = x >= left && y >= top && px < kClientWidth && py < kClientHeight;
      const QRgb expected = inside ? picture.pixel(px, py) : qRgb(0, 0, 0);
      wrong += (screen.pixel(x, y) & 0xFFFFFF) != (expected & 0xFFFFFF);
    }
  EXPECT_EQ(wrong, 0) << "at a scale factor of " << ratio << ", screen " << screen.width() << "x" << screen.height();
}

// A keyboard user sees where the keyboard stands: F10 (or Alt) alone, with
// no menu open, draws the bar's first item highlighted.
TEST_F(QtViewTest, TheBarShowsTheItemTheKeyboardSelected) {
  StartView("2004-12-14");
  view->activateWindow();
  QApplication::setActiveWindow(view.get());
  Settle();
  const QImage before = view->menuBar()->grab().toImage();
  QTest::keyClick(view.get(), Qt::Key_F10);
  Settle();
  ASSERT_EQ(QApplication::activePopupWidget(), nullptr) << "no menu is open yet";
  ASSERT_NE(view->menuBar()->activeAction(), nullptr) << "F10 selects the bar";
  const QImage selected = view->menuBar()->grab().toImage();
  const QRect item = view->menuBar()->actionGeometry(view->menuBar()->activeAction());
  int changed = 0;
  for (int y = item.top(); y <= item.bottom(); ++y)
    for (int x = item.left(); x <= item.right(); ++x) changed += before.pixel(x, y) != selected.pixel(x, y);
  EXPECT_GT(changed, item.width() * item.height() / 4) << "the selected item is drawn highlighted";
  QTest::keyClick(view->menuBar(), Qt::Key_Escape);
  Settle();
}

TEST_F(QtViewTest, ClosingTheWindowAsksTheProcedureWhichQuits) {
  StartView("2004-12-14");
  view->close();
  int32_t code = -1;
  EXPECT_TRUE(QuitRequested(&code));
  EXPECT_EQ(code, 0);
}

// The window icon comes from our own reader (Qt's loads every image plugin):
// for every edition it must give what Qt's own icon reader gives.
TEST(QtIconTest, OurReaderGivesQtsPixelsForEveryEditionsIcon) {
  for (const EditionProfile* profile : AllEditionProfiles()) {
    SCOPED_TRACE(profile->edition_name);
    const ResourceTable table = EditionResources(profile->edition_name);
    const ResourceEntry* icon = nullptr;
    for (size_t i = 0; i < table.count; ++i)
      if (std::string_view(table.entries[i].type) == "ICON") icon = &table.entries[i];
    ASSERT_NE(icon, nullptr);
    const QImage ours = IconFileImage({icon->bytes, icon->size});
    QByteArray data(reinterpret_cast<const char*>(icon->bytes), qsizetype(icon->size));
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    const QImage theirs = QImageReader(&buffer, "ico").read().convertToFormat(QImage::Format_ARGB32);
    ASSERT_FALSE(ours.isNull());
    ASSERT_EQ(ours.size(), theirs.size());
    int different = 0, transparent = 0;
    for (int y = 0; y < ours.height(); ++y)
      for (int x = 0; x < ours.width(); ++x) {
        const QRgb a = ours.pixel(x, y), b = theirs.pixel(x, y);
        transparent += qAlpha(a) == 0;
        // A transparent pixel's colour is never seen.
        different += qAlpha(a) != qAlpha(b) || (qAlpha(a) != 0 && a != b);
      }
    EXPECT_EQ(different, 0);
    EXPECT_GT(transparent, 0);  // the mask was read
  }
}

}  // namespace
