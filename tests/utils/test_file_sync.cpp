// Folder flushes: a folder whose entries cannot be made durable is a failure, never a silent
// success (a restore or backup would report "completed" with its renames still in the cache).
#include "support/test_main.h"
#include "utils/errors.h"
#include "utils/file_sync.h"

#include <QTemporaryDir>

class TestFileSync : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

private slots:
    void syncFolder_data() {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("error");  // the start of the error text; empty: flushed
        QTest::newRow("a folder on a disk") << m_dir.path() << QString();
        // procfs opens as a folder but has nothing to flush: fsync refuses it.
        QTest::newRow("a folder that cannot be flushed") << QStringLiteral("/proc/self")
                                                         << QStringLiteral("Exception: Cannot sync /proc/self: ");
        QTest::newRow("no such folder") << m_dir.filePath(QStringLiteral("missing"))
                                        << QStringLiteral("Exception: Cannot sync %1: ").arg(m_dir.filePath(QStringLiteral("missing")));
    }
    void syncFolder() {
        QFETCH(QString, folder);
        QFETCH(QString, error);
        QVERIFY(m_dir.isValid());
        QString got;
        try {
            FileSync::syncFolder(folder);
        } catch (const KelmoraError &e) {
            got = e.text();
        }
        if (error.isEmpty())
            QCOMPARE(got, QString());
        else
            QVERIFY2(got.startsWith(error) && got.size() > error.size(), qPrintable(got));
    }
};

KELMORA_TEST_MAIN_CORE(TestFileSync)
#include "test_file_sync.moc"
