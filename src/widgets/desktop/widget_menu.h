#pragma once
// Drop-down menus whose one entry is a scrolling column of widgets (MenuItemButton rows): arrow
// keys move between the rows, Enter and Space pick.
class QMenu;
class QString;
class QWidget;

namespace WidgetMenu {
// An empty menu with the row keys installed.
QMenu *make(QWidget *parent, const QString &objectName);
// Replaces the menu's content with column (in a scroll area no higher than maxHeight).
void setContent(QMenu *menu, QWidget *column, int maxHeight);
}  // namespace WidgetMenu
