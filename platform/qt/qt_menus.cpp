/*
 * Matches a widget's actions to a list of menu items by position, not by id or text. An action is
 * kept as long as the item at its position has the same kind, and then only its text, font, id and
 * check mark are rewritten. Popups go through the same steps again for their own items, so an open
 * submenu is updated from within.
 */
#include "platform/qt/qt_menus.h"

#include <QAction>
#include <QMenu>
#include <QWidget>

#include "platform/system/text.h"

namespace {

QString Utf8Text(const std::string& sjis) { return QString::fromStdString(ShownShiftJis(sjis)); }

bool SameKind(QAction* action, MenuItemView::Kind kind) {
  switch (kind) {
    case MenuItemView::Kind::separator: return action->isSeparator();
    case MenuItemView::Kind::popup: return action->menu() != nullptr;
    case MenuItemView::Kind::command: return !action->isSeparator() && !action->menu();
  }
  return false;
}

QAction* NewAction(QWidget* container, const MenuItemView& item, const std::function<void(QAction*)>& wire) {
  if (item.kind == MenuItemView::Kind::popup) return (new QMenu(container))->menuAction();
  auto* action = new QAction(container);
  if (item.kind == MenuItemView::Kind::separator) action->setSeparator(true);
  else wire(action);
  return action;
}

// A popup's action belongs to its QMenu, so the menu is deleted and takes the action with it.
void Discard(QWidget* container, QAction* action) {
  container->removeAction(action);
  // Deferred: the action may be the one whose trigger is running now.
  if (QMenu* popup = action->menu()) popup->deleteLater();
  else action->deleteLater();
}

void ShowItem(QAction* action, const MenuItemView& item, const std::function<void(QAction*)>& wire) {
  if (item.kind == MenuItemView::Kind::separator) return;
  action->setText(Utf8Text(item.text));
  QFont font = action->font();
  if (font.bold() != item.is_default) {
    font.setBold(item.is_default);
    action->setFont(font);
  }
  if (item.kind == MenuItemView::Kind::popup) {
    SyncMenuActions(action->menu(), item.items, wire);
    return;
  }
  // Set on each pass, because a kept action may now stand for another command; a handler should
  // read the id when triggered.
  action->setData(uint(item.id));
  // Only a checked item is checkable, so an unchecked one shows no box.
  action->setCheckable(item.checked);
  action->setChecked(item.checked);
}

}  // namespace

void SyncMenuActions(QWidget* container, const std::vector<MenuItemView>& items,
                     const std::function<void(QAction*)>& wire) {
  QList<QAction*> actions = container->actions();
  for (size_t i = 0; i < items.size(); ++i) {
    const qsizetype at = qsizetype(i);
    const bool exists = at < actions.size();
    if (!exists || !SameKind(actions[at], items[i].kind)) {
      QAction* added = NewAction(container, items[i], wire);
      // The new action goes in before the old one, which is still the anchor here; a null anchor
      // appends.
      container->insertAction(exists ? actions[at] : nullptr, added);
      if (exists) {
        Discard(container, actions[at]);
        actions[at] = added;
      } else {
        actions.append(added);
      }
    }
    ShowItem(actions[at], items[i], wire);
  }
  // With 5 actions and 3 items, positions 4 and 3 are dropped.
  for (qsizetype at = actions.size() - 1; at >= qsizetype(items.size()); --at) Discard(container, actions[at]);
}
