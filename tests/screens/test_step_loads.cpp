// The detail's loads of the shown find: a load runs only for the current serial, a result read
// for an older one is dropped, and a failure settles the load without applying anything.
#include <QCoreApplication>
#include <stdexcept>

#include "screens/desktop/find_detail/step_loads.h"
#include "support/test_main.h"

class StepLoadsTest : public QObject {
    Q_OBJECT
private slots:
    void run_data() {
        QTest::addColumn<bool>("olderSerial");      // the load was started for a step that is over
        QTest::addColumn<bool>("stepDuringRead");   // a new step begins while the read runs
        QTest::addColumn<bool>("readFails");
        QTest::addColumn<bool>("readCalled");
        QTest::addColumn<bool>("applied");
        QTest::addColumn<bool>("settled");
        QTest::newRow("current: applied") << false << false << false << true << true << true;
        QTest::newRow("older serial: not even read") << true << false << false << false << false << false;
        QTest::newRow("stepped during the read: dropped") << false << true << false << true << false << false;
        QTest::newRow("failure: settled, nothing applied") << false << false << true << true << false << true;
    }
    void run() {
        QFETCH(bool, olderSerial);
        QFETCH(bool, stepDuringRead);
        QFETCH(bool, readFails);
        QFETCH(bool, readCalled);
        QFETCH(bool, applied);
        QFETCH(bool, settled);
        StepLoads loads;
        const quint64 serial = loads.begin(7);
        if (olderSerial)
            loads.begin(8);
        bool read = false;
        int got = 0;
        if (readFails)
            QTest::ignoreMessage(QtWarningMsg, "photos of find 7: disk gone");
        const bool ended = loads.run(
            serial, "photos",
            [&] {
                read = true;
                if (stepDuringRead)
                    loads.begin(9);
                if (readFails)
                    throw std::runtime_error("disk gone");
                return 42;
            },
            [&](int value) { got = value; });
        QCOMPARE(read, readCalled);
        QCOMPARE(got == 42, applied);
        QCOMPARE(ended, settled);
    }
};

KELMORA_TEST_MAIN_CORE(StepLoadsTest)
#include "test_step_loads.moc"
