#pragma once
// The row of a widget menu that carries a value, or nullptr.
#include <QString>
#include <QWidget>

#include "widgets/desktop/menu_item_button.h"

inline MenuItemButton *menuRowWithValue(const QWidget *menu, const QString &value) {
    for (MenuItemButton *row : menu->findChildren<MenuItemButton *>())
        if (row->value() == value)
            return row;
    return nullptr;
}
