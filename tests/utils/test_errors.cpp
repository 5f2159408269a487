/*
 * Pins the user-facing error texts. A message is prefixed with "Exception: " or "FormatException:
 * ". A FormatException without a message is the bare label, and a no-element StateError is "Bad
 * state: No element". what() must be the UTF-8 bytes of text().
 */
#include "support/test_main.h"
#include "utils/errors.h"

// The display texts of the error family are what users read; they must not drift.
class TestErrors : public QObject {
    Q_OBJECT
private slots:
    void displayTexts_data() {
        QTest::addColumn<QString>("actual");
        QTest::addColumn<QString>("expected");
        QTest::newRow("exception") << GeneralException(QStringLiteral("Invalid ZIP file")).text()
                                   << QStringLiteral("Exception: Invalid ZIP file");
        QTest::newRow("format") << FormatException(QStringLiteral("Unexpected character")).text()
                                << QStringLiteral("FormatException: Unexpected character");
        QTest::newRow("format-empty") << FormatException().text() << QStringLiteral("FormatException");
        QTest::newRow("no-element") << StateError::noElement().text() << QStringLiteral("Bad state: No element");
    }
    void displayTexts() {
        QFETCH(QString, actual);
        QFETCH(QString, expected);
        QCOMPARE(actual, expected);
    }
    void whatIsUtf8OfText() {
        // Czech letters, an en dash and Cyrillic fall outside Latin-1, so any other encoding in
        // what() would fail the comparison.
        const GeneralException e(QStringLiteral("Nález č. 5 – ошибка"));
        QCOMPARE(QString::fromUtf8(e.what()), e.text());
    }
};

KELMORA_TEST_MAIN_CORE(TestErrors)
#include "test_errors.moc"
