#pragma once
// The dialog that names a new root, a new subcategory or a renamed category, and its rules.
#include <QList>
#include <QString>
#include <optional>

#include "database/tables/category.h"

class AppLocalizations;
class QDialog;
class QWidget;
struct ShellColors;

namespace CategoryDialog {

// The store takes names of 1 to 100 UTF-16 code units.
constexpr int kMaxNameUnits = 100;

struct Request {
    std::optional<Category> existing;   // renaming this one
    std::optional<qint64> parentId;     // adding or renaming under this root
    std::optional<QString> parentName;  // shown above the field
};

enum class Problem { None, Required, Duplicate };

// What keeps an entered name from being saved (trimmed). Duplicates are looked for among all
// categories, whatever their root, in full Unicode lower case; the category being renamed does
// not count.
Problem validate(const QString &entered, const QList<Category> &all, const std::optional<Category> &existing);

// text cut to at most kMaxNameUnits code units without splitting a surrogate pair: the part
// after `cursor` stays whole, the part before it is shortened at its end. The new cursor goes
// to newCursor when given.
QString clampName(const QString &text, int cursor, int *newCursor = nullptr);

// Builds the dialog (objectName "categoryDialog"; field "categoryNameField", confirm button
// "categoryDialogConfirm"). Accepted only with a valid name, then readable with acceptedName().
QDialog *build(QWidget *parent, const AppLocalizations &l10n, const ShellColors &colors,
               const QList<Category> &all, const Request &request);
QString acceptedName(const QDialog *dialog);

}  // namespace CategoryDialog
