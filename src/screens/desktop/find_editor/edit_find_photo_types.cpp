/*
 * Lists the offered photo types once, picking icon names that the installed icon font contains,
 * and maps a type to the text of its add button.
 */
#include "screens/desktop/find_editor/edit_find_photo_types.h"

#include "l10n/app_localizations.h"
#include "utils/icon_font.h"

namespace {
// The Debian icon font predates the newer magic-wand ligature.
QString wandIcon() {
    // The wand names are tried in order and the first one the font has wins. If the font has none
    // of them, the first name is returned anyway.
    for (const char *name : {"auto_fix_high", "auto_fix_normal", "auto_awesome"})
        if (IconFont::hasIcon(QString::fromLatin1(name)))
            return QString::fromLatin1(name);
    return QStringLiteral("auto_fix_high");
}
}  // namespace

const QList<EditFindPhotoType> &EditFindPhotoTypes::all() {
    // A function-local static, so the icon font is checked only on the first call and every caller
    // shares the same list.
    static const QList<EditFindPhotoType> types{
        {QStringLiteral("field"), QStringLiteral("landscape")},
        {QStringLiteral("cleaned"), wandIcon()},
        {QStringLiteral("home"), IconFont::hasIcon(QStringLiteral("house")) ? QStringLiteral("house") : QStringLiteral("home")},
    };
    return types;
}

QString EditFindPhotoTypes::addLabel(const QString &value, const AppLocalizations &l10n) {
    if (value == QLatin1String("cleaned"))
        return l10n.editFindAddCleanedPhoto();
    if (value == QLatin1String("home"))
        return l10n.editFindAddHomePhoto();
    // Any value other than cleaned or home, field included, gets the field label.
    return l10n.editFindAddFieldPhoto();
}
