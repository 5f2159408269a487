// Where the PDF export looks for its two fonts: beside the executable as in the build tree, or in
// the installed data folder next to bin/, with the executable's folder as the only input.
#include "services/pdf_font_folder.h"
#include "support/test_main.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

class PdfFontFolderTest : public QObject {
    Q_OBJECT

    static void touch(const QString &folder, const QStringList &files) {
        // Creates the folder with its parents, then one empty file per name. An empty list still
        // leaves the folder in place, and the row with an installed folder but no fonts depends on
        // that.
        QVERIFY(QDir().mkpath(folder));
        for (const QString &name : files) {
            QFile file(folder + QLatin1Char('/') + name);
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
    }

private slots:
    // Together the rows expect this order: the beside folder when it holds both fonts, otherwise
    // the installed folder when it exists (even empty), otherwise the beside folder as the
    // fallback.
    void findsTheFolderHoldingTheFonts_data() {
        QTest::addColumn<QStringList>("beside");     // files in bin/assets/fonts; "-" for no folder
        QTest::addColumn<QStringList>("installed");  // files in bin/../share/kelmora-desktop/fonts
        QTest::addColumn<QString>("expected");       // "beside" or "installed"
        const QStringList both{QStringLiteral("Roboto-Regular.ttf"), QStringLiteral("Roboto-Bold.ttf")};
        const QStringList regular{QStringLiteral("Roboto-Regular.ttf")};
        const QStringList none{QStringLiteral("-")};
        const QStringList empty;
        QTest::newRow("build tree") << both << none << "beside";
        QTest::newRow("installed") << none << both << "installed";
        QTest::newRow("beside wins when both hold them") << both << both << "beside";
        // Regular alone is half a set, so the beside folder loses to a complete installed folder.
        QTest::newRow("half a set beside") << regular << both << "installed";
        QTest::newRow("installed folder without its fonts") << none << empty << "installed";
        // Neither folder exists, yet find still returns a path, and it is the beside one.
        QTest::newRow("neither") << none << none << "beside";
        QTest::newRow("half a set, nothing installed") << regular << none << "beside";
    }

    void findsTheFolderHoldingTheFonts() {
        QFETCH(QStringList, beside);
        QFETCH(QStringList, installed);
        QFETCH(QString, expected);
        QTemporaryDir root;
        QVERIFY(root.isValid());
        const QString bin = root.filePath(QStringLiteral("bin"));
        QVERIFY(QDir().mkpath(bin));
        const QString besideFolder = bin + QStringLiteral("/assets/fonts");
        const QString installedFolder = bin + QLatin1Char('/') + PdfFontFolder::installedRelativePath();
        // The one-item list "-" means the folder is never created, unlike an empty list, which
        // creates the folder with no files.
        if (beside != QStringList{QStringLiteral("-")})
            touch(besideFolder, beside);
        if (installed != QStringList{QStringLiteral("-")})
            touch(installedFolder, installed);
        const QString found = PdfFontFolder::find(bin);
        // Both sides are cleaned because the installed path is built through bin/.., so a path
        // holding ".." and its resolved form must compare equal.
        QCOMPARE(QDir::cleanPath(found),
                 QDir::cleanPath(expected == QLatin1String("beside") ? besideFolder : installedFolder));
    }
};

KELMORA_TEST_MAIN_CORE(PdfFontFolderTest)
#include "test_pdf_font_folder.moc"
