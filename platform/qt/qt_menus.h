#pragma once
// The desktop menu bar as a mirror of the menu model: commands, separators,
// popups, check marks and the bold default item, texts in UTF-8. Updates in
// place, keeping every action and popup whose kind did not change, so a popup
// the user holds open survives a change made by the timer thread.
// Thread contract: GUI thread.
#include <functional>
#include <vector>

#include "platform/window/menu.h"

class QAction;
class QWidget;

// Makes the actions of `container` (a QMenuBar or a QMenu) mirror `items`.
// `wire` is called once for each new command action (to connect it); a
// command action carries its id in data().
void SyncMenuActions(QWidget* container, const std::vector<MenuItemView>& items,
                     const std::function<void(QAction*)>& wire);
