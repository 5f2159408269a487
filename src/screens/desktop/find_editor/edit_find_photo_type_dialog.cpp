/*
 * Builds the type dialog with one MenuItemButton per entry of EditFindPhotoTypes::all(), in that
 * order, and leaves opening it to the caller.
 */
#include "screens/desktop/find_editor/edit_find_photo_type_dialog.h"

#include <QDialog>
#include <QVBoxLayout>

#include "l10n/app_localizations.h"
#include "screens/desktop/find_editor/edit_find_photo_types.h"
#include "widgets/desktop/dialogs.h"
#include "widgets/desktop/menu_item_button.h"
#include "widgets/desktop/photo_type_badge.h"
#include "widgets/desktop/shell_colors.h"

QDialog *EditFindPhotoTypeDialog::make(QWidget *parent, const AppLocalizations &l10n, const ShellColors &colors,
                                       const std::optional<QString> &currentType,
                                       std::function<void(const QString &type)> onChosen) {
    // An unset type counts as field. An unknown text matches no row, so no row is bold or checked.
    const QString current = currentType.value_or(QStringLiteral("field"));
    DialogParts parts = makeDialog(parent, QStringLiteral("photoTypeDialog"), l10n.editFindPhotoTypeField());
    parts.content->setSpacing(0);
    QDialog *dialog = parts.dialog;
    MenuItemButton *focus = nullptr;
    for (const EditFindPhotoType &type : EditFindPhotoTypes::all()) {
        auto *row = new MenuItemButton(type.value, dialog);
        row->setObjectName(QStringLiteral("photoTypeOption_") + type.value);
        const QColor color = PhotoTypeBadge::colorFor(type.value);
        const bool isCurrent = type.value == current;
        row->setLook(type.iconName, color, PhotoTypeBadge::labelFor(type.value, l10n), 15,
                     isCurrent ? QFont::Bold : QFont::Normal, colors.onSurface, isCurrent, color);
        row->setMinimumWidth(260);
        parts.content->addWidget(row);
        // Focus goes to the current row. If no row is current, it stays on the first row built.
        if (isCurrent || !focus)
            focus = row;
        // Each row captures its own value. The dialog is accepted before the callback runs, and an
        // empty onChosen only closes it.
        QObject::connect(row, &MenuItemButton::clicked, dialog, [dialog, value = type.value, onChosen] {
            dialog->accept();
            if (onChosen)
                onChosen(value);
        });
    }
    if (focus)
        focus->setFocus();
    return dialog;
}
