// The menu model: menu bars from the editions' templates, changes by
// command through popups, one default item per menu, check marks read back
// at once, refused templates, and changes from two threads at once.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "platform/window/menu.h"

namespace {

// The span only borrows the string's storage, so the string must outlive its use; the terminating
// zero is not part of it.
std::span<const uint8_t> Bytes(const std::string& s) {
  return {reinterpret_cast<const uint8_t*>(s.data()), s.size()};
}

// The menu as one line per item: "id text" for commands, "-" separators,
// "[text]" popups with their items indented; "*" checked, "!" default.
void Print(const std::vector<MenuItemView>& items, const std::string& indent, std::string& out) {
  for (const MenuItemView& v : items) {
    out += indent;
    if (v.kind == MenuItemView::Kind::separator) out += "-";
    else if (v.kind == MenuItemView::Kind::popup) out += "[" + v.text + "]";
    else out += std::to_string(v.id) + " " + v.text + (v.checked ? " *" : "") + (v.is_default ? " !" : "");
    out += "\n";
    // Runs for items of all kinds, but only those with children add lines, each level two spaces
    // further in.
    Print(v.items, indent + "  ", out);
  }
}

// Turns order, nesting and marks into one string, so a single comparison checks the whole menu.
// Given a popup instead of the bar, it prints that popup's items without indentation.
std::string Show(const PlatformMenu* menu) {
  std::string out;
  Print(SnapshotMenu(menu), "", out);
  return out;
}

// The tests count on these positions: the bar holds play at 0, the songs popup at 1 and quit at 2.
// Inside songs the separator takes position 1, so repeat is at 2.
const std::string kTemplate =
    "PLINKAT-MENU 1\n"
    "item\t40007\tplay\n"
    "popup\tsongs\n"
    "item\t40017\tdummy\n"
    "separator\n"
    "item\t40009\trepeat\n"
    "end\n"
    "item\t40001\tquit\n";

TEST(MenuModel, ChangesByCommandReachIntoPopups) {
  PlatformMenu* bar = LoadMenuTemplate(Bytes(kTemplate));
  ASSERT_NE(bar, nullptr);
  PlatformMenu* songs = GetSubMenu(bar, 1);
  ASSERT_NE(songs, nullptr);
  EXPECT_EQ(GetSubMenu(bar, 0), nullptr) << "a command is no popup";
  // This changes the id as well as the text, so the insert below must look for 40014. The new item
  // goes in front of the one it names.
  EXPECT_EQ(ModifyMenuItem(bar, 40017, 40014, "b"), 1);
  EXPECT_EQ(InsertMenuItem(bar, 40014, 40013, "a"), 1);
  EXPECT_EQ(AppendMenuItem(songs, 40020, "z"), 1);
  EXPECT_EQ(ModifyMenuItem(bar, 40007, 40010, "stop"), 1);
  EXPECT_EQ(RemoveMenuItem(bar, 40001), 1);
  EXPECT_EQ(RemoveMenuItem(bar, 40001), 0) << "gone";
  EXPECT_EQ(InsertMenuItem(bar, 12345, 1, "x"), 0);
  EXPECT_EQ(Show(bar), "40010 stop\n[songs]\n  40013 a\n  40014 b\n  -\n  40009 repeat\n  40020 z\n");
  EXPECT_EQ(GetMenuItemId(songs, 0), 40013);
  // After the edits songs holds 40013, 40014, separator, 40009, 40020. Position 2 is the
  // separator, which has no command id.
  EXPECT_EQ(GetMenuItemId(songs, 2), -1);
  DestroyMenu(bar);
}

TEST(MenuModel, OneDefaultItemPerMenuAndCheckMarksReadBackAtOnce) {
  PlatformMenu* bar = LoadMenuTemplate(Bytes(kTemplate));
  PlatformMenu* songs = GetSubMenu(bar, 1);
  EXPECT_EQ(AppendMenuItem(songs, 40013, "a"), 1);
  EXPECT_EQ(SetMenuDefaultItem(songs, 40017), 1);
  // Setting a second default moves the mark: 40017 must read 0 afterwards.
  EXPECT_EQ(SetMenuDefaultItem(songs, 40013), 1);
  // 40007 sits in the bar above songs, and the search for a default does not go up to the parent.
  EXPECT_EQ(SetMenuDefaultItem(songs, 40007), 0) << "not an item of this menu";
  EXPECT_EQ(GetMenuItemState(bar, 40013), kMenuItemDefault);
  EXPECT_EQ(GetMenuItemState(bar, 40017), 0);
  // The return value is the state before the call: 0 here, then 1 when the mark is taken off
  // again.
  EXPECT_EQ(CheckMenuItem(bar, 40009, true), 0);
  EXPECT_EQ(GetMenuItemState(bar, 40009), kMenuItemChecked);
  EXPECT_EQ(CheckMenuItem(bar, 40009, false), 1);
  EXPECT_EQ(GetMenuItemState(bar, 40009), 0);
  EXPECT_EQ(GetMenuItemState(bar, 999), -1);
  EXPECT_EQ(RemoveMenuItem(bar, 40013), 1);
  EXPECT_EQ(Show(songs), "40017 dummy\n-\n40009 repeat\n") << "removing the default item clears the mark";
  DestroyMenu(bar);
}

TEST(MenuModel, RefusesWhatIsNoWholeTemplate) {
  const struct {
    const char* why;
    std::string text;
  } cases[] = {
      {"no magic", "item\t1\ta\n"},
      {"a popup left open", "PLINKAT-MENU 1\npopup\tp\nitem\t1\ta\n"},
      {"an end without a popup", "PLINKAT-MENU 1\nend\n"},
      {"an id that is no number", "PLINKAT-MENU 1\nitem\tx1\ta\n"},
      {"an id past 16 bits", "PLINKAT-MENU 1\nitem\t65536\ta\n"},
      {"an unknown line", "PLINKAT-MENU 1\nbutton\t1\ta\n"},
  };
  // One bad line spoils the whole template, even when the lines before it are valid. 65536 is the
  // first id that no longer fits 16 bits.
  for (const auto& c : cases) EXPECT_EQ(LoadMenuTemplate(Bytes(c.text)), nullptr) << c.why;
}

// Views are told of every change; a window thread and a timer thread change
// the same menus while a view takes snapshots (run under ThreadSanitizer).
TEST(MenuModel, ChangesFromTwoThreadsWhileAViewReads) {
  PlatformMenu* bar = LoadMenuTemplate(Bytes(kTemplate));
  PlatformMenu* songs = GetSubMenu(bar, 1);
  std::atomic<int> told{0};
  // Set after loading, so only the changes below are counted. The counter is atomic because two
  // threads make changes.
  SetMenuChangeListener([](void* c) { static_cast<std::atomic<int>*>(c)->fetch_add(1); }, &told);
  // Seven appends, 40013 to 40019. The template already has a 40017, so a repeated id must be
  // accepted.
  for (uint16_t id = 40013; id < 40020; ++id) EXPECT_EQ(AppendMenuItem(songs, id, "song"), 1);
  std::atomic<bool> stop{false};
  // All edits happen inside songs, so the bar keeps its three items in every snapshot.
  std::thread view([&] {
    while (!stop) ASSERT_GE(SnapshotMenu(bar).size(), 3u);
  });
  std::thread timer([&] {
    for (int i = 0; i < 2000; ++i) EXPECT_EQ(SetMenuDefaultItem(songs, 40013 + i % 7), 1);
  });
  // Even rounds check and odd rounds clear, so the last one, 1999, leaves the item unchecked.
  for (int i = 0; i < 2000; ++i) EXPECT_GE(CheckMenuItem(bar, 40009, i % 2 == 0), 0);
  timer.join();
  stop = true;
  view.join();
  // Taken off before `told` goes out of scope, as the listener holds a pointer to it.
  SetMenuChangeListener(nullptr, nullptr);
  EXPECT_EQ(told.load(), 7 + 2000 + 2000);
  EXPECT_EQ(GetMenuItemState(bar, 40009), 0);
  // 1999 % 7 is 4, so the last default set is 40017.
  EXPECT_EQ(GetMenuItemState(bar, 40013 + 1999 % 7), kMenuItemDefault);
  DestroyMenu(bar);
}

}  // namespace
