#pragma once
// How the finds list reads colours and names categories; no widgets.
#include <QColor>
#include <QList>
#include <QString>

#include "database/tables/category.h"
#include "database/tables/find.h"

namespace ListRules {
// An area's colour text "#RRGGBB" (opaque) or "#AARRGGBB" as written; anything else green.
QColor parseHexColor(const QString &text);
// The filter chip's text of a category id among the loaded categories (parent " › " child; the
// name alone when the parent is not among them); "?" when it is not among them.
QString categoryChipText(qint64 id, const QList<Category> &categories);
// A card's category: the chip text when the find's category is among the loaded ones, else
// `unassigned`.
QString categoryLabel(const Find &find, const QList<Category> &categories, const QString &unassigned);
}  // namespace ListRules
