// The menu model: one lock for every menu, held for the change or the copy.
#include "platform/window/menu.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <string_view>

struct MenuItem {
  MenuItemView::Kind kind = MenuItemView::Kind::command;
  uint16_t id = 0;
  std::string text;
  bool checked = false;
  // Set for popups only. The menu lives on the heap, so it keeps its address when the item moves
  // within its vector.
  std::unique_ptr<PlatformMenu> submenu;
};

struct PlatformMenu {
  std::vector<MenuItem> items;
  int32_t default_id = -1;   // the default item's id; -1 = none
};

namespace {

std::mutex menu_lock;   // guards every menu's items
std::atomic<MenuChangeListener> change_listener{nullptr};
std::atomic<void*> change_context{nullptr};

// Call it without menu_lock: a listener that takes a snapshot locks it again, and std::mutex would
// deadlock.
void Changed() {
  if (MenuChangeListener f = change_listener.load()) f(change_context.load());
}

// The menu and index of the first item `id` in `menu` or below it. Lock held.
bool FindLocked(PlatformMenu* menu, uint16_t id, PlatformMenu** owner, size_t* index) {
  for (size_t i = 0; i < menu->items.size(); ++i) {
    MenuItem& item = menu->items[i];
    // Only commands match. Separators and popups keep id 0, so a search for command 0 must pass
    // over them.
    if (item.kind == MenuItemView::Kind::command && item.id == id) {
      *owner = menu;
      *index = i;
      return true;
    }
    // A popup is searched at its own place, before the items after it, so with duplicate ids its
    // item wins over a later one in the outer menu.
    if (item.submenu && FindLocked(item.submenu.get(), id, owner, index)) return true;
  }
  return false;
}

// Finds the item `id` below `menu` and runs `change(owner, index)` on it under
// the lock, then tells the views; `missing` when there is no such item.
template <typename Change>
int ChangeByCommand(PlatformMenu* menu, uint16_t id, int missing, Change change) {
  if (!menu) return missing;
  int result;
  {
    std::lock_guard lock(menu_lock);
    PlatformMenu* owner;
    size_t index;
    // Leaves without calling Changed, as nothing was altered.
    if (!FindLocked(menu, id, &owner, &index)) return missing;
    // `change` runs with menu_lock held: it edits the owner directly and must not call the
    // functions here that take the lock.
    result = change(*owner, index);
  }
  Changed();
  return result;
}

MenuItem Command(uint16_t id, const char* text) {
  MenuItem item;
  item.id = id;
  item.text = text ? text : "";
  return item;
}

// Reads one template line into `menus` (the open popups, innermost last); false on a bad line.
bool ReadTemplateLine(std::string_view line, std::vector<PlatformMenu*>& menus) {
  PlatformMenu* into = menus.back();
  if (line == "separator") {
    MenuItem item;
    item.kind = MenuItemView::Kind::separator;
    into->items.push_back(std::move(item));
    return true;
  }
  if (line == "end") {
    // The bar itself is the bottom entry and no `end` may close it, so menus.back() stays valid
    // for the next line.
    if (menus.size() < 2) return false;
    menus.pop_back();
    return true;
  }
  if (line.starts_with("popup\t")) {
    MenuItem item;
    item.kind = MenuItemView::Kind::popup;
    item.text = std::string(line.substr(6));
    item.submenu = std::make_unique<PlatformMenu>();
    // The pointer is taken before the item is moved away. It stays right afterwards because the
    // move hands over the submenu without relocating it.
    menus.push_back(item.submenu.get());
    into->items.push_back(std::move(item));
    return true;
  }
  if (!line.starts_with("item\t")) return false;
  line.remove_prefix(5);
  const size_t tab = line.find('\t');
  // The id has one to five digits, which keeps the sum below at 99999 or less; the range check
  // then refuses ids such as 70000. For "item", tab, "40001", tab, "Open", `tab` is 5, the id
  // 40001 and the text "Open".
  if (tab == 0 || tab == std::string_view::npos || tab > 5) return false;
  uint32_t id = 0;
  for (char c : line.substr(0, tab)) {
    if (c < '0' || c > '9') return false;
    id = id * 10 + uint32_t(c - '0');
  }
  if (id > 0xFFFF) return false;
  into->items.push_back(Command(uint16_t(id), std::string(line.substr(tab + 1)).c_str()));
  return true;
}

MenuItemView ViewOf(const MenuItem& item, int32_t default_id) {
  MenuItemView v;
  v.kind = item.kind;
  v.id = item.id;
  v.text = item.text;
  v.checked = item.checked;
  v.is_default = item.kind == MenuItemView::Kind::command && default_id >= 0 && item.id == default_id;
  if (item.submenu)
    for (const MenuItem& child : item.submenu->items) v.items.push_back(ViewOf(child, item.submenu->default_id));
  return v;
}

}  // namespace

