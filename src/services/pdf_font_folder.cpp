/*
 * Picks the folder the PDF export loads its two font files from: assets/fonts beside the
 * executable when both files are there, otherwise the install-relative folder from the build
 * setting when it exists.
 */
#include "services/pdf_font_folder.h"

#include <QDir>
#include <QFileInfo>

// The build sets this from its install folders; the default is theirs.
#ifndef KELMORA_FONTS_FROM_BINDIR
#define KELMORA_FONTS_FROM_BINDIR "../share/kelmora-desktop/fonts"
#endif

namespace {

bool holdsBothFonts(const QString &folder) {
    return QFileInfo(folder + QStringLiteral("/Roboto-Regular.ttf")).isFile() &&
           QFileInfo(folder + QStringLiteral("/Roboto-Bold.ttf")).isFile();
}

}  // namespace

QString PdfFontFolder::installedRelativePath() { return QStringLiteral(KELMORA_FONTS_FROM_BINDIR); }

QString PdfFontFolder::find(const QString &executableDir) {
    const QString beside = executableDir + QStringLiteral("/assets/fonts");
    if (holdsBothFonts(beside))
        return beside;
    const QString installed = QDir::cleanPath(executableDir + QLatin1Char('/') + installedRelativePath());
    // Only the installed folder's existence is checked, not its two files, so a font missing there
    // shows up later as a load error naming that installed path.
    if (QFileInfo(installed).isDir())
        return installed;
    return beside;
}
