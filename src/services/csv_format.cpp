#include "services/csv_format.h"

#include "utils/number_format.h"

namespace CsvFormat {

const QStringList &headerCells() {
    static const QStringList cells = {
        QStringLiteral("ID"),          QStringLiteral("Name"),
        QStringLiteral("Material"),    QStringLiteral("Condition"),
        QStringLiteral("Depth (cm)"),  QStringLiteral("Latitude"),
        QStringLiteral("Longitude"),   QStringLiteral("Discovery Date"),
        QStringLiteral("Locality"),    QStringLiteral("Detector"),
        QStringLiteral("Notes"),       QStringLiteral("GPS Source"),
        QStringLiteral("GPS Accuracy (cm)"), QStringLiteral("GPS Satellites"),
        QStringLiteral("GPS HDOP")};
    return cells;
}

QString realCell(double value) { return NumberFormat::shortestDouble(value); }

QString wholeCell(qint64 value) { return QString::number(value); }

QString dateCell(const QDateTime &value) {
    // Stored times are read as local time: a late-evening find keeps its local day.
    const QDate d = value.toLocalTime().date();
    if (!d.isValid())
        return QString();
    const int year = d.year();
    const QChar buf[10] = {
        QChar(u'0' + d.day() / 10),   QChar(u'0' + d.day() % 10),   QChar(u'.'),
        QChar(u'0' + d.month() / 10), QChar(u'0' + d.month() % 10), QChar(u'.'),
        QChar(u'0' + (year / 1000) % 10), QChar(u'0' + (year / 100) % 10),
        QChar(u'0' + (year / 10) % 10),   QChar(u'0' + year % 10)};
    if (year < 0 || year > 9999)
        return QString::asprintf("%02d.%02d.%04d", d.day(), d.month(), year);
    return QString(buf, 10);
}

bool needsQuoting(QStringView cell) {
    for (const QChar c : cell) {
        const char16_t u = c.unicode();
        if (u == u',' || u == u'"' || u == u'\r' || u == u'\n')
            return true;
    }
    return false;
}

void appendCell(QString &out, QStringView cell) {
    if (!needsQuoting(cell)) {
        out += cell;
        return;
    }
    out += u'"';
    for (const QChar c : cell) {
        if (c == u'"')
            out += u'"';
        out += c;
    }
    out += u'"';
}

void appendRow(QString &out, const QStringList &cells) {
    for (qsizetype i = 0; i < cells.size(); ++i) {
        if (i > 0)
            out += u',';
        appendCell(out, cells.at(i));
    }
}

}  // namespace CsvFormat
