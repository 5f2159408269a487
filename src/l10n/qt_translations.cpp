#include "l10n/qt_translations.h"

#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QRegularExpression>

QString qtBaseTranslationFile(const QString &languageCode)
{
    // Only a bare language code: the name must not walk out of Qt's translations folder.
    static const QRegularExpression valid(QStringLiteral("^[a-z]{2,3}$"));
    if (!valid.match(languageCode).hasMatch())
        return {};
    const QString path = QDir(QLibraryInfo::path(QLibraryInfo::TranslationsPath))
                             .filePath(QStringLiteral("qtbase_%1.qm").arg(languageCode));
    return QFileInfo::exists(path) ? path : QString();
}
