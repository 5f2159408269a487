#pragma once
// Where the PDF export reads Roboto-Regular.ttf and Roboto-Bold.ttf from: assets/fonts beside
// the executable (the build tree), or the installed data folder relative to the executable's
// folder (bin/../share/kelmora-desktop/fonts), so an installed tree can be moved as a whole.
#include <QString>

class PdfFontFolder {
public:
    PdfFontFolder() = delete;

    // The installed folder, relative to the executable's folder.
    static QString installedRelativePath();
    // The folder beside executableDir when it holds both fonts; otherwise the installed one when
    // that folder exists; otherwise the one beside (the load error then names it).
    static QString find(const QString &executableDir);
};