// Builds without menu_lock, since no other thread can know the menu before it is returned. On a
// bad line the unique_ptr frees the half-built tree.
PlatformMenu* LoadMenuTemplate(std::span<const uint8_t> bytes) {
  const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  constexpr std::string_view kMagic = "PLINKAT-MENU 1\n";
  if (!text.starts_with(kMagic)) return nullptr;
  auto bar = std::make_unique<PlatformMenu>();
  std::vector<PlatformMenu*> open{bar.get()};
  size_t at = kMagic.size();
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    // The last line may lack its newline; `at` then ends one past the size, which stops the loop.
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = text.substr(at, end - at);
    if (!line.empty() && !ReadTemplateLine(line, open)) return nullptr;
    at = end + 1;
  }
  if (open.size() != 1) return nullptr;   // a popup left open
  return bar.release();
}

void DestroyMenu(PlatformMenu* menu) { delete menu; }

// The parent still owns the returned popup, so never destroy it separately. It stays valid until
// the whole bar is destroyed, as RemoveMenuItem takes out commands only.
PlatformMenu* GetSubMenu(PlatformMenu* menu, int position) {
  if (!menu) return nullptr;
  std::lock_guard lock(menu_lock);
  if (position < 0 || size_t(position) >= menu->items.size()) return nullptr;
  return menu->items[size_t(position)].submenu.get();
}

int GetMenuItemCount(const PlatformMenu* menu) {
  if (!menu) return -1;
  std::lock_guard lock(menu_lock);
  return int(menu->items.size());
}

int AppendMenuItem(PlatformMenu* menu, uint16_t id, const char* text) {
  if (!menu) return 0;
  {
    std::lock_guard lock(menu_lock);
    menu->items.push_back(Command(id, text));
  }
  Changed();
  return 1;
}

int InsertMenuItem(PlatformMenu* menu, uint16_t before_id, uint16_t id, const char* text) {
  return ChangeByCommand(menu, before_id, 0, [&](PlatformMenu& owner, size_t index) {
    owner.items.insert(owner.items.begin() + std::ptrdiff_t(index), Command(id, text));
    return 1;
  });
}

int ModifyMenuItem(PlatformMenu* menu, uint16_t id, uint16_t new_id, const char* text) {
  return ChangeByCommand(menu, id, 0, [&](PlatformMenu& owner, size_t index) {
    MenuItem& item = owner.items[index];
    // The default is kept as an id, so it has to follow the renaming or the menu would lose its
    // default item.
    if (owner.default_id == item.id) owner.default_id = new_id;
    item.id = new_id;
    item.text = text ? text : "";
    return 1;
  });
}

int RemoveMenuItem(PlatformMenu* menu, uint16_t id) {
  return ChangeByCommand(menu, id, 0, [&](PlatformMenu& owner, size_t index) {
    // A stale default id would make a later item with the same id the default unasked.
    if (owner.default_id == id) owner.default_id = -1;
    owner.items.erase(owner.items.begin() + std::ptrdiff_t(index));
    return 1;
  });
}

int SetMenuDefaultItem(PlatformMenu* menu, int32_t id) {
  if (!menu) return 0;
  {
    std::lock_guard lock(menu_lock);
    // Looks at the menu's own items only, not into popups, because each menu keeps its own
    // default. A negative id skips the search and leaves no default.
    if (id >= 0) {
      bool found = false;
      for (const MenuItem& item : menu->items)
        found = found || (item.kind == MenuItemView::Kind::command && item.id == id);
      if (!found) return 0;
    }
    menu->default_id = id;
  }
  Changed();
  return 1;
}

// The views are told even when the mark already was as asked.
int CheckMenuItem(PlatformMenu* menu, uint16_t id, bool checked) {
  return ChangeByCommand(menu, id, -1, [&](PlatformMenu& owner, size_t index) {
    const int previous = owner.items[index].checked ? 1 : 0;
    owner.items[index].checked = checked;
    return previous;
  });
}

int GetMenuItemState(const PlatformMenu* menu, uint16_t id) {
  if (!menu) return -1;
  std::lock_guard lock(menu_lock);
  PlatformMenu* owner;
  size_t index;
  if (!FindLocked(const_cast<PlatformMenu*>(menu), id, &owner, &index)) return -1;
  // The default flag comes from the menu that directly holds the item, which may be a popup below
  // `menu`.
  return (owner->items[index].checked ? kMenuItemChecked : 0) | (owner->default_id == id ? kMenuItemDefault : 0);
}

int32_t GetMenuItemId(const PlatformMenu* menu, int position) {
  if (!menu) return -1;
  std::lock_guard lock(menu_lock);
  if (position < 0 || size_t(position) >= menu->items.size()) return -1;
  const MenuItem& item = menu->items[size_t(position)];
  // The wider signed type keeps -1 apart from every 16-bit id, 65535 included.
  return item.kind == MenuItemView::Kind::command ? item.id : -1;
}

void DrawMenuBar(PlatformMenu* menu) {
  if (menu) Changed();
}

// One lock spans the whole recursive copy, so no change can fall between two popups of a snapshot.
std::vector<MenuItemView> SnapshotMenu(const PlatformMenu* menu) {
  std::vector<MenuItemView> out;
  if (!menu) return out;
  std::lock_guard lock(menu_lock);
  for (const MenuItem& item : menu->items) out.push_back(ViewOf(item, menu->default_id));
  return out;
}

void SetMenuChangeListener(MenuChangeListener listener, void* context) {
  // The context goes in first: Changed loads the listener before the context, so a thread that
  // sees the new listener does not pair it with the earlier context.
  change_context = context;
  change_listener = listener;
}
