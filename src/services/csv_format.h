#pragma once
// Cell and row formatting of the CSV export: the rules live here so that the all-finds and the
// one-find exports (and their tests) share them.
#include <QDateTime>
#include <QString>
#include <QStringList>

namespace CsvFormat {

// The 15 header cells, fixed texts in every interface language.
const QStringList &headerCells();

// A real number: shortest text that reads back as the same double, always with a decimal
// point ("50.0"), exponent form below 1e-6 and from 1e21 ("1e-7", "1e+21").
QString realCell(double value);
// A whole number: plain decimal digits.
QString wholeCell(qint64 value);
// The local calendar date of a stored time as "dd.MM.yyyy", ASCII digits.
QString dateCell(const QDateTime &value);

// True when the cell must be enclosed in double quotes: a comma, a double quote, CR or LF.
bool needsQuoting(QStringView cell);
// Appends one cell to a row: quoted (inner quotes doubled) only when needed.
void appendCell(QString &out, QStringView cell);
// Appends cells separated by commas; no line end.
void appendRow(QString &out, const QStringList &cells);

// Rows are separated by CR LF; nothing follows the last row.
inline constexpr QStringView kRowSeparator = u"\r\n";

}  // namespace CsvFormat
