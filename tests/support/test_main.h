#pragma once
// Test entry points. Every test runs with its own temporary HOME (so the documents folder,
// preferences and caches are private to the run) and a pinned time zone.
#include <QTemporaryDir>
#include <QTest>

namespace TestEnv {
// Call before the Q*Application exists. Europe/Prague: times near midnight and DST matter.
void prepare(const char *timeZone = "Europe/Prague");
// The temporary HOME of this run.
QString home();
// The data folder the program uses under that HOME (Documents/Kelmora).
QString dataFolder();
// tests/data of the source tree (real-world files with their licences).
QString testDataPath(const QString &relative);
// Where tests put screenshots and other artifacts for people to look at.
QString artifactPath(const QString &fileName);
}  // namespace TestEnv

#define KELMORA_TEST_MAIN_IMPL(AppType, TestObject)                                  \
    int main(int argc, char *argv[]) {                                               \
        TestEnv::prepare();                                                          \
        AppType app(argc, argv);                                                     \
        app.setOrganizationName(QStringLiteral("Kelmora"));                          \
        app.setApplicationName(QStringLiteral("Kelmora Desktop"));                   \
        TestObject tc;                                                               \
        QTEST_SET_MAIN_SOURCE_PATH                                                   \
        return QTest::qExec(&tc, argc, argv);                                        \
    }

// No GUI: QCoreApplication.
#define KELMORA_TEST_MAIN_CORE(TestObject) KELMORA_TEST_MAIN_IMPL(QCoreApplication, TestObject)
// Images, fonts, painting without widgets: QGuiApplication.
#define KELMORA_TEST_MAIN_GUI(TestObject) KELMORA_TEST_MAIN_IMPL(QGuiApplication, TestObject)
// Widgets: include <QApplication> in the test first.
#define KELMORA_TEST_MAIN_WIDGETS(TestObject) KELMORA_TEST_MAIN_IMPL(QApplication, TestObject)
