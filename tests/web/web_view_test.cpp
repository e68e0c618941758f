// The web page's view of the window: the picture a tick drew waits for its
// sound, a hidden page holds only so many pictures, and the title, menus and
// message box reach the page as UTF-8 and JSON.
#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "platform/time/clock_link.h"
#include "platform/web/web_view.h"
#include "platform/window/menu.h"
#include "platform/window/message_box.h"
#include "platform/window/window.h"

namespace {

class WebViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window = CreatePlatformWindow(kClientWidth, kClientHeight);
    StartWebView(window);
    ASSERT_EQ(PresentWebView(0), 1);   // what the window held at the start is due at once
  }
  // The worklet's instance: the newest picture only, taken after each block.
  void StartTaking() {
    StopWebView();
    StartWebView(window, WebPictures::taken);
  }
  void TearDown() override {
    StopWebView();
    SetWindowMenu(window, nullptr);
    if (menu) DestroyMenu(menu);
    DestroyPlatformWindow(window);
  }
  // Fills the top-left pixel as a tick due at `frame` does (0: outside ticks).
  void Draw(Colour colour, uint64_t frame) {
    clock_link::TickStampOnThisThread() = frame;
    FillWindowRect(window, {0, 0, 1, 1}, colour);
    clock_link::TickStampOnThisThread() = 0;
  }
  uint32_t TopLeft() const {
    const uint8_t* p = WebViewPixels();
    return uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
  }
  PlatformWindow* window = nullptr;
  PlatformMenu* menu = nullptr;
};

TEST_F(WebViewTest, APictureWaitsForTheFrameOfItsSound) {
  Draw(0x112233, 1000);
  Draw(0x445566, 2000);
  EXPECT_EQ(PresentWebView(999), 0);
  EXPECT_EQ(PresentWebView(1500), 1);
  EXPECT_EQ(TopLeft(), 0x112233u);
  EXPECT_EQ(WebViewPixels()[3], 0xFF);
  EXPECT_EQ(PresentWebView(5000), 1);
  EXPECT_EQ(TopLeft(), 0x445566u);
  EXPECT_EQ(PresentWebView(6000), 0);
  Draw(0x778899, 0);   // outside a tick: at once
  EXPECT_EQ(PresentWebView(0), 1);
  EXPECT_EQ(TopLeft(), 0x778899u);
}

// A hidden page presents nothing while its sound plays on: the pictures held
// stay few, the oldest shown as if due, and the newest still waits for its frame.
TEST_F(WebViewTest, AHiddenPageHoldsOnlyAFewPictures) {
  for (uint64_t tick = 1; tick <= 200; ++tick) Draw(Colour(tick), tick * 1000);
  EXPECT_EQ(PresentWebView(0), 1);
  EXPECT_GT(TopLeft(), 150u);
  EXPECT_LT(TopLeft(), 200u);
  EXPECT_EQ(PresentWebView(200000), 1);
  EXPECT_EQ(TopLeft(), 200u);
}

// The worklet takes the newest picture after a block: several ticks in one
// block give one picture with the latest tick's frame, and an unchanged
// window gives none. The view starts with the whole window, due at once.
TEST_F(WebViewTest, TheWorkletTakesTheNewestPictureWithItsFrame) {
  Draw(0x010203, 0);
  StartTaking();
  uint64_t due = 99;
  ASSERT_EQ(TakeWebViewPicture(&due), 1);
  EXPECT_EQ(due, 0u);
  EXPECT_EQ(TopLeft(), 0x010203u);
  EXPECT_EQ(TakeWebViewPicture(&due), 0);

  Draw(0x112233, 1000);
  Draw(0x445566, 2000);
  ASSERT_EQ(TakeWebViewPicture(&due), 1);
  EXPECT_EQ(due, 2000u);
  EXPECT_EQ(TopLeft(), 0x445566u);
  EXPECT_EQ(WebViewPixels()[3], 0xFF);
  EXPECT_EQ(TakeWebViewPicture(&due), 0);
  // Nothing is queued for the page's presentation meanwhile.
  EXPECT_EQ(PresentWebView(UINT64_MAX), 0);

  Draw(0x778899, 0);   // a command's change, outside a tick
  ASSERT_EQ(TakeWebViewPicture(&due), 1);
  EXPECT_EQ(due, 0u);
  EXPECT_EQ(TopLeft(), 0x778899u);
}

TEST_F(WebViewTest, TitleMenusAndBoxReachThePageAsUtf8) {
  SetWindowTitle(window, "Plinkat [\x92\xe2\x8e\x7e\x92\x86]");   // [停止中]
  const std::string text = "PLINKAT-MENU 1\nitem\t40007\t\x81\xa0\x89\x89\x91\x74\npopup\t\"a\\b\"\n"
                           "item\t40013\tsong\nseparator\nend\nitem\t40003\t@\n";
  menu = LoadMenuTemplate({reinterpret_cast<const uint8_t*>(text.data()), text.size()});
  ASSERT_NE(menu, nullptr);
  SetWindowMenu(window, menu);
  (void)TakeWebViewChanges();
  ASSERT_EQ(CheckMenuItem(menu, 40013, true), 0);
  ASSERT_EQ(SetMenuDefaultItem(GetSubMenu(menu, 1), 40013), 1);
  EXPECT_EQ(TakeWebViewChanges() & kWebMenuChanged, kWebMenuChanged);
  EXPECT_EQ(WebViewTitle(), "Plinkat [\xE5\x81\x9C\xE6\xAD\xA2\xE4\xB8\xAD]");
  EXPECT_EQ(WebViewMenuJson(),
            "[{\"kind\":\"command\",\"id\":40007,\"text\":\"\xE2\x96\xA1\xE6\xBC\x94\xE5\xA5\x8F\",\"checked\":false,\"default\":false},"
            "{\"kind\":\"popup\",\"text\":\"\\\"a\\\\b\\\"\",\"items\":["
            "{\"kind\":\"command\",\"id\":40013,\"text\":\"song\",\"checked\":true,\"default\":true},"
            "{\"kind\":\"separator\"}]},"
            "{\"kind\":\"command\",\"id\":40003,\"text\":\"@\",\"checked\":false,\"default\":false}]");

  EXPECT_EQ(WebViewBoxJson(), "");
  ShowMessageBox("Plinkat\r\n2002/06/06", "Version");
  EXPECT_EQ(TakeWebViewChanges() & kWebBoxChanged, kWebBoxChanged);
  EXPECT_EQ(WebViewBoxJson(), "{\"caption\":\"Version\",\"text\":\"Plinkat\\u000a2002/06/06\"}");
  DismissWebViewBox();
  EXPECT_EQ(WebViewBoxJson(), "");
}

}  // namespace
