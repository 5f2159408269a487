#pragma once
// Drop-down menus whose one entry is a scrolling column of widgets (MenuItemButton rows). The
// keyboard works on the rows: Up/Down (and Tab/Backtab) move the highlight, wrapping at the ends,
// Home/End jump to the first/last row, Enter/Return/Space pick the highlighted row and Escape
// closes. Opened by a key or the accessibility action, the menu highlights its start row at once;
// opened by the mouse, no row until a key or the pointer moves there. On closing, the focus goes
// back to the control the menu opened from.
//
//   menu = WidgetMenu::make(this, "sortMenu");
//   WidgetMenu::setOpener(menu, sortButton);          // once
//   WidgetMenu::setContent(menu, column, 480);        // each time before it opens
//   menu->popup(sortButton->mapToGlobal(...));
#include <QList>

class MenuItemButton;
class QMenu;
class QString;
class QWidget;

namespace WidgetMenu {
// An empty menu with the row keys installed.
QMenu *make(QWidget *parent, const QString &objectName);
// The control the menu opens from (a button, a combo box): it gets the focus back when the menu
// closes, and a mouse press on it marks the next opening as the mouse's.
void setOpener(QMenu *menu, QWidget *opener);
// Replaces the menu's content with column (in a scroll area no higher than maxHeight). start is
// the row highlighted on a keyboard opening (null: the first row).
void setContent(QMenu *menu, QWidget *column, int maxHeight, MenuItemButton *start = nullptr);
// The menu's enabled rows, top to bottom.
QList<MenuItemButton *> rows(const QMenu *menu);
}  // namespace WidgetMenu
