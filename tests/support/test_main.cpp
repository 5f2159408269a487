/*
 * Prepares the process environment for tests before the application starts, and resolves test data
 * and output paths from environment overrides or built-in defaults.
 */
#include "support/test_main.h"

#include <QDir>
#include <QStandardPaths>
#include <cstdlib>
#include <ctime>

#include "utils/image_decode.h"

namespace {
QTemporaryDir *g_home = nullptr;
}

namespace TestEnv {

// Must run before the QApplication is constructed, since the platform variable set here is read
// then.
void prepare(const char *timeZone) {
    g_home = new QTemporaryDir();  // lives until exit; removed by the OS temp cleanup otherwise
    g_home->setAutoRemove(true);
    const QByteArray home = QFile::encodeName(g_home->path());
    qputenv("HOME", home);
    // With these variables unset, locations come from the temporary HOME rather than the caller's
    // settings.
    for (const char *var : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME",
                            "XDG_DOCUMENTS_DIR", "XDG_RUNTIME_DIR"})
        qunsetenv(var);
    // As the program does at start-up: full-size photos decode.
    ImageDecode::raiseAllocationLimit();
    qputenv("TZ", timeZone);
    // tzset makes the C library's local-time functions use the new TZ.
    tzset();
    // A platform set by the caller is kept. Otherwise offscreen is used, so tests run without a
    // display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // This folder makes DocumentsLocation, and with it dataFolder(), land inside the temporary
    // home.
    QDir(g_home->path()).mkpath(QStringLiteral("Documents"));
    // Deleting the directory object at exit lets autoRemove remove the folder.
    std::atexit([] { delete g_home; g_home = nullptr; });
}

// Before prepare() runs, this returns the real home.
QString home() { return g_home ? g_home->path() : QDir::homePath(); }

QString dataFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) +
           QStringLiteral("/Kelmora");
}

QString testDataPath(const QString &relative) {
    QString base = qEnvironmentVariable("KELMORA_TEST_DATA");
    if (base.isEmpty())
        base = QStringLiteral(KELMORA_SOURCE_TESTS_DIR "/data");
    return base + QLatin1Char('/') + relative;
}

QString artifactPath(const QString &fileName) {
    QString base = qEnvironmentVariable("KELMORA_TEST_OUTPUT");
    if (base.isEmpty())
        base = QDir::tempPath() + QStringLiteral("/kelmora-test-artifacts");
    // The folder is made on every call, so the returned path can be written at once.
    QDir().mkpath(base);
    return base + QLatin1Char('/') + fileName;
}

}  // namespace TestEnv
