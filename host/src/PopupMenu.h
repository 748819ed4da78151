#pragma once
// A TPopupMenu shown as a QMenu built from its items.
#include <QPoint>

#include <rot3d/platform/Menu.h>

namespace rot3d::host {

// Shows the menu at a screen position and, once it has closed, clicks the chosen item.
void Popup(const platform::TPopupMenu& menu, const QPoint& screenPosition);

}  // namespace rot3d::host
