// Why a write failed, as the user reads it: the system's reason ("No space left on device"),
// also where Qt itself has none to give and would say "Unknown error".
#include "support/test_main.h"
#include "utils/write_errors.h"

#include <QFile>
#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

// A disk that fills up after `room` bytes: the write that meets the full disk takes what still
// fits, the next one fails with ENOSPC and, as with any device, leaves Qt no text of its own.
class FillingDevice : public QIODevice {
public:
    explicit FillingDevice(qint64 room) : m_room(room) { open(QIODevice::WriteOnly); }

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *, qint64 size) override {
        if (m_room == 0) {
            errno = ENOSPC;
            return -1;
        }
        const qint64 n = std::min(size, m_room);
        m_room -= n;
        return n;
    }

private:
    qint64 m_room;
};

}  // namespace

class TestWriteErrors : public QObject {
    Q_OBJECT

private slots:
    void aFullDiskIsNamed_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("bytes");
        QTest::newRow("a file on a full device, written through") << 0 << (1 << 20);
        QTest::newRow("a file on a full device, its buffer flushed") << 0 << 100;
        QTest::newRow("a device that fills up part way") << 1 << 5000;
    }
    void aFullDiskIsNamed() {
        QFETCH(int, kind);
        QFETCH(int, bytes);
        const QByteArray data(bytes, 'x');
        const QString expected = QString::fromLocal8Bit(std::strerror(ENOSPC));
        if (kind == 0) {
            QFile full(QStringLiteral("/dev/full"));
            QVERIFY(full.open(QIODevice::WriteOnly));
            const bool written = WriteErrors::writeAll(full, data) && WriteErrors::flushAll(full);
            QVERIFY(!written);
            QCOMPARE(WriteErrors::reason(full), expected);
            return;
        }
        FillingDevice device(1000);
        QVERIFY(!WriteErrors::writeAll(device, data));
        QCOMPARE(device.errorString(), QStringLiteral("Unknown error"));  // what Qt alone would say
        QCOMPARE(WriteErrors::reason(device), expected);
    }
};

KELMORA_TEST_MAIN_CORE(TestWriteErrors)
#include "test_write_errors.moc"
