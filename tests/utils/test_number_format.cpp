/*
 * Checks the text NumberFormat::shortestDouble makes for a double. Each data row pairs an input
 * with its exact expected text. The rows cover whole numbers, signs, zero, the limits where fixed
 * notation gives way to an exponent, round-trip precision, and the non-finite values.
 */
#include <limits>

#include "support/test_main.h"
#include "utils/number_format.h"

class TestNumberFormat : public QObject {
    Q_OBJECT
private slots:
    void shortest_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        // Whole values keep a ".0", so the text still reads as a fraction.
        QTest::newRow("whole") << 50.0 << "50.0";
        QTest::newRow("degrees") << 49.1951 << "49.1951";
        QTest::newRow("negative-half") << -0.5 << "-0.5";
        QTest::newRow("zero") << 0.0 << "0.0";
        // The sign of zero is kept, so -0.0 does not come out as "0.0".
        QTest::newRow("negative-zero") << -0.0 << "-0.0";
        QTest::newRow("tenth") << 0.1 << "0.1";
        QTest::newRow("small-fixed") << 0.000001 << "0.000001";
        // Below 1e-6 the text switches to an exponent with no plus sign and no padding of the
        // exponent.
        QTest::newRow("below-fixed") << 1e-7 << "1e-7";
        QTest::newRow("below-fixed-digits") << 1.5e-7 << "1.5e-7";
        QTest::newRow("large-fixed") << 1.2345678901234568e20 << "123456789012345680000.0";
        // Fixed notation holds up to just below 1e21. From 1e21 on, a signed exponent is written.
        QTest::newRow("exponent-limit") << 1e21 << "1e+21";
        QTest::newRow("exponent-digits") << -2.5e22 << "-2.5e+22";
        // The digits are the fewest that read back to the same double, not a fixed precision.
        QTest::newRow("round-trip") << 0.30000000000000004 << "0.30000000000000004";
        QTest::newRow("nan") << std::numeric_limits<double>::quiet_NaN() << "NaN";
        QTest::newRow("inf") << std::numeric_limits<double>::infinity() << "Infinity";
        QTest::newRow("-inf") << -std::numeric_limits<double>::infinity() << "-Infinity";
    }
    void shortest() {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(NumberFormat::shortestDouble(value), text);
    }
};

KELMORA_TEST_MAIN_CORE(TestNumberFormat)
#include "test_number_format.moc"
