#pragma once
// The editor's choice of a photo's type: three rows (field, cleaned, home), each with its icon in
// its colour; the current type's row is bold and ends with a check mark. Titled like its first
// option. Picking a row closes it and hands over the type; Escape or closing it picks nothing.
#include <QString>
#include <functional>
#include <optional>

class AppLocalizations;
class QDialog;
class QWidget;
struct ShellColors;

namespace EditFindPhotoTypeDialog {
// The dialog (objectName "photoTypeDialog", rows "photoTypeOption_<type>"), not yet shown: open()
// it. currentType is the photo's stored type (none counts as field; an unknown text marks no row).
QDialog *make(QWidget *parent, const AppLocalizations &l10n, const ShellColors &colors,
              const std::optional<QString> &currentType, std::function<void(const QString &type)> onChosen);
}  // namespace EditFindPhotoTypeDialog
