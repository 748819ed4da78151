/*
 * Shows a popup menu as a QMenu that lives for one call, and clicks the chosen item. AddItems
 * copies the tree of items into Qt menus and notes the item behind each action.
 */
#include "PopupMenu.h"

#include <QMenu>
#include <map>

#include <rot3d/host/Application.h>
#include <rot3d/qt/Convert.h>

namespace rot3d::host {

namespace {
void AddItems(QMenu& menu, const std::vector<platform::TMenuItem*>& items,
              std::map<QAction*, platform::TMenuItem*>& actions) {
  for (platform::TMenuItem* item : items) {
    // Only items without subitems get an action in the map; the others just open their submenu.
    if (item->Items().empty()) {
      actions[menu.addAction(qt::ToQString(item->Caption()))] = item;
    } else {
      QMenu* sub = menu.addMenu(qt::ToQString(item->Caption()));
      AddItems(*sub, item->Items(), actions);
    }
  }
}
}  // namespace

void Popup(const platform::TPopupMenu& menu, const QPoint& screenPosition) {
  QMenu qmenu;
  std::map<QAction*, platform::TMenuItem*> actions;
  AddItems(qmenu, menu.Items(), actions);
  // Blocks until the menu closes, and gives null when nothing was chosen.
  QAction* chosen = qmenu.exec(screenPosition);
  if (!chosen) return;
  auto it = actions.find(chosen);
  if (it != actions.end()) Application().HandleCall([item = it->second] { item->Click(); });
}

}  // namespace rot3d::host
