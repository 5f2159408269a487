#pragma once
// The three photo types the editor offers, in the order of its add buttons and its type dialog.
// Colours and badge labels follow PhotoTypeBadge (a photo without a type, or with any other text,
// shows as a field photo).
#include <QList>
#include <QString>

class AppLocalizations;

struct EditFindPhotoType {
    QString value;     // what the photos table stores
    QString iconName;  // Material icon of the add button and the dialog's option
};

namespace EditFindPhotoTypes {
// field (landscape), cleaned (magic wand), home (house).
const QList<EditFindPhotoType> &all();
// The add button's text of a type.
QString addLabel(const QString &value, const AppLocalizations &l10n);
}  // namespace EditFindPhotoTypes
