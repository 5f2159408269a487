#pragma once
// The CSV form of the exports, written straight as UTF-8 bytes: 15 cells per row separated by
// ",", CR LF between rows and none after the last, a cell quoted only when it holds a comma, a
// double quote, CR or LF (inner quotes doubled), no byte-order mark.
#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

namespace CsvFormat {

// The 15 header cells, fixed texts in every interface language.
const QStringList &headerCells();

// The local calendar date of a time as "dd.MM.yyyy", ASCII digits.
QString dateCell(const QDateTime &value);

class Writer {
public:
    Writer();

    // A text cell from UTF-8 bytes, or from a string. One that starts with =, +, -, @, a tab
    // or CR gets a leading apostrophe, so a spreadsheet shows it as text, not a formula.
    void text(const char *utf8, qsizetype size);
    void text(const QString &value);
    // Whole numbers: plain digits. Reals: shortest text that reads back as the same double,
    // always with a decimal point ("50.0"), exponent form below 1e-6 and from 1e21.
    void whole(qint64 value);
    void real(double value);
    // The local day of a stored time (whole unix seconds); consecutive rows of the same day
    // reuse the text.
    void date(qint64 unixSeconds);
    void date(const QDateTime &value);
    void empty();
    // The next cell starts a new row (the CR LF is written before it, so none follows the last).
    void endRow();

    QByteArray &bytes() { return m_out; }

private:
    void beginCell();

    QByteArray m_out;
    int m_cell = 0;
    qint64 m_rows = 0;
    qint64 m_dayStart = 1;  // [start, end) of the cached local day; empty at first
    qint64 m_dayEnd = 0;
    QByteArray m_dayText;
};

}  // namespace CsvFormat
