#pragma once
// Menus: a menu bar and its popups as our own model, which any thread may
// read and change at once under one short lock; a change is visible to the
// next read-back at once (a check mark set is the state read next). A view
// (the desktop menu bar, or a test) is told after every change and takes a
// snapshot on its own thread. Items are commands (an id and a text),
// separators or popups; each menu has at most one default item, which views
// show in bold. Texts are Shift-JIS.
//
// Operations "by command" search the menu and every popup below it, in
// order, for the first item with that id.
// Limits: ids are 16-bit; no bitmaps, no greyed items, no owner drawing.
// Thread contract: any thread.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

struct PlatformMenu;

// Builds a menu bar from a menu template ("MAINMENU", docs/menu-template.md);
// null when the text is not a whole template.
PlatformMenu* LoadMenuTemplate(std::span<const uint8_t> text);
// Frees a menu bar and its popups. No thread may use it afterwards.
void DestroyMenu(PlatformMenu* menu);

// The popup at `position` (0 = leftmost) of the menu; null when that item is no popup.
PlatformMenu* GetSubMenu(PlatformMenu* menu, int position);
// Items directly in the menu; -1 for no menu.
int GetMenuItemCount(const PlatformMenu* menu);

// Appends a command item at the end of `menu`; 1 done.
[[nodiscard]] int AppendMenuItem(PlatformMenu* menu, uint16_t id, const char* text);
// Inserts a command item directly above the item `before_id`, by command; 1 done, 0 when not found.
[[nodiscard]] int InsertMenuItem(PlatformMenu* menu, uint16_t before_id, uint16_t id, const char* text);
// Turns the item `id` into a command item with `new_id` and `text`, by command; 1 done.
[[nodiscard]] int ModifyMenuItem(PlatformMenu* menu, uint16_t id, uint16_t new_id, const char* text);
// Removes the item `id`, by command; 1 done.
[[nodiscard]] int RemoveMenuItem(PlatformMenu* menu, uint16_t id);
// Makes the item `id` of `menu` itself the menu's default item; -1 clears it. 1 done.
[[nodiscard]] int SetMenuDefaultItem(PlatformMenu* menu, int32_t id);
// Sets or clears the item's check mark, by command; its previous state (0 or 1), -1 when not found.
[[nodiscard]] int CheckMenuItem(PlatformMenu* menu, uint16_t id, bool checked);

// Item state flags, by command; -1 when not found.
constexpr int kMenuItemChecked = 0x08;
constexpr int kMenuItemDefault = 0x1000;
int GetMenuItemState(const PlatformMenu* menu, uint16_t id);
// The id of the item at `position`, -1 for separators and popups.
int32_t GetMenuItemId(const PlatformMenu* menu, int position);

// Asks the views to show the menu bar again (they are also told of every change).
void DrawMenuBar(PlatformMenu* menu);

// A whole menu as views and tests read it, taken in one step.
struct MenuItemView {
  enum class Kind { command, separator, popup } kind = Kind::command;
  uint16_t id = 0;
  std::string text;            // Shift-JIS
  bool checked = false;
  bool is_default = false;
  std::vector<MenuItemView> items;   // a popup's items
};
std::vector<MenuItemView> SnapshotMenu(const PlatformMenu* menu);

// Told after every change to any menu, on the changing thread, outside the
// lock. Must return quickly and never wait. Null removes it.
using MenuChangeListener = void (*)(void* context);
void SetMenuChangeListener(MenuChangeListener listener, void* context);
